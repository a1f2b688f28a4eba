#!/usr/bin/env bash
# Measures the committed figures of the threaded rows anew from the Release build: the run
# (results/threads.json), the chart (results/threads.png) and the table in the companion README;
# the results name the commit of the code they measured.
# Take it on an otherwise idle machine: every core is used. Further arguments go to the
# benchmark (e.g. --pin_threads).
# Usage: scripts/measure-threads.sh [BENCHMARK OPTIONS...]
set -euo pipefail
. "$(dirname "$0")/measure-steps.sh"

results=bench/companion/results
build=build/release/bench/companion

measure_open "$results/threads.json" -- python3-matplotlib -- price_companion_benchmark  # matplotlib: the chart
measure_load before
"$build/price_companion_benchmark" --threads --benchmark_min_time=0.5 "$@" \
  --benchmark_out="$results/threads.json" --benchmark_out_format=json >/dev/null
measure_load after
/usr/bin/python3 -m tools.charts.plot_threads "$results/threads.json" "$results/threads.png"
measure_close "$results/threads.json"
