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
# refused: it is listed apart. Then the row is measured beside the field (hand_written, the
# converters, X3, the Qi entries, PCRE2): instructions and allocations per parse under callgrind,
# median ns per parse on every built-in input, the exactness border, the threaded rows (unless
# --not-reentrant) with a short ThreadSanitizer run of them (build/compare-FUNCTION-tsan), and the
# unit's build cost; a measurement that cannot be made is named in the report, not fatal. Every
# figure goes through a JSON file in build/compare-FUNCTION. The report is written to
# build/compare-FUNCTION/report.md, its path printed last. Exit status: 0 the parser agrees, 1 it differs, 2 it could not be built or
# run (the report and standard error then give the compiler's or the program's message).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# stage TITLE: the stage's title and the seconds so far on standard error, so that a run shows
# where its time went.
stage() {
  echo "== $1 (at $SECONDS s)" >&2
}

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
# The Python tools are a package, run as modules from any folder.
python_tool=(env PYTHONPATH="$root${PYTHONPATH:+:$PYTHONPATH}" python3 -m)
render=("${python_tool[@]}" tools.render.parser_report)
hook=(-DPRICE_EXTRA_PARSER_SOURCE="$source_file" -DPRICE_EXTRA_PARSER_FUNCTION="$function"
  -DPRICE_EXTRA_PARSER_NOT_REENTRANT="$reentrance")

# fail STAGE LOG: the report of a stage that could not be done, the message on standard error.
fail() {
  tail -n 60 "$2" >&2
  "${render[@]}" --failure "$1" "$2" "$report" || true
  echo "$report"
  exit 2
}

stage "building $function into the companion (Release, $build)"
(cd "$root" && cmake --preset release -B "$build" "${hook[@]}" -DPRICE_BUILD_TESTS=OFF \
  && cmake --build "$build" -j8 --target price_row_agreement price_companion_benchmark price_exactness make_price_tape) \
  >"$build/build.log" 2>&1 \
  || fail "Release build" "$build/build.log"

stage "agreement with parse_spirit_quick_new: built-in inputs, tape${prices:+, $prices}"
agreement=(--row="$function" --notations="$notations" ${prices:+--prices="$prices"})
status=0
"$build/bench/companion/price_row_agreement" "${agreement[@]}" >"$build/agreement.json" 2>"$build/agreement.log" \
  || status=$?
[[ $status -le 1 ]] || fail "agreement run" "$build/agreement.log"

stage "field fuzzer, $seconds s (clang++-14, sanitizers, $fuzz_build)"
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

# skip FILE WHY: a measurement not made, for the report.
skip() {
  python3 -c 'import json, sys; print(json.dumps({"skipped": sys.argv[1]}))' "$2" >"$1"
}
# timed LABEL COMMAND...: the command, its wall time on the script's standard error (fd 3, as the
# command's own output is sent to a log).
exec 3>&2
timed() {
  local label=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "   $label: $((SECONDS - start)) s" >&3
  return "$status"
}
companion="$build/bench/companion"
mapfile -t field < <("${python_tool[@]}" tools.measure.companion_rows field)
filter="^($function|$(IFS='|'; echo "${field[*]}"))/"

# The exactness program and the ThreadSanitizer build take a core and eight while callgrind
# counts, which no load moves; the timings wait for both.
stage "exactness border, instructions and allocations under callgrind"
exactness_samples=2000
"$build/bench/exactness/price_exactness" --samples "$exactness_samples" \
  --results "$build/exactness_run.json" >"$build/exactness.log" 2>&1 &
exactness_pid=$!
tsan_build="$root/build/compare-$function-tsan"
if [[ $reentrance == OFF ]]; then
  (cd "$root" && cmake --preset tsan -B "$tsan_build" "${hook[@]}" -DPRICE_BUILD_TESTS=OFF \
    && cmake --build "$tsan_build" -j8 --target price_companion_benchmark) >"$tsan_build.log" 2>&1 &
  tsan_pid=$!
