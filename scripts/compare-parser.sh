#!/usr/bin/env bash
# A user's parser beside the companion's rows:
#   scripts/compare-parser.sh PATH.cpp FUNCTION [--seconds=N] [--prices=FILE] [--notations=CLASS,...]
#                             [--not-reentrant] [--jobs=N] [--quick] [--skip=MEASURE,...]
# PATH.cpp defines `bool FUNCTION(char const* first, char const* last, std::int64_t& units)`: true
# and the price in units of 1/160000 only when the whole text is a price, `units` untouched
# otherwise. The file is first compiled alone and the function's name and signature checked, in a
# few seconds. The companion is then built with it as one more row (PRICE_EXTRA_PARSER_SOURCE,
# Release), and the row is held to parse_spirit_quick_new on the built-in inputs, the notation
# texts, the tape and FILE (price_row_agreement), then by the field fuzzer for N seconds (default
# 60; a clang++-14 build with the sanitizers), which tallies every difference by notation class
# and kind for its whole run. --notations lists the notation classes the parser claims
# (docs/notations.md; plain, the default, and all stand for theirs; "-NAME" takes one out, as in
# plain,-negative_denominator): a text of another class that the reference reads may be refused.
# Then the row is measured beside the field (hand_written, the converters, X3, the Qi entries,
# PCRE2): instructions and allocations per parse under callgrind, median ns per parse on every
# built-in input, the exactness border, the threaded rows (unless --not-reentrant) with a short
# ThreadSanitizer run of them, and the unit's build cost; a measurement that cannot be made is
# named in the report, not fatal. --quick stops after the agreement and 10 s of fuzzing; --skip
# leaves out the measurements named (counts, exactness, timings, threads, build_cost).
#
# The three builds (Release, fuzzing, ThreadSanitizer) are kept in build/compare-release,
# build/compare-fuzz and build/compare-tsan for every parser, so that a second parser rebuilds its
# own file and the list of rows only; --jobs=N (default: the processors this process may use)
# runs N compilers at once. Every figure goes through a JSON file in build/compare-FUNCTION, and
# the report, written for every outcome from the stages that ran (with those skipped and why), to
# build/compare-FUNCTION/report.md, its path printed last. Exit status: 0 the parser agrees, 1 it
# differs, races or crashes, 2 it could not be built (the report and standard error then give the
# compiler's message). PRICE_COMPARE_BUILD_ROOT moves the build folders (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: $0 PATH.cpp FUNCTION [--seconds=N] [--prices=FILE] [--notations=CLASS,...] [--not-reentrant] [--jobs=N] [--quick] [--skip=MEASURE,...]" >&2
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
jobs=$(nproc 2>/dev/null || echo 4)
quick=false
skipped=","
for argument in "$@"; do
  case $argument in
    --seconds=*) seconds=${argument#--seconds=} ;;
    --prices=*) prices=${argument#--prices=} ;;
    --notations=*) notations=${argument#--notations=} ;;
    # The row then runs on one thread only wherever the threaded rows run it.
    --not-reentrant) reentrance=ON ;;
    --jobs=*) jobs=${argument#--jobs=} ;;
    --quick) quick=true ;;
    --skip=*) skipped=",${argument#--skip=}," ;;
    *) usage ;;
  esac
done
if $quick; then
  seconds=10
