#!/bin/sh
# Builds the libFuzzer targets (preset "fuzz") and runs each for SECONDS
# (default 10), starting from the seeds and any reproducers.  New inputs go
# to build/fuzz/corpus/<target>, findings to build/fuzz/findings/<target>;
# a finding fails the run: copy it into fuzz/regressions/<target>/ once fixed.
# Usage: fuzz/run.sh [SECONDS] [TARGET...]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-10}
[ $# -gt 0 ] && shift
targets=${*:-"etc_environment rc_file store_reader backups_restore expand path_split_join names reach startup_scan session_file changes dotenv"}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

status=0
total=0
for t in $targets; do
  corpus=build/fuzz/corpus/$t findings=build/fuzz/findings/$t
  mkdir -p "$corpus" "$findings"
  log=build/fuzz/$t.log
  if ./build/fuzz/fuzz/fuzz_$t -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$findings/" \
       "$corpus" "fuzz/corpus/$t" "fuzz/regressions/$t" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $t: ${runs:-?} executions in ${seconds}s, no finding"
    total=$((total + ${runs:-0}))
  else
    echo "fuzz $t: FINDING (see $log and $findings)" >&2
    tail -n 30 "$log" >&2
    status=1
  fi
done
echo "fuzz: $total executions in all"
exit "$status"
