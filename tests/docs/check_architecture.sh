#!/bin/sh
# Keeps docs/architecture.md true of the tree: every path it names in
# backquotes exists, and every row of its road tables ("| step | `function`
# | `file` |") names a function defined in that file.  A definition is a
# line at the start of a line (namespace scope) that holds "NAME(" and does
# not end a declaration with ';'.
set -eu
root=$1
doc=$root/docs/architecture.md
status=0
[ -f "$doc" ] || { echo "no $doc" >&2; exit 1; }

# Every backquoted path that starts at a folder of the tree ("src/...",
# "tests/..."), and every bare source file name ("owning.hpp"), which must be
# somewhere in the tree.  Paths outside it (/etc/environment, the data
# directory's backups/) are the system's, not the tree's.
for path in $(grep -oE '`[A-Za-z0-9_./-]+/[A-Za-z0-9_./-]*`|`[A-Za-z0-9_.-]+\.(cpp|hpp|h|c|sh|md|map)`' "$doc" |
              tr -d '`' | sort -u); do
  case $path in
    /*) continue ;;
    */*) [ -d "$root/${path%%/*}" ] || continue
         [ -e "$root/$path" ] ;;
    *) [ -n "$(find "$root/src" "$root/tools" "$root/tests" -name "$path" -print -quit)" ] ;;
  esac || { echo "architecture.md names $path, which does not exist" >&2; status=1; }
done

# Rows whose second cell is a function and third a file.
rows=$(sed -nE 's/^\|[^|]*\| *`([A-Za-z_][A-Za-z0-9_:]*)` *\| *`([^`]+)` *\|.*$/\1 \2/p' "$doc")
[ -n "$rows" ] || { echo "architecture.md has no road table" >&2; status=1; }
echo "$rows" | while read -r fn file; do
  [ -n "$fn" ] || continue
  if [ ! -f "$root/$file" ]; then
    echo "architecture.md: $fn in $file, which is not a file" >&2
    exit 1
  fi
  # Escape the '::' of a member function for the pattern.
  pat=$(printf '%s' "$fn" | sed 's/[.]/\\./g')
  if ! grep -E "^[A-Za-z_].*[^A-Za-z0-9_:]$pat\(|^$pat\(" "$root/$file" | grep -qvE ';[[:space:]]*$'; then
    echo "architecture.md: $fn is not defined in $file" >&2
    exit 1
  fi
done || status=1
[ "$status" -eq 0 ] && echo "architecture.md names what the tree holds"
exit "$status"
