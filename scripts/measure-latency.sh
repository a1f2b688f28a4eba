#!/usr/bin/env bash
# Measures the committed latency rows anew from the Release build: every parse of the tape timed
# on its own, technique by technique (results/latency.json), the chart (results/latency.png) and
# the table in the companion README; the results name the commit of the code they measured.
# The run is pinned to one core, CORE (default 3), on an otherwise idle machine: another process
# on that core shows up as the tail of every row. Further arguments go to the benchmark (e.g.
# --latency_parses=N, or --prices=FILE for a file of one's own, which is then no longer the
# README's tape).
# Usage: scripts/measure-latency.sh [CORE [BENCHMARK OPTIONS...]]
set -euo pipefail
cd "$(dirname "$0")/.."

core="${1:-3}"
shift || true
results=bench/companion/results
build=build/release/bench/companion

commit=$(python3 -m tools.measure.results_provenance commit "$results/latency.json")
scripts/install-dependencies.sh python3-matplotlib  # for the chart
cmake --preset release >/dev/null
cmake --build --preset release --target price_companion_benchmark
echo "load before the run: $(uptime)"
taskset -c "$core" "$build/price_companion_benchmark" --latency "$@" --latency_out="$results/latency.json"
echo "load after the run:  $(uptime)"
python3 -m tools.measure.results_provenance stamp "$commit" "$results/latency.json"
/usr/bin/python3 -m tools.charts.plot_latency "$results/latency.json" "$results/latency.png" "$results/instructions.json"
python3 -m tools.documents.write_documents