fi
[[ $seconds =~ ^[0-9]+$ ]] || { echo "$0: --seconds takes a whole number of seconds" >&2; exit 2; }
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "$0: --jobs takes a whole number above 0" >&2; exit 2; }
[[ $notations =~ ^-?[a-z_]+(,-?[a-z_]+)*$ ]] || { echo "$0: --notations takes a list of notation classes (docs/notations.md)" >&2; exit 2; }
[[ $function =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] || { echo "$0: FUNCTION must be a C++ identifier" >&2; exit 2; }
[[ -f $source_file ]] || { echo "$0: no such file: $source_file" >&2; exit 2; }
source_file=$(cd "$(dirname "$source_file")" && pwd)/$(basename "$source_file")
if [[ -n $prices ]]; then
  [[ -f $prices ]] || { echo "$0: no such file: $prices" >&2; exit 2; }
  prices=$(cd "$(dirname "$prices")" && pwd)/$(basename "$prices")
fi

builds=${PRICE_COMPARE_BUILD_ROOT:-$root/build}
mkdir -p "$builds"
builds=$(cd "$builds" && pwd)
out="$builds/compare-$function"
release="$builds/compare-release"
fuzz_build="$builds/compare-fuzz"
tsan_build="$builds/compare-tsan"
report="$out/report.md"
# What the previous run left would be read as this one's: the folder starts empty.
rm -rf "$out"
mkdir -p "$out"
# The Python tools are a package, run as modules from any folder.
python_tool=(env PYTHONPATH="$root${PYTHONPATH:+:$PYTHONPATH}" python3 -m)
render=("${python_tool[@]}" tools.render.parser_report)
hook=(-DPRICE_EXTRA_PARSER_SOURCE="$source_file" -DPRICE_EXTRA_PARSER_FUNCTION="$function"
  -DPRICE_EXTRA_PARSER_NOT_REENTRANT="$reentrance")
companion="$release/bench/companion"

# A rough plan of the run, for the time left: each stage's seconds, a build's when its tree is new.
planned() {
  local left=0
  case $1 in
    release) [[ -x $companion/price_row_agreement ]] && left=$((left + 15)) || left=$((left + 120)) ;&
    agreement) left=$((left + 5)) ;&
    fuzz) [[ -x $fuzz_build/fuzz/field_fuzzer ]] && left=$((left + 15)) || left=$((left + 150))
          left=$((left + seconds)) ;&
    counts) $quick || left=$((left + 60)) ;&
    timings) $quick || left=$((left + 25)) ;&
    threads) $quick || left=$((left + 10)) ;&
    build_cost) $quick || left=$((left + 5)) ;;
  esac
  echo "$left"
}
# stage KEY TITLE: the stage's title, the seconds so far and those left on standard error.
stage() {
  echo "== $2 (at $SECONDS s, about $(planned "$1") s left)" >&2
}
# record STAGE STATUS WHY [fatal]: one line of the report's list of stages.
record() {
  python3 -c 'import json, sys
entry = {"stage": sys.argv[1], "status": sys.argv[2], "why": sys.argv[3]}
if len(sys.argv) > 4:
    entry.update(fatal=True, message=open(sys.argv[4], encoding="utf-8", errors="replace").read()[-6000:])
print(json.dumps(entry))' "$@" >>"$out/stages.json"
}
finish() {
  local verdict=0
  "${render[@]}" "$out" "$report" || verdict=$?
  # A renderer that fails writes no report: that is no verdict on the parser.
  if [[ ! -f $report ]] || [[ $verdict -gt 2 ]]; then
    echo "$0: the report could not be written (status $verdict)" >&2
    verdict=2
  fi
  echo "$report"
  exit "$verdict"
}
# fail STAGE LOG: a stage without which the parser cannot be compared.
fail() {
  tail -n 40 "$2" >&2
  record "$1" failed "see $2" "$2"
  finish
}
# skip FILE WHY: a measurement not made, for the report.
skip() {
  python3 -c 'import json, sys; print(json.dumps({"skipped": sys.argv[1]}))' "$2" >"$1"
}

# The name and the signature, from the file alone: a one-line answer before the long build.
stage release "checking $function in $(basename "$source_file")"
probe="$out/probe"
mkdir -p "$probe"
cxx=${CXX:-c++}
if ! "$cxx" -std=c++17 -c "$source_file" -o "$probe/user.o" >"$probe/compile.log" 2>&1; then
  echo "$0: $(basename "$source_file") does not compile on its own: $(grep -m1 'error' "$probe/compile.log" || head -n 1 "$probe/compile.log")" >&2
  fail "compiling $(basename "$source_file") alone" "$probe/compile.log"
fi
cat >"$probe/probe.cpp" <<EOF
#include <cstdint>
#include "$source_file"
bool (*const price_probe)(char const*, char const*, std::int64_t&) = &$function;
EOF
if ! "$cxx" -std=c++17 -fsyntax-only "$probe/probe.cpp" >"$probe/signature.log" 2>&1; then
  if ! grep -q "\b$function\b" "$source_file"; then
    echo "$0: $(basename "$source_file") defines no function named $function" >&2
    echo "$(basename "$source_file") defines no function named $function" >>"$probe/signature.log"
  else
    echo "$0: $function is not bool $function(char const* first, char const* last, std::int64_t& units): $(grep -m1 'error' "$probe/signature.log")" >&2
  fi
  fail "checking the name and signature of $function" "$probe/signature.log"
