#!/usr/bin/env bash
# The experiment behind the README's account of Boost.Regex on many threads: the threaded
# boost_regex rows of the Release build, then of a build of the same code in which Boost.Regex
# keeps no process-wide cache of memory blocks (BOOST_REGEX_MAX_CACHE_BLOCKS=0, defined for every
# translation unit, since the matcher's templates are inline), in turn, twice. Prints each run's
# line of one table, whose thread counts are those the benchmark chose for this machine.
# Usage: scripts/boost-regex-block-cache.sh [REPETITIONS]
set -euo pipefail
cd "$(dirname "$0")/.."

repetitions="${1:-3}"
out="${TMPDIR:-/tmp}/boost_regex_block_cache"
mkdir -p "$out"

cmake --preset release >/dev/null
cmake --build --preset release --target price_companion_benchmark >/dev/null
cmake -S . -B build/regex-no-block-cache -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRICE_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS=-DBOOST_REGEX_MAX_CACHE_BLOCKS=0 >/dev/null
cmake --build build/regex-no-block-cache --target price_companion_benchmark >/dev/null

echo "Each cell: median prices per second over all threads (efficiency; processor time per price"
echo "as a multiple of one thread's), $repetitions repetitions."
echo
for round in 1 2; do
  for build in release regex-no-block-cache; do
    load="$(cut -d' ' -f1 /proc/loadavg)"
    run="$out/$build-$round.json"
    "build/$build/bench/companion/price_companion_benchmark" --threads --benchmark_filter='^boost_regex/' \
      --benchmark_repetitions="$repetitions" --benchmark_min_time=0.5 \
      --benchmark_out="$run" >/dev/null 2>&1
    if [[ $round == 1 && $build == release ]]; then
      tools/render/threads_table.py "$run" --header "Build, run, load average"
    fi
    tools/render/threads_table.py "$run" --line "$build, $round, $load"
  done
done