fi
if (cmake --build "$build" -j8 --target price_companion_counts) >"$build/counts_build.log" 2>&1; then
  timed "callgrind" "${python_tool[@]}" tools.measure.count_instructions "$companion/price_companion_counts" \
    "$build/counts.json" --benchmark_filter="$filter" >"$build/counts.log" 2>&1 \
    || skip "$build/counts.json" "count_instructions.py failed; price_companion_counts counts no row that reads a built-in text otherwise than the reference (see $build/counts.log)"
else
  skip "$build/counts.json" "price_companion_counts was not built (valgrind/callgrind.h missing? see $build/counts_build.log)"
fi
if wait "$exactness_pid"; then
  "${python_tool[@]}" tools.compare.exactness_border "$build/exactness_run.json" "$build/exactness.json" \
    "$exactness_samples" "$function" "${field[@]}" \
    || skip "$build/exactness.json" "the exactness results could not be read (see $build/exactness_run.json)"
else
  skip "$build/exactness.json" "price_exactness failed (see $build/exactness.log)"
fi
tsan_built=false
if [[ $reentrance == OFF ]] && wait "$tsan_pid"; then
  tsan_built=true
fi

stage "median ns per parse beside the field"
timed "timings" "$companion/price_companion_benchmark" --benchmark_filter="$filter" --benchmark_repetitions=5 \
  --benchmark_min_time=0.05 --benchmark_out="$build/timings.json" --benchmark_out_format=json \
  >"$build/timings.log" 2>&1 || skip "$build/timings.json" "price_companion_benchmark failed (see $build/timings.log)"

if [[ $reentrance == OFF ]]; then
  stage "threaded rows, then ThreadSanitizer on them"
  timed "threads" "$companion/price_companion_benchmark" --threads --benchmark_filter="^($function|hand_written)/" \
    --benchmark_repetitions=3 --benchmark_min_time=0.05 --benchmark_out="$build/threads.json" \
    --benchmark_out_format=json >"$build/threads.log" 2>&1 \
    || skip "$build/threads.json" "price_companion_benchmark --threads failed (see $build/threads.log)"
  if $tsan_built; then
    tsan_texts=3000
    "$companion/make_price_tape" "$tsan_texts" >"$tsan_build/tape.txt"
    tsan_status=0
    timed "ThreadSanitizer" "$tsan_build/bench/companion/price_companion_benchmark" --prices="$tsan_build/tape.txt" \
      --threads --benchmark_filter="^$function/" --benchmark_min_time=0.01 --benchmark_repetitions=1 \
      >"$tsan_build/run.log" 2>&1 || tsan_status=$?
    python3 -c 'import json, sys
log = open(sys.argv[3], encoding="utf-8", errors="replace").read()
start = log.find("WARNING: ThreadSanitizer")
first = log[start:log.find("==================", start)] if start >= 0 else log[-3000:]
print(json.dumps({"status": int(sys.argv[1]), "texts": int(sys.argv[2]), "first_report": first if int(sys.argv[1]) else ""}))' \
      "$tsan_status" "$tsan_texts" "$tsan_build/run.log" >"$build/tsan.json"
  else
    skip "$build/tsan.json" "its build failed (see $tsan_build.log)"
  fi
else
  skip "$build/threads.json" "--not-reentrant: the row runs on one thread only"
  skip "$build/tsan.json" "--not-reentrant"
fi

stage "build cost of $(basename "$source_file")"
timed "build cost" "${python_tool[@]}" tools.compare.build_cost "$build" "$source_file" "$build/build_cost.json" \
  >"$build/build_cost.log" 2>&1 || skip "$build/build_cost.json" "build_cost.py failed (see $build/build_cost.log)"

verdict=0
"${render[@]}" "$build/agreement.json" "$build/fuzz.json" "$report" timings="$build/timings.json" \
  counts="$build/counts.json" exactness="$build/exactness.json" threads="$build/threads.json" tsan="$build/tsan.json" \
  build_cost="$build/build_cost.json" || verdict=$?
echo "$report"
exit "$verdict"
