#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ and runs each on its committed seeds: price_fuzzer
# (the four entries with each other) and field_fuzzer (every technique of the companion against
# the inline Qi expression) for a minute each, prefix_fuzzer (the hand-written prefix entry against
# its whole-text entry) and price_file_fuzzer (the prices file's reader against a model of it) for
# half a minute each, then plants a few faults and checks that the fuzzers catch them. A crash, a
# sanitizer report, a disagreement or a slow
# input fails the stage; the input is then left in build/ci-fuzz/ as crash-* or timeout-*.
set -euo pipefail
cd "$(dirname "$0")/../.."

# The planted faults (fuzz/planted_faults) still apply to the code they plant a fault in, checked
# in seconds before the build: one whose context has moved is to be written anew, not found out
# after the fuzzers' minutes.
python3 fuzz/planted_faults.py --check

scripts/install-dependencies.sh clang-14 libfuzzer-14-dev

# The preset turns the companion on: field_fuzzer and price_file_fuzzer run its techniques and
# its reader. It builds into build/ci-fuzz.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
build=build/ci-fuzz

cd "$build"
# run TARGET SECONDS MAX_LEN SEEDS... : new inputs go to a folder of the build's, so the
# committed seeds stay as they are. Each new input is a line of the log; only the end is shown.
run() {
  local target=$1 seconds=$2 max_len=$3
  shift 3
  rm -rf "corpus-$target"
  mkdir -p "corpus-$target"
  echo "== $target: ${seconds} s, inputs up to ${max_len} bytes"
  if ./fuzz/"$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "corpus-$target" "$@" >"$target.log" 2>&1; then
    grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units)' "$target.log"
  else
    tail -n 60 "$target.log"
    exit 1
  fi
}

# Every seed once at its full length: the timed runs cut a seed to their -max_len, and the
# field fuzzer's 32 KiB seed (std::regex's stack) is longer than 1024 bytes.
echo "== field_fuzzer: every seed at its full length"
if ! ./fuzz/field_fuzzer -runs=0 -max_len=40000 ../../fuzz/corpus ../../fuzz/field_corpus >field_seeds.log 2>&1; then
  tail -n 60 field_seeds.log
  exit 1
fi

run price_fuzzer 60 512 -dict=../../fuzz/price.dict ../../fuzz/corpus
# The hand-written parser's prefix entry against its whole-text entry, a delimiter after the price.
run prefix_fuzzer 30 512 -dict=../../fuzz/price.dict ../../fuzz/corpus
# 1024 bytes: room for the 614 fraction digits past which Qi's and X3's real parsers change
# their path, far below the 4 KiB from which the std_regex row refuses a text.
run field_fuzzer 60 1024 -dict=../../fuzz/price.dict ../../fuzz/corpus ../../fuzz/field_corpus
# Past two read blocks of 64 KiB, so that the large seeds keep their lines across the edges.
run price_file_fuzzer 30 135000 ../../fuzz/file_corpus

# A few of the planted faults (fuzz/planted_faults), one of each kind the seeds must catch: each
# in a scratch tree, the fuzzers run a fifth of their time. A fault not caught, or a patch that
# no longer applies, fails the stage.
cd ../..
scripts/plant-faults.sh --no-tests --scale 0.2 below-half-threshold-3200 hand-written-numerator-of-14-digits \
  std-regex-longest-text-64-kib price-file-cr-taken-without-lf
