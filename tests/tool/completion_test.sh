#!/bin/bash
# Loads the tool's completion scripts in real bash, zsh and fish and checks
# the candidates each offers, with names, PATH entries and backups stored
# beforehand by the real tool in a temporary home.
# Usage: completion_test.sh TOOL COMPLETIONS_DIR
set -eu
tool=$(realpath "$1") scripts=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data PATH=$work/bin:$PATH
unset XDG_CONFIG_HOME
mkdir -p "$HOME" "$work/bin" "$work/out" "$work/cwd/tw-dir"
: >"$work/cwd/saved.json"
ln -s "$tool" "$work/bin/tarnwick-env"
cd "$work/cwd"

tarnwick-env -q set user TW_ALPHA 1
tarnwick-env -q set user TW_BETA 2
tarnwick-env -q set user TW_GONE 3
tarnwick-env -q del user TW_GONE
tarnwick-env -q path add user /opt/tw-one
tarnwick-env -q path add user '/opt/tw two'
mapfile -t backups < <(tarnwick-env __complete backups)
[ ${#backups[@]} -gt 0 ] || { echo "completion test: the changes left no backups" >&2; exit 1; }

# The cases, run for each shell with $shell set.  Each gives the command line
# before the cursor, then "=" and exactly the candidates expected, or "+" ones
# that must be offered and "-" ones that must not.  $spaced is how the shell
# gives the entry "/opt/tw two", $long how it gives "--color=" before a
# value, $dir how it gives the directory tw-dir.
cases() {
  check 'tarnwick-env ' = list get set del edit import export path backups diff restore reach \
    hook enable session
  check 'tarnwick-env session ' = apply status
  check 'tarnwick-env session status ' = user system
  check 'tarnwick-env set --n' = --now
  check 'tarnwick-env -q --color=never ' + list set path restore - __complete
  check 'tarnwick-env path ' = add del move clean
  check 'tarnwick-env edit ' = user system
  check 'tarnwick-env export ' = user system
  check 'tarnwick-env path clean ' = user system
  # del takes any number of names; import a scope or a file, then a file.
  check 'tarnwick-env del user TW_ALPHA ' + TW_ALPHA TW_BETA - user
  check 'tarnwick-env import ' + user system saved.json
  check 'tarnwick-env import user ' + saved.json - user
  check 'tarnwick-env import saved.json ' - saved.json user
  check 'tarnwick-env enable ' = session
  check 'tarnwick-env list ' = user system
  check 'tarnwick-env path move ' = user system
  check 'tarnwick-env enable session ' = user system
  check 'tarnwick-env del user ' + TW_ALPHA TW_BETA - TW_GONE user
  check 'tarnwick-env get user TW_A' = TW_ALPHA
  check 'tarnwick-env set user ' + TW_ALPHA TW_BETA
  check 'tarnwick-env -q del user ' + TW_ALPHA TW_BETA
  check 'tarnwick-env --color=always -j get user TW_B' = TW_BETA
  check 'tarnwick-env del bogus ' =
  check 'tarnwick-env path del user ' + /opt/tw-one "$spaced" - TW_ALPHA
  check 'tarnwick-env path move user /opt/tw' = /opt/tw-one "$spaced"
  # The first "--" is dropped, even where an ENTRY may start with "-".
  check 'tarnwick-env path del user -- ' + /opt/tw-one "$spaced"
  check 'tarnwick-env -- path move ' = user system
  check 'tarnwick-env path del user /opt/tw\ t' = "$spaced"
  check 'tarnwick-env path add user ' + "$dir" - saved.json /opt/tw-one
  check 'tarnwick-env restore ' + "${backups[@]}" saved.json
  check 'tarnwick-env --dry-run restore ' + "${backups[@]}"
  check 'tarnwick-env diff ' + "${backups[@]}" saved.json
  check 'tarnwick-env hook ' = sh bash zsh
  check 'tarnwick-env --color=' = "${long}auto" "${long}always" "${long}never"
  check 'tarnwick-env --color=al' = "${long}always"
  check 'tarnwick-env --q' = --quiet
  check 'tarnwick-env export --format=' = "${long/color/format}dotenv" "${long/color/format}sh" \
    "${long/color/format}json"
  check 'tarnwick-env --y' = --yes
  check 'tarnwick-env edit -' + -y --yes
  # path clean takes no ENTRY: an option may follow its SCOPE.
  check 'tarnwick-env path clean user --d' = --dry-run
  check 'tarnwick-env list --st' = --stored
  check 'tarnwick-env del -' + -f --missing-ok --dry-run
  check 'tarnwick-env path clean user --a' = --all
  # --format takes its value as the next word too, and that word is no
  # argument.
  check 'tarnwick-env export --format ' = dotenv sh json
  check 'tarnwick-env export --format sh ' = user system
  # A word spelled as a long option is no argument, even where an ENTRY is
  # taken literally: the ENTRY is still to come.
  check 'tarnwick-env path del user --dry-run ' + /opt/tw-one "$spaced"
  check 'tarnwick-env list -' + -j --json -q --quiet --help --version - __complete
  # set's VALUE and a path ENTRY may start with "-": no options there (fish
  # still offers entries that hold a "-").
  check 'tarnwick-env set user TW_ALPHA -' =
  check 'tarnwick-env path del user -' - -j --json -q --quiet --help
  check 'tarnwick-env -- -' =
}

# Runs every case's line through $shell, its candidates into out/SHELL.N.
run_bash() {
  cat >"$work/drive.bash" <<'EOF'
source /usr/share/bash-completion/bash_completion
source "$1"
out=$2
shift 2
[[ $(complete -p tarnwick-env) =~ -F\ ([^ ]+) ]] || exit 1
fn=${BASH_REMATCH[1]}
n=0
for line; do
  # The words as bash splits them: at unescaped blanks, "=" a word of its own.
  COMP_WORDS=() word=
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    case $c in
      \\) word+=${line:i:2} i=$((i + 1)) ;;
      ' ' | =)
        [[ $word ]] && COMP_WORDS+=("$word")
        [[ $c == = ]] && COMP_WORDS+=("=")
        word= ;;
      *) word+=$c ;;
    esac
  done
  [[ $word || $line == *' ' ]] && COMP_WORDS+=("$word")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$line COMP_POINT=${#line}
  COMPREPLY=()
  "$fn" tarnwick-env "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" >"$out.$((++n))"
done
EOF
  timeout 20 bash --norc --noprofile "$work/drive.bash" "$scripts/tarnwick-env.bash" \
    "$work/out/bash" "$@"
}

