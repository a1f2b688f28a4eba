#!/usr/bin/env bash
# Regenerates the committed figures of the threaded rows from the Release build: the run
# (results/threads.json), the chart (results/threads.png) and the table in the companion README.
# Take it on an otherwise idle machine: every core is used. Further arguments go to the
# benchmark (e.g. --pin_threads).
# Usage: bench/companion/tools/regenerate_threads.sh [BENCHMARK OPTIONS...]
set -euo pipefail
cd "$(dirname "$0")/../../.."

results=bench/companion/results
build=build/release/bench/companion

cmake --preset release >/dev/null
cmake --build --preset release --target price_companion_benchmark
echo "load before the run: $(uptime)"
"$build/price_companion_benchmark" --threads --benchmark_min_time=0.5 "$@" \
  --benchmark_out="$results/threads.json" --benchmark_out_format=json >/dev/null
echo "load after the run:  $(uptime)"
bench/companion/tools/threads_table.py "$results/threads.json" \
  --chart "$results/threads.png" --readme bench/companion/README.md
