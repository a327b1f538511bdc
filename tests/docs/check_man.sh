#!/bin/sh
# The manual pages render without a warning of groff's (-ww), as man shows
# them; a page groff would complain of also draws lintian's complaint.
set -eu
root=$1
status=0
command -v groff >/dev/null 2>&1 || { echo "groff is not installed" >&2; exit 1; }
for page in "$root/tools/tarnwick-env/tarnwick-env.1" \
            "$root/tools/tarnwick-env-gui/data/tarnwick-env-gui.1"; do
  log=$(groff -man -Tutf8 -ww -z "$page" 2>&1) || status=1
  if [ -n "$log" ]; then
    echo "${page#"$root"/}:" >&2
    echo "$log" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "every manual page renders without a warning"
exit "$status"
