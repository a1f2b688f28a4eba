#!/usr/bin/env bash
# Measures the ablation anew from the Release build (bench/companion/ablation): each library's
# expression built up a step at a time, each step timed pinned to one core, CORE (default 3), and
# counted under callgrind (results/ablation.json), then the documents' blocks written from it; the
# results name the commit of the code they measured.
# Usage: scripts/measure-ablation.sh [CORE]
set -euo pipefail
cd "$(dirname "$0")/.."

core="${1:-3}"
results=bench/companion/results
build=build/release/bench/companion

commit=$(python3 -m tools.measure.results_provenance commit "$results/ablation.json")
cmake --preset release >/dev/null
cmake --build --preset release --target price_companion_ablation
echo "load before the run: $(uptime)"
taskset -c "$core" python3 -m tools.measure.measure_ablation "$build/price_companion_ablation" "$results/ablation.json"
echo "load after the run:  $(uptime)"
python3 -m tools.measure.results_provenance stamp "$commit" "$results/ablation.json"
python3 -m tools.documents.write_documents
