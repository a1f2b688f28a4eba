#!/usr/bin/env bash
# scripts/compare-parser.sh on four parsers with a fault each, every verdict reached: one that
# refuses the tape's mixed numbers (differs, then agrees once fractions are out of its claim),
# one that truncates decimals (differs, misread by a unit), one that crashes on the empty text
# (crashes, the text and the frame in its file shown), one behind a static buffer (races); one that
# refuses everything (refused before the build under a claim that holds no text on its own, differs
# under any other); a careful sign convention (differs under whole, agrees under
# --mixed-sign=price); and a wrong signature, told before the build (exit 2).
#   tests/compare_parser/four_rows.sh [BUILD_ROOT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export PRICE_COMPARE_BUILD_ROOT=${1:-$root/build/compare-parser-test}
failures=0

# expect STATUS PATTERN... -- ARGUMENTS: the script's exit status and lines of its report.
expect() {
  local want=$1 status=0 out
  shift
  local patterns=()
  while [[ $1 != -- ]]; do
    patterns+=("$1")
    shift
  done
  shift
  out=$("$root/scripts/compare-parser.sh" "$@" --jobs="${PRICE_TEST_JOBS:-8}" 2>"$PRICE_COMPARE_BUILD_ROOT/last.log") || status=$?
  local report
  report=$(tail -n 1 <<<"$out")
  if [[ $status -ne $want ]]; then
    echo "FAIL $*: exit $status, not $want (report $report)" >&2
    tail -n 20 "$PRICE_COMPARE_BUILD_ROOT/last.log" >&2
    failures=$((failures + 1))
    return
  fi
  for pattern in "${patterns[@]}"; do
    if ! grep -Eq -- "$pattern" "$report"; then
      echo "FAIL $*: the report has no line matching '$pattern' ($report)" >&2
      failures=$((failures + 1))
    fi
  done
  echo "ok $* (exit $status)"
}
mkdir -p "$PRICE_COMPARE_BUILD_ROOT"

# refused STATUS PATTERN -- ARGUMENTS: a line refused before any build, its message on standard error.
refused() {
  local want=$1 pattern=$2 status=0
  shift 3
  "$root/scripts/compare-parser.sh" "$@" >/dev/null 2>"$PRICE_COMPARE_BUILD_ROOT/last.log" || status=$?
  if [[ $status -ne $want ]] || ! grep -Eq -- "$pattern" "$PRICE_COMPARE_BUILD_ROOT/last.log"; then
    echo "FAIL $*: exit $status, not $want, or no line matching '$pattern':" >&2
    cat "$PRICE_COMPARE_BUILD_ROOT/last.log" >&2
    failures=$((failures + 1))
    return
  fi
  echo "ok $* (exit $status)"
}
refused 2 'exponent holds no text on its own.*claim decimal' -- "$here/refuses_everything.cpp" refuses_everything \
  --quick --notations=exponent
refused 2 'blanks holds no text on its own' -- "$here/refuses_everything.cpp" refuses_everything --notations=blanks

cat >"$PRICE_COMPARE_BUILD_ROOT/wrong_signature.cpp" <<'CPP'
#include <cstdint>
bool wrong_signature(char const* first, std::size_t size, std::int64_t& units) { return first && size && units; }
CPP
start=$SECONDS
expect 2 'Verdict: not compared' 'name and signature' -- "$PRICE_COMPARE_BUILD_ROOT/wrong_signature.cpp" wrong_signature --quick
[[ $((SECONDS - start)) -lt 30 ]] || { echo "FAIL the wrong signature took $((SECONDS - start)) s to tell" >&2; failures=$((failures + 1)); }

expect 1 'Verdict: differs' '^\| fraction \| .* \| yes \| [0-9]+ \| 0 \| [1-9]' '^\| fraction \| refused \|' \
  -- "$here/refuses_mixed.cpp" refuses_mixed --quick
expect 0 'Verdict: agrees' '^\| fraction \| .* \| no \| [0-9]+ \| [1-9]' \
  -- "$here/refuses_mixed.cpp" refuses_mixed --quick --notations=whole,decimal,signs,blanks
expect 1 'Verdict: differs' '^\| decimal \| misread by one unit \|' \
  -- "$here/truncates_decimals.cpp" truncates_decimals --quick
expect 1 'Verdict: crashes' '^## Crash' 'the text ``' 'crashes_on_empty\.cpp:[0-9]+' \
  -- "$here/crashes_on_empty.cpp" crashes_on_empty --quick
expect 1 'Verdict: differs and reads nothing of its claim on the agreement and the fuzzer; threads, timings and exactness not checked' \
  -- "$here/refuses_everything.cpp" refuses_everything --quick --notations=whole
expect 1 'Verdict: differs' '^\| notation texts \| `-0 3/4` \| 6 \| 120000 units' \
  -- "$here/careful_sign.cpp" careful_sign --quick
expect 0 'Verdict: agrees on the agreement and the fuzzer; threads, timings and exactness not checked' \
  'held to the price convention' 'The full run checks threads, timings and exactness too' \
  -- "$here/careful_sign.cpp" careful_sign --quick --mixed-sign=price
expect 1 'Verdict: races' 'ThreadSanitizer: data race' \
  -- "$here/static_buffer.cpp" static_buffer --seconds=5 --skip=counts,exactness,timings,build_cost

[[ $failures -eq 0 ]] || { echo "$failures failures" >&2; exit 1; }
echo "every verdict reached"
