#!/bin/sh
# Checks that the shared library exports exactly the functions the public
# header declares (nothing of the C++ runtime or of internal helpers), all of
# them as functions, and that it carries the expected SONAME.
set -eu
lib=$1 header=$2 soname=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

sed -nE 's/^TARNWICK_ENV_API[^(]*[ *](env_[A-Za-z0-9_]+)\(.*/\1/p' "$header" | sort >"$tmp/declared"
nm -D --defined-only "$lib" | awk '{print $3}' | sort >"$tmp/exported"
nm -D --defined-only "$lib" | awk '$2 != "T" {print}' >"$tmp/not_functions"

status=0
if ! diff -u "$tmp/declared" "$tmp/exported"; then
  echo "exported symbols differ from the header's declarations (- declared, + exported)" >&2
  status=1
fi
if [ -s "$tmp/not_functions" ]; then
  echo "exported symbols that are not functions:" >&2
  cat "$tmp/not_functions" >&2
  status=1
fi
found=$(objdump -p "$lib" | awk '$1 == "SONAME" {print $2}')
if [ "$found" != "$soname" ]; then
  echo "SONAME is '$found', expected '$soname'" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "$(wc -l <"$tmp/declared") exported functions match the header"
exit "$status"
