#!/usr/bin/env bash
# A user's parser beside the companion's rows:
#   scripts/compare-parser.sh PATH.cpp FUNCTION [--seconds=N] [--prices=FILE] [--notations=plain|all]
#                             [--not-reentrant]
# PATH.cpp defines `bool FUNCTION(char const* first, char const* last, std::int64_t& units)`: true
# and the price in units of 1/160000 only when the whole text is a price, `units` untouched
# otherwise. The companion is built with it as one more row (PRICE_EXTRA_PARSER_SOURCE, Release,
# in build/compare-FUNCTION), and the row is held to parse_spirit_quick_new on the built-in
# inputs, the tape and FILE (price_row_agreement), then by the field fuzzer for N seconds
# (default 60; a clang++-14 build with the sanitizers, in build/compare-FUNCTION-fuzz). With
# --notations=plain (the default) a text the reference reads outside the plain notations may be
# refused: it is listed apart. The report is written to build/compare-FUNCTION/report.md, its
# path printed last. Exit status: 0 the parser agrees, 1 it differs, 2 it could not be built or
# run (the report and standard error then give the compiler's or the program's message).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: $0 PATH.cpp FUNCTION [--seconds=N] [--prices=FILE] [--notations=plain|all] [--not-reentrant]" >&2
  exit 2
}
[[ $# -ge 2 ]] || usage
source_file=$1
function=$2
shift 2
seconds=60
prices=""
notations=plain
reentrance=OFF
for argument in "$@"; do
  case $argument in
    --seconds=*) seconds=${argument#--seconds=} ;;
    --prices=*) prices=${argument#--prices=} ;;
    --notations=*) notations=${argument#--notations=} ;;
    # The row then runs on one thread only wherever the threaded rows run it.
    --not-reentrant) reentrance=ON ;;
    *) usage ;;
  esac
done
[[ $seconds =~ ^[0-9]+$ ]] || { echo "$0: --seconds takes a whole number of seconds" >&2; exit 2; }
[[ $notations == plain || $notations == all ]] || { echo "$0: --notations is plain or all" >&2; exit 2; }
[[ $function =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] || { echo "$0: FUNCTION must be a C++ identifier" >&2; exit 2; }
[[ -f $source_file ]] || { echo "$0: no such file: $source_file" >&2; exit 2; }
source_file=$(cd "$(dirname "$source_file")" && pwd)/$(basename "$source_file")
if [[ -n $prices ]]; then
  [[ -f $prices ]] || { echo "$0: no such file: $prices" >&2; exit 2; }
  prices=$(cd "$(dirname "$prices")" && pwd)/$(basename "$prices")
fi

build="$root/build/compare-$function"
fuzz_build="$root/build/compare-$function-fuzz"
mkdir -p "$build"
report="$build/report.md"
render=(python3 "$root/tools/render/parser_report.py")
hook=(-DPRICE_EXTRA_PARSER_SOURCE="$source_file" -DPRICE_EXTRA_PARSER_FUNCTION="$function"
  -DPRICE_EXTRA_PARSER_NOT_REENTRANT="$reentrance")

# fail STAGE LOG: the report of a stage that could not be done, the message on standard error.
fail() {
  tail -n 60 "$2" >&2
  "${render[@]}" --failure "$1" "$2" "$report" || true
  echo "$report"
  exit 2
}

echo "== building $function into the companion (Release, $build)" >&2
(cd "$root" && cmake --preset release -B "$build" "${hook[@]}" -DPRICE_BUILD_TESTS=OFF \
  && cmake --build "$build" -j8 --target price_row_agreement) >"$build/build.log" 2>&1 \
  || fail "Release build" "$build/build.log"

echo "== agreement with parse_spirit_quick_new: built-in inputs, tape${prices:+, $prices}" >&2
agreement=(--row="$function" --notations="$notations" ${prices:+--prices="$prices"})
status=0
"$build/bench/companion/price_row_agreement" "${agreement[@]}" >"$build/agreement.json" 2>"$build/agreement.log" \
  || status=$?
[[ $status -le 1 ]] || fail "agreement run" "$build/agreement.log"

echo "== field fuzzer, $seconds s (clang++-14, sanitizers, $fuzz_build)" >&2
(cd "$root" && cmake --preset fuzz -B "$fuzz_build" "${hook[@]}" \
  && cmake --build "$fuzz_build" -j8 --target field_fuzzer) >"$fuzz_build.log" 2>&1 \
  || fail "fuzzing build" "$fuzz_build.log"
run="$fuzz_build/run"
rm -rf "$run"
mkdir -p "$run/corpus"
fuzz_status=0
PRICE_FIELD_FUZZER_NOTATIONS=$notations "$fuzz_build/fuzz/field_fuzzer" -max_total_time="$seconds" -max_len=1024 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$run/" -dict="$root/fuzz/price.dict" \
  "$run/corpus" "$root/fuzz/corpus" "$root/fuzz/field_corpus" >"$run/fuzz.log" 2>&1 || fuzz_status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$run/fuzz.log" | tail -n 1)
stopped_on_row=false
if [[ $fuzz_status -ne 0 ]]; then
  artifact=$(find "$run" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' \) | head -n 1)
  [[ -n $artifact ]] || fail "field fuzzer (no input left behind)" "$run/fuzz.log"
  # The input that stopped it, read by the row and the reference once more, in the Release build.
  status=0
  "$build/bench/companion/price_row_agreement" "${agreement[@]}" --text="$artifact" >"$build/agreement.json" \
    2>"$build/agreement.log" || status=$?
  [[ $status -le 1 ]] || fail "agreement run" "$build/agreement.log"
  if python3 -c 'import json, sys; sys.exit(0 if any(s["name"] == "fuzzer" and s["differing"] for s in json.load(open(sys.argv[1]))["sources"]) else 1)' "$build/agreement.json"; then
    stopped_on_row=true
  else
    # Another row's difference, a sanitizer's report or a slow input: the comparison is not done.
    fail "field fuzzer (stopped on $(basename "$artifact"), where $function agrees with the reference)" "$run/fuzz.log"
  fi
fi
printf '{"seconds": %d, "runs": %s, "stopped_on_row": %s}\n' "$seconds" "${runs:-null}" "$stopped_on_row" \
  >"$build/fuzz.json"

verdict=0
"${render[@]}" "$build/agreement.json" "$build/fuzz.json" "$report" || verdict=$?
echo "$report"
exit "$verdict"
