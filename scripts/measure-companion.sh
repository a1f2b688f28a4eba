#!/usr/bin/env bash
# Measures every committed figure of the companion benchmark anew from the Release build: the run
# (results/run.json), the instruction and allocation counts (results/instructions.json), the
# tally of a file of awkward prices (results/prices_file.json) and the chart
# (results/ns_per_parse.png); each results file names the commit of the code it measured, and the
# script refuses to measure code with uncommitted changes. Then it rewrites the documents' blocks.
# The timed run is pinned to one core, CORE (default 3); the counts do not depend on the load.
# Usage: scripts/measure-companion.sh [CORE]
set -euo pipefail
cd "$(dirname "$0")/.."

core="${1:-3}"
results=bench/companion/results
build=build/release/bench/companion
prices=bench/companion/workloads/awkward_prices.txt

commit=$(python3 -m tools.measure.results_provenance commit "$results/run.json" "$results/instructions.json" \
  "$results/prices_file.json")
scripts/install-dependencies.sh python3-matplotlib  # for the chart
cmake --preset release >/dev/null
cmake --build --preset release --target price_companion_benchmark price_companion_counts
echo "load before the run: $(uptime)"
taskset -c "$core" "$build/price_companion_benchmark" \
  --benchmark_out="$results/run.json" --benchmark_out_format=json >/dev/null
echo "load after the run:  $(uptime)"
python3 -m tools.measure.count_instructions "$build/price_companion_counts" "$results/instructions.json"
# The tally without the timing: no row matches the filter.
"$build/price_companion_benchmark" --prices="$prices" --tally_out="$results/prices_file.json" \
  --benchmark_filter='^$' >/dev/null
python3 -m tools.measure.results_provenance stamp "$commit" "$results/run.json" "$results/instructions.json" \
  "$results/prices_file.json"
/usr/bin/python3 -m tools.charts.plot_results "$results/run.json" "$results/ns_per_parse.png" "$results/instructions.json" >/dev/null
python3 -m tools.documents.write_documents