fi
# The mangled name of bool FUNCTION(char const*, char const*, std::int64_t&) at namespace scope.
if ! nm -C "$probe/user.o" 2>/dev/null | grep -Eq " T $function\(char const\*, char const\*, (long|long long)&\)$"; then
  echo "$0: $function is not defined with external linkage in $(basename "$source_file") (static, inline, in a namespace or only declared?)" >&2
  nm -C "$probe/user.o" >"$probe/symbols.log" 2>&1 || true
  echo "$function: no external definition of bool $function(char const*, char const*, std::int64_t&) among the symbols above" >>"$probe/symbols.log"
  fail "finding the definition of $function" "$probe/symbols.log"
fi
record "name and signature" done "bool $function(char const*, char const*, std::int64_t&), defined in $(basename "$source_file")"

stage release "building $function into the companion (Release, $release, $jobs jobs)"
(cd "$root" && cmake --preset release -B "$release" "${hook[@]}" -DPRICE_BUILD_TESTS=OFF \
  && cmake --build "$release" -j"$jobs" --target price_row_agreement price_companion_benchmark price_exactness make_price_tape) \
  >"$out/build.log" 2>&1 || fail "Release build" "$out/build.log"
record "Release build" done "$release"

# crash_from_agreement LOG STATUS: the text the row crashed on, from the agreement program's last words.
crash_from_agreement() {
  python3 -c 'import json, re, sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
found = re.search(r"the row crashed on the text \"(.*)\"", log)
text = found.group(1) if found else "?"
print(json.dumps({"stage": "the agreement run, signal %d" % (int(sys.argv[2]) - 128), "text": text,
                  "bytes": len(re.sub(r"\\x[0-9a-f]{2}", "_", text)) if found else "?", "summary": log[-1500:]}))' "$1" "$2"
}

stage agreement "agreement with parse_spirit_quick_new: built-in inputs, notation texts, tape${prices:+, $prices}"
agreement=(--row="$function" --notations="$notations" ${prices:+--prices="$prices"})
status=0
"$companion/price_row_agreement" "${agreement[@]}" >"$out/agreement.json" 2>"$out/agreement.log" || status=$?
crashed=false
if [[ $status -gt 128 ]]; then
  crashed=true
  rm -f "$out/agreement.json"
  crash_from_agreement "$out/agreement.log" "$status" >"$out/crash.json"
  record "agreement" done "$function crashed (status $status); the fuzzer below names the frame"
elif [[ $status -gt 1 ]]; then
  rm -f "$out/agreement.json"
  fail "agreement run" "$out/agreement.log"
else
  record "agreement" done "exit $status"
fi

stage fuzz "field fuzzer, $seconds s (clang++-14, sanitizers, $fuzz_build, $jobs jobs)"
fuzz_ok=true
(cd "$root" && cmake --preset fuzz -B "$fuzz_build" "${hook[@]}" \
  && cmake --build "$fuzz_build" -j"$jobs" --target field_fuzzer) >"$out/fuzz_build.log" 2>&1 || fuzz_ok=false
if ! $fuzz_ok; then
  record "field fuzzer" skipped "its build failed (clang-14 and libFuzzer missing? see $out/fuzz_build.log)"
  skip "$out/fuzz.json" "its build failed (see $out/fuzz_build.log)"
else
  run="$out/fuzz"
  mkdir -p "$run/corpus"
  "$companion/price_row_agreement" --write-seeds="$run/corpus" || true
  fuzz_status=0
  PRICE_FIELD_FUZZER_NOTATIONS=$notations PRICE_FIELD_FUZZER_SUMMARY="$run/summary.json" \
    "$fuzz_build/fuzz/field_fuzzer" -max_total_time="$seconds" -max_len=1024 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$run/" -dict="$root/fuzz/price.dict" \
    "$run/corpus" "$root/fuzz/corpus" "$root/fuzz/field_corpus" >"$run/fuzz.log" 2>&1 || fuzz_status=$?
  # The summary, what stopped the run, and a crash of the user's row: its text and the first frame
  # of the sanitizer's stack in the user's file.
  python3 -c 'import glob, json, os, re, sys
