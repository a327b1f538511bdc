#!/bin/sh
# Keeps docs/api.md in step with the public header: each exported function
# has its own entry ("### `env_name`"), and the reference has no entry for a
# function the header does not declare.
set -eu
header=$1
doc=$2
[ -f "$doc" ] || { echo "no $doc" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sed -nE 's/^TARNWICK_ENV_API [^(]*[ *](env_[a-z0-9_]+)\(.*/\1/p' "$header" | sort -u >"$tmp/declared"
sed -nE 's/^### `(env_[a-z0-9_]+)`.*/\1/p' "$doc" | sort >"$tmp/documented"
[ -s "$tmp/declared" ] || { echo "no exported function found in $header" >&2; exit 1; }
status=0
for fn in $(comm -23 "$tmp/declared" "$tmp/documented"); do
  echo "api.md has no entry for $fn" >&2; status=1
done
for fn in $(comm -13 "$tmp/declared" "$tmp/documented"); do
  echo "api.md has an entry for $fn, which the header does not declare" >&2; status=1
done
if [ -n "$(uniq -d "$tmp/documented")" ]; then
  echo "api.md has two entries for $(uniq -d "$tmp/documented" | tr '\n' ' ')" >&2; status=1
fi
[ "$status" -eq 0 ] && echo "api.md has one entry for each of $(wc -l <"$tmp/declared") functions"
exit "$status"
