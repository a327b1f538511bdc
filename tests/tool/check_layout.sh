#!/bin/sh
# Checks the shape of the tool's sources: no file over 400 lines, so that a
# command group or a concern fits in one reading, and each file opening with
# a comment that says what it holds.
set -eu
dir=$1
status=0
for f in "$dir"/*.cpp "$dir"/*.hpp; do
  lines=$(wc -l < "$f")
  if [ "$lines" -gt 400 ]; then
    echo "$f has $lines lines (at most 400)" >&2
    status=1
  fi
  if ! head -n 1 "$f" | grep -q '^//'; then
    echo "$f does not open with a comment saying what it holds" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "every file of the tool is at most 400 lines and says what it holds"
exit "$status"
