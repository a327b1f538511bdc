#!/bin/sh
# Checks that includes point down the layers only: util <- platform <- core
# <- the public shim.  util includes nothing of ours but the public header;
# platform includes util; core includes util and platform and no POSIX
# header, and calls no getenv.
set -eu
src=$1
status=0
layer_of() {
  case $1 in
    util) echo 1 ;; platform) echo 2 ;; core) echo 3 ;; *) echo 4 ;;
  esac
}
for dir in util platform core; do
  mine=$(layer_of "$dir")
  for f in "$src/$dir"/*.cpp "$src/$dir"/*.hpp; do
    for inc in $(sed -nE 's/^#include "([^"]+)".*/\1/p' "$f"); do
      case $inc in
        ../tarnwick_env.h) continue ;;
        ../*/*) target=$(echo "$inc" | cut -d/ -f2) ;;
        *) target=$dir ;;
      esac
      if [ "$(layer_of "$target")" -gt "$mine" ]; then
        echo "$f includes $inc: an arrow up from $dir to $target" >&2
        status=1
      fi
    done
  done
done
if grep -nE '^#include <(sys/|unistd\.h|fcntl\.h|dirent\.h)' "$src"/core/*.cpp "$src"/core/*.hpp >&2; then
  echo "the core includes a POSIX header" >&2
  status=1
fi
if grep -nE '\bgetenv\(' "$src"/core/*.cpp "$src"/core/*.hpp >&2; then
  echo "the core calls getenv" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "includes point down the layers"
exit "$status"
