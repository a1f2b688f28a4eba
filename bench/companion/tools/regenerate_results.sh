#!/usr/bin/env bash
# Regenerates every committed figure of the companion benchmark from the Release build: the run
# (results/run.json), the instruction and allocation counts (results/instructions.json) and the
# chart (results/ns_per_parse.png); prints the README's table. The timed run is pinned to one
# core, CORE (default 3); the counts do not depend on the machine's load.
# Usage: bench/companion/tools/regenerate_results.sh [CORE]
set -euo pipefail
cd "$(dirname "$0")/../.."

core="${1:-3}"
results=bench/companion/results
build=build/release/bench/companion

cmake --preset release >/dev/null
cmake --build --preset release --target price_companion_benchmark price_companion_counts
echo "load before the run: $(uptime)"
taskset -c "$core" "$build/price_companion_benchmark" \
  --benchmark_out="$results/run.json" --benchmark_out_format=json >/dev/null
echo "load after the run:  $(uptime)"
bench/companion/tools/count_instructions.py "$build/price_companion_counts" "$results/instructions.json"
bench/companion/tools/plot_results.py "$results/run.json" "$results/ns_per_parse.png" "$results/instructions.json"