run, status, seconds, source, function, crashed = sys.argv[1:7]
summary = {}
if os.path.exists(os.path.join(run, "summary.json")):
    summary = json.load(open(os.path.join(run, "summary.json")))
summary["planned_seconds"] = int(seconds)
summary["status"] = int(status)
log = open(os.path.join(run, "fuzz.log"), encoding="utf-8", errors="replace").read()
frames = re.findall(r"^\s*#\d+ 0x[0-9a-f]+ in (.*)$", log, re.M)
mine = [f for f in frames if source in f]
# UndefinedBehaviorSanitizer names the place alone: FILE:LINE:COLUMN: runtime error: WHAT.
mine += [m.group(0) for m in re.finditer(r"^" + re.escape(source) + r":\d+:\d+: runtime error: .*$", log, re.M)]
artifacts = sorted(glob.glob(os.path.join(run, "crash-*")) + glob.glob(os.path.join(run, "timeout-*")) +
                   glob.glob(os.path.join(run, "oom-*")))
def escaped(data):
    return "".join(chr(b) if 0x20 <= b < 0x7f and b != 0x5c else "\\x%02x" % b for b in data)
if int(status) != 0:
    other = re.search(r"field_fuzzer: (\S+) (differs from|threw)", log)
    kind = os.path.basename(artifacts[0]).split("-")[0] if artifacts else "an error"
    if mine or (other and other.group(1) == function):
        data = open(artifacts[0], "rb").read() if artifacts else b""
        start = min([i for i in (log.find("ERROR: "), log.find(source + ":")) if i >= 0] or [-1])
        crash = {"stage": "the field fuzzer (%s)" % kind, "text": escaped(data[:400]), "bytes": len(data),
                 "frame": mine[0] if mine else "", "summary": log[start:start + 2500] if start >= 0 else log[-2500:]}
        if crashed == "false" or mine:
            json.dump(crash, open(os.path.join(os.path.dirname(run), "crash.json"), "w"))
        summary["stopped"] = "%s crashed on an input (%s)" % (function, kind)
    elif other:
        summary["stopped"] = "another row, %s, differs from the reference (a fault of the project: see %s)" % (
            other.group(1), os.path.join(run, "fuzz.log"))
    else:
        summary["stopped"] = "%s, not in %s (see %s)" % (kind, function, os.path.join(run, "fuzz.log"))
json.dump(summary, open(os.path.join(os.path.dirname(run), "fuzz.json"), "w"), indent=1)' \
    "$run" "$fuzz_status" "$seconds" "$source_file" "$function" "$crashed"
  [[ -f $out/crash.json ]] && crashed=true
  record "field fuzzer" done "exit $fuzz_status, $seconds s planned"
fi

# wanted MEASURE: false when --skip names it, its file then saying so.
wanted() {
  if [[ $skipped == *",$1,"* ]]; then
    skip "$out/$1.json" "--skip=$1"
    [[ $1 != threads ]] || skip "$out/tsan.json" "--skip=threads"
    return 1
  fi
}
measures=(timings counts exactness threads tsan build_cost)
if $quick || $crashed; then
  why=$($quick && echo "--quick: the agreement and 10 s of fuzzing only" || echo "$function crashes: its rows cannot be run")
  for m in "${measures[@]}"; do
    skip "$out/$m.json" "$why"
  done
  record "measurements" skipped "$why"
  finish
fi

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
mapfile -t field < <("${python_tool[@]}" tools.measure.companion_rows field)
filter="^($function|$(IFS='|'; echo "${field[*]}"))/"

# The exactness program and the ThreadSanitizer build take a core and the jobs while callgrind
# counts, which no load moves; the timings wait for both.
stage counts "exactness border, instructions and allocations under callgrind"
exactness_samples=2000
exactness_pid=""
if wanted exactness; then
  "$release/bench/exactness/price_exactness" --samples "$exactness_samples" \
    --results "$out/exactness_run.json" >"$out/exactness.log" 2>&1 &
  exactness_pid=$!
fi
threaded=false
if [[ $reentrance == OFF ]] && wanted threads; then
  threaded=true
  (cd "$root" && cmake --preset tsan -B "$tsan_build" "${hook[@]}" -DPRICE_BUILD_TESTS=OFF \
    && cmake --build "$tsan_build" -j"$jobs" --target price_companion_benchmark make_price_tape) >"$out/tsan_build.log" 2>&1 &
  tsan_pid=$!
