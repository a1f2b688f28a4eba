#!/usr/bin/env bash
# Measures the committed figures of the threaded rows anew from the Release build: the run
# (results/threads.json), the chart (results/threads.png) and the table in the companion README;
# the results name the commit of the code they measured.
# Take it on an otherwise idle machine: every core is used. Further arguments go to the
# benchmark (e.g. --pin_threads).
# Usage: scripts/measure-threads.sh [BENCHMARK OPTIONS...]
set -euo pipefail
cd "$(dirname "$0")/.."

results=bench/companion/results
build=build/release/bench/companion

# The commit of the code measured; refused when that code has uncommitted changes.
commit=$(python3 -m tools.measure.results_provenance commit "$results/threads.json")

scripts/install-dependencies.sh python3-matplotlib  # for the chart
cmake --preset release >/dev/null
cmake --build --preset release --target price_companion_benchmark
echo "load before the run: $(uptime)"
"$build/price_companion_benchmark" --threads --benchmark_min_time=0.5 "$@" \
  --benchmark_out="$results/threads.json" --benchmark_out_format=json >/dev/null
echo "load after the run:  $(uptime)"
python3 -m tools.measure.results_provenance stamp "$commit" "$results/threads.json"
/usr/bin/python3 -m tools.charts.plot_threads "$results/threads.json" "$results/threads.png"
python3 -m tools.documents.write_documents
