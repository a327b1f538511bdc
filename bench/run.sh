#!/bin/sh
# Builds the benchmarks (preset "bench"), measures the listing's peak heap
# and times every operation beside the JSON floor, then prints the tables of
# bench/README.md.  Usage: bench/run.sh [extra Google Benchmark flags]
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
./build/bench/bench/tarnwick_heap_peak 100000 | tee build/bench/heap.txt
./build/bench/bench/tarnwick_bench --benchmark_out=build/bench/results.json \
  --benchmark_out_format=json "$@"
# The growth again with glibc's moving thresholds, for comparison.
TARNWICK_BENCH_DEFAULT_MALLOC=1 ./build/bench/bench/tarnwick_bench \
  --benchmark_filter='/vars:(10000|100000)/env:50/path:10/' \
  --benchmark_out=build/bench/results-default-malloc.json --benchmark_out_format=json "$@" >/dev/null
# The command-line tool over 10,000 stored variables.
./build/bench/bench/tarnwick_tool_bench --benchmark_out=build/bench/tool-results.json \
  --benchmark_out_format=json "$@" >/dev/null
python3 bench/report.py build/bench/results.json build/bench/heap.txt \
  build/bench/results-default-malloc.json build/bench/tool-results.json
# The window's start-up over 1,000 and 10,000 stored variables.
if [ -x build/bench/bench/tarnwick_gui_startup ]; then
  ./build/bench/bench/tarnwick_gui_startup 2>/dev/null
fi
