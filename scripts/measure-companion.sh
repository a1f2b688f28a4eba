#!/usr/bin/env bash
# Measures every committed figure of the companion benchmark anew from the Release build: the run
# (results/run.json), the instruction and allocation counts (results/instructions.json), the
# tally of a file of awkward prices (results/prices_file.json) and the chart
# (results/ns_per_parse.png); each results file names the commit of the code it measured, and the
# script refuses to measure code with uncommitted changes. Then it rewrites the documents' blocks.
# The timed run is pinned to one core, CORE (default 3); the counts do not depend on the load.
# Usage: scripts/measure-companion.sh [CORE]
set -euo pipefail
. "$(dirname "$0")/measure-steps.sh"

core="${1:-3}"
results=bench/companion/results
build=build/release/bench/companion
prices=bench/companion/workloads/awkward_prices.txt

measured=("$results/run.json" "$results/instructions.json" "$results/prices_file.json")
# matplotlib for the chart
measure_open "${measured[@]}" -- python3-matplotlib -- price_companion_benchmark price_companion_counts
measure_load before
taskset -c "$core" "$build/price_companion_benchmark" \
  --benchmark_out="$results/run.json" --benchmark_out_format=json >/dev/null
measure_load after
python3 -m tools.measure.count_instructions "$build/price_companion_counts" "$results/instructions.json"
# The tally without the timing: no row matches the filter.
"$build/price_companion_benchmark" --prices="$prices" --tally_out="$results/prices_file.json" \
  --benchmark_filter='^$' >/dev/null
/usr/bin/python3 -m tools.charts.plot_results "$results/run.json" "$results/ns_per_parse.png" "$results/instructions.json" >/dev/null
measure_close "${measured[@]}"
