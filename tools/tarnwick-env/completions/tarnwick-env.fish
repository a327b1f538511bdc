# Fish completion for tarnwick-env.  Names, PATH entries and backups come
# from the tool itself: "tarnwick-env __complete names|entries SCOPE" and
# "tarnwick-env __complete backups" print them one a line.

# Prints where the cursor is, one item a line: "COMMAND:N" (N counts the
# command's arguments from 0; ":-1" while the command itself is typed), then
# "options" or "literal" (whether an option may come here), then the scope
# argument if one was given.
# As in the tool, the first "--" ends the options wherever it stands and is
# dropped, --format takes the next word as its value, and set's VALUE and
# the ENTRY of path add, del and move (and what follows) are taken literally
# even when they start with "-", except a word spelled as a long option.
function __tarnwick_env_state
    set -l args
    set -l literal
    set -l dashdash
    set -l value
    for word in (commandline -opc)[2..-1]
        if test -n "$value"
            set value
        else if test -z "$dashdash"; and test "$word" = --
            set dashdash 1
        else if test -z "$dashdash"; and test "$word" = --format
            set value 1
        else if test -z "$dashdash"; and string match -qr -- '^--(json|quiet|dry-run|stored|yes|help|version|color|format|all|missing-ok|now)(=.*)?$' $word
            continue
        else if test -z "$dashdash$literal"; and string match -qr -- '^-.' $word
            continue
        else
            set -a args $word
            if test (count $args) -ge 3
                and begin
                    test $args[1] = set
                    or begin
                        test $args[1] = path; and test $args[2] != clean
                    end
                end
                set literal 1
            end
        end
    end
    set -l command $args[1]
    set -l scope $args[2]
    set -l n (math (count $args) - 1)
    if contains -- "$command" path enable session; and test (count $args) -ge 2
        set command "$command $args[2]"
        set scope $args[3]
        set n (math $n - 1)
    end
    echo "$command:$n"
    if test -z "$dashdash$literal"
        echo options
    else
        echo literal
    end
    printf '%s\n' $scope
end

# True when the cursor is at one of the positions given ("COMMAND:N").
function __tarnwick_env_at
    contains -- (__tarnwick_env_state)[1] $argv
end

# True when the cursor is at argument N or later of COMMAND ($argv[1],
# $argv[2]).
function __tarnwick_env_at_or_after
    set -l at (string split : -- (__tarnwick_env_state)[1])
    test "$at[1]" = $argv[1]; and test "$at[2]" -ge $argv[2]
end

# True when import's first argument was a scope.
function __tarnwick_env_import_scoped
    string match -qir '^(user|system)$' -- (__tarnwick_env_state)[3]
end

function __tarnwick_env_options_allowed
    test (__tarnwick_env_state)[2] = options
end

# The tool's candidates of one kind (names, entries or backups).
function __tarnwick_env_candidates
    set -l tool (string replace -r '^~' $HOME -- (commandline -opc)[1])
    set -l scope
    test $argv[1] = backups; or set scope (__tarnwick_env_state)[3]
    $tool __complete $argv[1] $scope 2>/dev/null | string match -v ''
end

set -l c complete -c tarnwick-env
$c -f

$c -n __tarnwick_env_options_allowed -s j -l json -d 'Print the JSON document unchanged'
$c -n __tarnwick_env_options_allowed -s q -l quiet -d 'No load hint and no chatter'
$c -n __tarnwick_env_options_allowed -l color -a 'auto always never' -d 'Colour output'
$c -n __tarnwick_env_options_allowed -l dry-run -d 'Show the changes, change nothing'
$c -n __tarnwick_env_options_allowed -s f -l missing-ok -d 'del: skip names not stored'
$c -n __tarnwick_env_options_allowed -l all -d 'path clean: inherited entries too'
$c -n __tarnwick_env_options_allowed -l now -d 'A change: tell the running session too'
$c -n __tarnwick_env_options_allowed -l stored -d 'list: only the stored variables'
$c -n __tarnwick_env_options_allowed -l format -x -a 'dotenv sh json' -d 'export: the format'
$c -n __tarnwick_env_options_allowed -s y -l yes -d 'edit: apply without asking'
$c -n __tarnwick_env_options_allowed -s h -l help -d 'Show help'
$c -n __tarnwick_env_options_allowed -l version -d 'Show the version'

$c -n '__tarnwick_env_at :-1' -a list -d "Show a scope's variables, PATH and warnings"
$c -n '__tarnwick_env_at :-1' -a get -d "Print a variable's effective value"
$c -n '__tarnwick_env_at :-1' -a set -d 'Set a variable in the store'
$c -n '__tarnwick_env_at :-1' -a del -d 'Delete variables from the store'
$c -n '__tarnwick_env_at :-1' -a edit -d 'Edit the stored variables in an editor'
$c -n '__tarnwick_env_at :-1' -a import -d 'Set the variables of a .env file'
$c -n '__tarnwick_env_at :-1' -a export -d 'Print the stored variables'
$c -n '__tarnwick_env_at :-1' -a path -d 'Add, remove, move or clean PATH entries'
$c -n '__tarnwick_env_at :-1' -a backups -d 'List the backups'
$c -n '__tarnwick_env_at :-1' -a diff -d 'Show what restoring a backup would change'
$c -n '__tarnwick_env_at :-1' -a restore -d 'Restore the user store from a backup'
$c -n '__tarnwick_env_at :-1' -a reach -d 'Show who loads the exports'
$c -n '__tarnwick_env_at :-1' -a hook -d 'Print the line that loads the user exports'
$c -n '__tarnwick_env_at :-1' -a enable -d 'Link the session file'
$c -n '__tarnwick_env_at :-1' -a session -d 'Tell the running session, or compare with it'

$c -n '__tarnwick_env_at path:0' -a 'add del move clean'
$c -n '__tarnwick_env_at enable:0' -a session
$c -n '__tarnwick_env_at session:0' -a 'apply status'
$c -n '__tarnwick_env_at list:0 get:0 set:0 del:0 edit:0 import:0 export:0 reach:0 "path add:0" "path del:0" "path move:0" "path clean:0" "enable session:0" "session apply:0" "session status:0"' \
    -a 'user system'
$c -n '__tarnwick_env_at get:1 set:1; or __tarnwick_env_at_or_after del 1' \
    -a '(__tarnwick_env_candidates names)'
$c -n '__tarnwick_env_at import:0; or begin; __tarnwick_env_at import:1; and __tarnwick_env_import_scoped; end' -F
$c -n '__tarnwick_env_at "path add:1"' -a '(__fish_complete_directories (commandline -ct))'
$c -n '__tarnwick_env_at "path del:1" "path move:1"' -a '(__tarnwick_env_candidates entries)'
$c -n '__tarnwick_env_at diff:0 restore:0' -F -a '(__tarnwick_env_candidates backups)'
$c -n '__tarnwick_env_at hook:0' -a 'sh bash zsh'
