#!/usr/bin/env bash
# scripts/compare-parser.sh on the example parser, which must agree (exit 0), and on a copy of it
# with a planted fault, the digits past the fifth decimal dropped (the fifth decimal rounded
# down), which must differ (exit 1) on decimals of six places or more, as the built-in inputs
# hold. Ten seconds of fuzzing each.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install-dependencies.sh clang-14 libfuzzer-14-dev

scripts/compare-parser.sh examples/plain_parser.cpp parse_plain_price --seconds=10 >/dev/null
echo "plain_parser.cpp agrees"

fault=build/ci-own-parser
mkdir -p "$fault"
sed -e 's/round_fraction(fraction_first, q)/round_fraction(fraction_first, q - fraction_first > 5 ? fraction_first + 5 : q)/' \
    -e 's/parse_plain_price/parse_plain_price_fault/' examples/plain_parser.cpp >"$fault/plain_parser_fault.cpp"
grep -q 'fraction_first + 5' "$fault/plain_parser_fault.cpp" || { echo "the fault was not planted" >&2; exit 1; }

status=0
report=$(scripts/compare-parser.sh "$fault/plain_parser_fault.cpp" parse_plain_price_fault --seconds=10) || status=$?
report=$(tail -n 1 <<<"$report")
if [[ $status -ne 1 ]]; then
  echo "the faulty copy: exit $status, not 1 (report: $report)" >&2
  exit 1
fi
# A difference, in the report's list of them, on a decimal of six places or more.
grep -F '**Verdict: differs ' "$report"
sed -n '/^## Differences/,/^## Outside the claim/p' "$report" | grep -E '^\| [^|]+ \| ` ?-?[0-9]+\.[0-9]{6,} ?` \|' | head -n 3 | grep . \
  || { echo "the report shows no difference past the fifth decimal: $report" >&2; exit 1; }
