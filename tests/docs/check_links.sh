#!/bin/sh
# Every relative link of the README and of docs/*.md points at a file or
# folder of the tree, so moving a file cannot leave a link behind.
set -eu
root=$1
status=0
for md in "$root/README.md" "$root"/docs/*.md; do
  [ -f "$md" ] || continue
  dir=$(dirname "$md")
  for target in $(grep -oE '\]\([^)#[:space:]]+' "$md" | sed 's/^](//'); do
    case $target in http://* | https://* | mailto:*) continue ;; esac
    [ -e "$dir/$target" ] || {
      echo "${md#"$root"/} links to $target, which does not exist" >&2
      status=1
    }
  done
done
[ "$status" -eq 0 ] && echo "every link of the docs resolves"
exit "$status"