fi
if ! wanted counts; then
  :
elif (cmake --build "$release" -j"$jobs" --target price_companion_counts) >"$out/counts_build.log" 2>&1; then
  timed "callgrind" "${python_tool[@]}" tools.measure.count_instructions "$companion/price_companion_counts" \
    "$out/counts.json" --benchmark_filter="$filter" >"$out/counts.log" 2>&1 \
    || skip "$out/counts.json" "count_instructions failed; price_companion_counts counts no row that reads a built-in text otherwise than the reference (see $out/counts.log)"
else
  skip "$out/counts.json" "price_companion_counts was not built (valgrind/callgrind.h missing? see $out/counts_build.log)"
fi
if [[ -z $exactness_pid ]]; then
  :
elif wait "$exactness_pid"; then
  "${python_tool[@]}" tools.compare.exactness_border "$out/exactness_run.json" "$out/exactness.json" \
    "$exactness_samples" "$function" "${field[@]}" \
    || skip "$out/exactness.json" "the exactness results could not be read (see $out/exactness_run.json)"
else
  skip "$out/exactness.json" "price_exactness failed (see $out/exactness.log)"
fi
tsan_built=false
if $threaded && wait "$tsan_pid"; then
  tsan_built=true
fi

stage timings "median ns per parse beside the field"
if wanted timings; then
  timed "timings" "$companion/price_companion_benchmark" --benchmark_filter="$filter" --benchmark_repetitions=5 \
    --benchmark_min_time=0.05 --benchmark_out="$out/timings.json" --benchmark_out_format=json \
    >"$out/timings.log" 2>&1 || skip "$out/timings.json" "price_companion_benchmark failed (see $out/timings.log)"
fi

if $threaded; then
  stage threads "threaded rows, then ThreadSanitizer on them"
  timed "threads" "$companion/price_companion_benchmark" --threads --benchmark_filter="^($function|hand_written)/" \
    --benchmark_repetitions=3 --benchmark_min_time=0.05 --benchmark_out="$out/threads.json" \
    --benchmark_out_format=json >"$out/threads.log" 2>&1 \
    || skip "$out/threads.json" "price_companion_benchmark --threads failed (see $out/threads.log)"
  if $tsan_built; then
    tsan_texts=3000
    "$companion/make_price_tape" "$tsan_texts" >"$out/tsan_tape.txt"
    tsan_status=0
    timed "ThreadSanitizer" "$tsan_build/bench/companion/price_companion_benchmark" --prices="$out/tsan_tape.txt" \
      --threads --benchmark_filter="^$function/" --benchmark_min_time=0.01 --benchmark_repetitions=1 \
      >"$out/tsan.log" 2>&1 || tsan_status=$?
    # Whether the row ran at all: the threaded run leaves out a row that differs on the tape.
    python3 -c 'import json, re, sys
log = open(sys.argv[3], encoding="utf-8", errors="replace").read()
start = log.find("WARNING: ThreadSanitizer")
ran = re.search(r"^" + re.escape(sys.argv[4]) + r"/\S*threads:\d+", log, re.M) is not None or start >= 0
first = log[start:log.find("==================", start)] if start >= 0 else log[-3000:]
status = int(sys.argv[1])
print(json.dumps({"status": status, "texts": int(sys.argv[2]), "ran": ran,
                  "first_report": first if status else ""}))' \
      "$tsan_status" "$tsan_texts" "$out/tsan.log" "$function" >"$out/tsan.json"
  else
    skip "$out/tsan.json" "its build failed (see $out/tsan_build.log)"
  fi
elif [[ $reentrance == ON ]]; then
  skip "$out/threads.json" "--not-reentrant: the row runs on one thread only"
  skip "$out/tsan.json" "--not-reentrant"
fi

if wanted build_cost; then
  stage build_cost "build cost of $(basename "$source_file")"
  timed "build cost" "${python_tool[@]}" tools.compare.build_cost "$release" "$source_file" "$out/build_cost.json" \
    >"$out/build_cost.log" 2>&1 || skip "$out/build_cost.json" "build_cost failed (see $out/build_cost.log)"
fi
record "measurements" done "at $SECONDS s"
finish
