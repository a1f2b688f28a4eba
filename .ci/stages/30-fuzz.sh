#!/usr/bin/env bash
# Builds the libFuzzer target with clang++ and runs it for a minute on the seed corpus. A crash,
# a sanitizer report, a disagreement between the parsers or a slow input fails the stage; the
# input is then left in build/ci-fuzz/ as crash-* or timeout-*.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install-dependencies.sh clang-14 libfuzzer-14-dev

build=build/ci-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPRICE_BUILD_FUZZERS=ON -DPRICE_BUILD_TESTS=OFF -DPRICE_BUILD_COMPANION=OFF >/dev/null
cmake --build "$build" --target price_fuzzer

# New inputs go to the first folder, so the committed seeds stay as they are.
rm -rf "$build/corpus"
mkdir -p "$build/corpus"
cd "$build"
# Each new input is a line of the log; only the end of it is shown.
if ./fuzz/price_fuzzer -max_total_time=60 -max_len=512 -timeout=10 -rss_limit_mb=2048 \
  -dict=../../fuzz/price.dict -print_final_stats=1 corpus ../../fuzz/corpus >fuzz.log 2>&1; then
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::)' fuzz.log
else
  tail -n 60 fuzz.log
  exit 1
fi
