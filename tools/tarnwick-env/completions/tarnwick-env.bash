# Bash completion for tarnwick-env.  Loaded by bash-completion, whose helpers
# (_init_completion, _filedir) it uses.  Names, PATH entries and backups come
# from the tool itself: "tarnwick-env __complete names|entries SCOPE" and
# "tarnwick-env __complete backups" print them one a line.

# Adds the tool's candidates (for the arguments "$@" of __complete) that
# start with the word being completed, shell-quoted for the command line.
# With -f first, they are added unquoted for readline to quote as file names.
_tarnwick_env_dynamic()
{
    local as_files= line quoted
    if [[ $1 == -f ]]; then
        as_files=1
        shift
    fi
    while IFS= read -r line; do
        [[ $line ]] || continue
        printf -v quoted %q "$line"
        [[ $quoted == "$cur"* ]] || continue
        if [[ $as_files ]]; then
            COMPREPLY+=("$line")
        else
            COMPREPLY+=("$quoted")
        fi
    done < <("$tool" __complete "$@" 2>/dev/null)
}

# Sets the caller's args to the command words and arguments before the
# cursor, options left out, and dashdash and literal to what they met.  As
# in the tool, the first "--" ends the options wherever it stands and is
# dropped, --format takes the next word as its value, and set's VALUE and
# the ENTRY of path add, del and move (and what follows) are taken literally
# even when they start with "-", except a word spelled as a long option.
_tarnwick_env_args()
{
    local w value=
    for w in "${words[@]:1:cword-1}"; do
        if [[ $value ]]; then
            value=
        elif [[ -z $dashdash && $w == -- ]]; then
            dashdash=1
        elif [[ -z $dashdash && $w == --format ]]; then
            value=1
        elif [[ -z $dashdash && $w == --@(json|quiet|dry-run|stored|yes|help|version|color|format|all|missing-ok|now)?(=*) ]]; then
            continue
        elif [[ -z $dashdash$literal && $w == -?* ]]; then
            continue
        else
            args+=("$w")
            [[ ${#args[@]} -ge 3 && (${args[0]} == set ||
                (${args[0]} == path && ${args[1]} != clean)) ]] && literal=1
        fi
    done
}

# Completes argument $2 of the command $1 (0 is the first after the command
# words, -1 the command itself), whose scope argument is $3.
_tarnwick_env_argument()
{
    local scope=$3
    case $1:$2 in
        :-1)
            COMPREPLY=($(compgen -W 'list get set del edit import export path
                backups diff restore reach hook enable session' -- "$cur"))
            ;;
        path:0) COMPREPLY=($(compgen -W 'add del move clean' -- "$cur")) ;;
        enable:0) COMPREPLY=($(compgen -W 'session' -- "$cur")) ;;
        session:0) COMPREPLY=($(compgen -W 'apply status' -- "$cur")) ;;
        @(list|get|set|del|edit|export|reach|path add|path del|path move|path clean|enable session|session apply|session status):0)
            COMPREPLY=($(compgen -W 'user system' -- "$cur"))
            ;;
        @(get|set):1 | del:+([0-9])) _tarnwick_env_dynamic names "$scope" ;;
        import:0)
            COMPREPLY=($(compgen -W 'user system' -- "$cur"))
            _filedir
            ;;
        import:1) [[ $scope == @([uU][sS][eE][rR]|[sS][yY][sS][tT][eE][mM]) ]] && _filedir ;;
        'path add:1') _filedir -d ;;
        @(path del|path move):1) _tarnwick_env_dynamic entries "$scope" ;;
        @(diff|restore):0)
            compopt -o filenames 2>/dev/null
            _tarnwick_env_dynamic -f backups
            _filedir
            ;;
        hook:0) COMPREPLY=($(compgen -W 'sh bash zsh' -- "$cur")) ;;
    esac
}

_tarnwick_env()
{
    local cur prev words cword split
    _init_completion -s || return
    local tool=${words[0]/#\~/$HOME}
    local args=() literal= dashdash=
    _tarnwick_env_args

    if [[ $prev == --color && $split == true ]]; then
        COMPREPLY=($(compgen -W 'auto always never' -- "$cur"))
        return
    fi
    # --format takes its value after "=" or as the next word.
    if [[ $prev == --format && ($split == true || -z $dashdash) ]]; then
        COMPREPLY=($(compgen -W 'dotenv sh json' -- "$cur"))
        return
    fi
    if [[ -z $dashdash$literal && $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-j --json -q --quiet --color= --dry-run --stored
            --format= --format -f --missing-ok --all --now -y --yes -h --help --version --' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace 2>/dev/null
        return
    fi

    # The command, its scope argument, and which of its arguments is being
    # completed.
    local command=${args[0]-} scope=${args[1]-} n=$((${#args[@]} - 1))
    if [[ $command == @(path|enable|session) && ${#args[@]} -ge 2 ]]; then
        command+=" ${args[1]}" scope=${args[2]-} n=$((n - 1))
    fi
    _tarnwick_env_argument "$command" "$n" "$scope"
} &&
    complete -F _tarnwick_env tarnwick-env
