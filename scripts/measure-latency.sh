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
. "$(dirname "$0")/measure-steps.sh"

core="${1:-3}"
shift || true
results=bench/companion/results
build=build/release/bench/companion

measure_open "$results/latency.json" -- python3-matplotlib -- price_companion_benchmark  # matplotlib: the chart
measure_load before
taskset -c "$core" "$build/price_companion_benchmark" --latency "$@" --latency_out="$results/latency.json"
measure_load after
/usr/bin/python3 -m tools.charts.plot_latency "$results/latency.json" "$results/latency.png" "$results/instructions.json"
measure_close "$results/latency.json"
