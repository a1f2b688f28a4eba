#!/usr/bin/env bash
# The experiment behind the findings page's account of Boost.Regex on many threads: the threaded
# boost_regex rows of the Release build, then of a build of the same code in which Boost.Regex
# keeps no process-wide cache of memory blocks (BOOST_REGEX_MAX_CACHE_BLOCKS=0, defined for every
# translation unit, since the matcher's templates are inline), in turn, twice. Writes the four runs,
# each with the load average before it, to results/boost_regex_block_cache.json, whose table in
# docs/findings.md tools/documents/write_documents.py then writes; the results name the commit of
# the code they measured.
# Usage: scripts/boost-regex-block-cache.sh [REPETITIONS]
set -euo pipefail
. "$(dirname "$0")/measure-steps.sh"

repetitions="${1:-3}"
results=bench/companion/results/boost_regex_block_cache.json
out="${TMPDIR:-/tmp}/boost_regex_block_cache"
mkdir -p "$out"

measure_open "$results" -- -- price_companion_benchmark
cmake -S . -B build/regex-no-block-cache -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRICE_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS=-DBOOST_REGEX_MAX_CACHE_BLOCKS=0 >/dev/null
cmake --build build/regex-no-block-cache --target price_companion_benchmark >/dev/null

runs=()
for round in 1 2; do
  for build in release regex-no-block-cache; do
    load="$(cut -d' ' -f1 /proc/loadavg)"
    run="$out/$build-$round.json"
    "build/$build/bench/companion/price_companion_benchmark" --threads --benchmark_filter='^boost_regex/' \
      --benchmark_repetitions="$repetitions" --benchmark_min_time=0.5 \
      --benchmark_out="$run" >/dev/null 2>&1
    runs+=("$build" "$round" "$load" "$run")
  done
done

# One file: the repetitions, then each run's build, round, load average and benchmark output.
/usr/bin/python3 - "$results" "$repetitions" "${runs[@]}" <<'PYTHON'
import json, sys
results, repetitions, rest = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
runs = []
for build, round_, load, path in zip(rest[0::4], rest[1::4], rest[2::4], rest[3::4]):
    with open(path, encoding="utf-8") as file:
        run = json.load(file)
    runs.append({"build": build, "round": int(round_), "load_average": float(load),
                 "context": run["context"], "benchmarks": run["benchmarks"]})
with open(results, "w", encoding="utf-8") as file:
    json.dump({"code_commit": None, "repetitions": repetitions, "runs": runs}, file, indent=1)
    file.write("\n")
PYTHON
python3 -m tools.render.boost_regex_block_cache "$results"
measure_close "$results"
