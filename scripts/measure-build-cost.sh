#!/usr/bin/env bash
# Measures what each companion technique costs to build with g++ and with clang at the Release
# flags (compile time, compiler memory, machine code, the library's headers alone, the shared
# libraries it needs) and writes docs/build_cost.md, bench/companion/results/build_cost.json and
# the chart of run cost against build cost, bench/companion/results/build_vs_run.png. Installs
# clang, GNU time and matplotlib when they are missing. Compiles one unit at a time: the
# timings are worth more on a quiet machine. Takes about ten minutes.
# Usage: scripts/measure-build-cost.sh [RUNS]   (compiles of each unit, 5 unless told; for one
# technique or one compiler call tools/measure/measure_build_cost.py itself)
set -euo pipefail
. "$(dirname "$0")/measure-steps.sh"

results=bench/companion/results
# The Release build links the companion benchmark, whose link line and loaded libraries say what
# each technique needs at run time.
measure_open "$results/build_cost.json" -- clang time python3-matplotlib -- price_companion_benchmark
# The two builds whose compile commands are measured.
cmake --preset release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --preset clang -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

measure_load before
/usr/bin/python3 -m tools.measure.measure_build_cost --runs "${1:-5}" --json "$results/build_cost.json"
measure_load after
measure_close "$results/build_cost.json"
/usr/bin/python3 -m tools.charts.plot_build_vs_run "$results/build_cost.json" "$results/instructions.json" \
  "$results/build_vs_run.png"