# zsh completes only inside its line editor: an interactive zsh in a
# pseudo-terminal (zsh/zpty) loads compinit with the scripts' directory in
# fpath, and a compadd wrapper writes down every match added.
run_zsh() {
  cat >"$work/drive.zsh" <<'EOF'
zmodload zsh/zpty || exit 1
scripts=$1 out=$2
shift 2
zpty z zsh -f -i
zpty -w z "PS1='' LISTMAX=100000; unsetopt AUTO_LIST BEEP
fpath=(${(q)scripts} \$fpath); autoload -Uz compinit; compinit -u -D
compadd() {
  local -a hits; local o
  for o in \${@[1,\${@[(i)--]}]}; do [[ \$o == -[OAD]* ]] && { builtin compadd \"\$@\"; return; }; done
  builtin compadd -O hits \"\$@\"; (( \$#hits )) && print -rl -- \$hits >>${(q)out}.now
  builtin compadd \"\$@\"
}
print READY-\$((1+1))"
zpty -r z reply '*READY-2*' || exit 1
integer n=0
for line; do
  : >|$out.now
  zpty -w -n z "$line"$'\t'
  zpty -w z $'\C-u'"print DONE-\$(($n + 1000))"
  zpty -r z reply "*DONE-$(($n + 1000))*" || exit 1
  mv $out.now $out.$((++n))
done
zpty -d z
EOF
  timeout 20 zsh -f "$work/drive.zsh" "$scripts" "$work/out/zsh" "$@"
}

run_fish() {
  cat >"$work/drive.fish" <<'EOF'
source $argv[1]
set -l n 0
for line in $argv[3..-1]
    set n (math $n + 1)
    complete -C $line >$argv[2].$n
end
EOF
  timeout 20 fish --no-config "$work/drive.fish" "$scripts/tarnwick-env.fish" "$work/out/fish" "$@"
}

failures=0 shells=0
for shell in bash zsh fish; do
  # The project's setup installs every shell: one missing is a failure.
  if ! command -v $shell >/dev/null; then
    echo "completion test: $shell is not installed (run scripts/install-deps.sh)" >&2
    failures=$((failures + 1))
    continue
  fi
  if [ $shell = bash ] && [ ! -f /usr/share/bash-completion/bash_completion ]; then
    echo "completion test: bash-completion is not installed (run scripts/install-deps.sh)" >&2
    failures=$((failures + 1))
    continue
  fi
  spaced='/opt/tw two' long= dir=tw-dir
  [ $shell = bash ] && spaced='/opt/tw\ two'
  [ $shell = fish ] && long=--color= dir=tw-dir/

  lines=()
  check() { lines+=("$1"); }
  cases
  rm -f "$work"/out/*
  run_$shell "${lines[@]}" || { echo "completion test: $shell did not run the cases" >&2; exit 1; }

  n=0
  check() {
    local line=$1 op= word
    local -A got=() want=()
    local file=$work/out/$shell.$((++n))
    shift
    # fish adds a tab and a description to a candidate.
    while IFS= read -r word; do
      [ -n "$word" ] && got[${word%%$'\t'*}]=1
    done <"$file"
    for word; do
      case $word in
        = | + | -) op=$word ;;
        *)
          [ "$op" = - ] || want[$word]=1
          if [ "$op" = - ] && [ -n "${got[$word]-}" ]; then
            echo "$shell: '$line' offers '$word'" >&2
            failures=$((failures + 1))
          elif [ "$op" != - ] && [ -z "${got[$word]-}" ]; then
            echo "$shell: '$line' does not offer '$word'; it offers: $(tr '\n' ' ' <"$file")" >&2
            failures=$((failures + 1))
          fi ;;
      esac
    done
    if [ "${1-}" = = ] && [ ${#got[@]} -ne ${#want[@]} ]; then
      echo "$shell: '$line' offers more than wanted: $(tr '\n' ' ' <"$file")" >&2
      failures=$((failures + 1))
    fi
  }
  cases
  echo "completion test: $shell ran ${#lines[@]} cases"
  shells=$((shells + 1))
done

[ $shells -gt 0 ] || { echo "completion test: no shell to test" >&2; exit 1; }
[ $failures -eq 0 ] || { echo "completion test: $failures failures" >&2; exit 1; }
