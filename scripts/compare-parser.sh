#!/usr/bin/env bash
# A user's parser beside the companion's rows:
#   scripts/compare-parser.sh PATH.cpp FUNCTION [--seconds=N] [--prices=FILE] [--notations=CLASS,...]
#                             [--mixed-sign=whole|price] [--not-reentrant] [--jobs=N] [--quick]
#                             [--skip=MEASURE,...]
# PATH.cpp defines `bool FUNCTION(char const* first, char const* last, std::int64_t& units)`: true
# and the price in units of 1/160000 only when the whole text is a price, `units` untouched
# otherwise. The claim (--notations) is first checked by the oracle's claim check, compiled alone,
# and the file compiled alone and the function's name and signature checked, in a few seconds. The companion is then built with it as one more row (PRICE_EXTRA_PARSER_SOURCE,
# Release), and the row is held to parse_spirit_quick_new on the built-in inputs, the notation
# texts, the tape and FILE (price_row_agreement), then by the field fuzzer for N seconds (default
# 60; a clang++-14 build with the sanitizers), which tallies every difference by notation class
# and kind for its whole run. --notations lists the notation classes the parser claims
# (docs/notations.md; plain, the default, and all stand for theirs; "-NAME" takes one out, as in
# plain,-negative_denominator): a text that the reference reads may be refused when one of its
# classes is not claimed, and a claim with a class that holds no text on its own (exponent: every
# exponent is a decimal) is refused, naming the classes that complete it. --mixed-sign chooses how
# a minus before a mixed number reads: whole (the reference's, the default: -42 1/2 is -41.5,
# -0 3/4 is +0.75) or price (-42 1/2 is -42.5, -0 3/4 is -0.75, with no sign on the numerator
# or denominator). Where the reference refuses a fraction only because a step of its 64-bit
# arithmetic overflows, the exact price is no difference.
# Then the row is measured beside the field (hand_written, the converters, X3, the Qi entries,
# PCRE2): instructions and allocations per parse under callgrind, median ns per parse on every
# built-in input with the fastest and slowest repetition, the latency of one parse (p50, p99,
# p99.9), the exactness border, the threaded rows (unless --not-reentrant) with a short
# ThreadSanitizer run of them, and the unit's build cost; a measurement that cannot be made is
# named in the report, not fatal. --quick stops after the agreement and 10 s of fuzzing, and its
# verdict says so (threads, timings and exactness not checked) with the full run's command;
# --skip leaves out the measurements named (counts, exactness, timings, latency, threads,
# build_cost).
#
# The three builds (Release, fuzzing, ThreadSanitizer) are kept in build/compare-release,
# build/compare-fuzz and build/compare-tsan for every parser, so that a second parser rebuilds its
# own file and the list of rows only; --jobs=N (default: the processors this process may use)
# runs N compilers at once. Every figure goes through a JSON file in build/compare-FUNCTION, and
# the report, written for every outcome from the stages that ran (with those skipped and why), to
# build/compare-FUNCTION/report.md, its path printed last, after the verdict, what it did not
# check and what the exit status stands for. Exit status: 0 the parser agrees on what was checked,
# 1 it differs, races, crashes or reads no price of its claim, 2 it could not be built (the report
# and standard error then give the compiler's message) or the command line or the claim is refused. PRICE_COMPARE_BUILD_ROOT moves the build folders (default build/).
# The run itself is tools/compare/compare_parser.py; the paths stay those of the caller's folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
PRICE_COMPARE_PROGRAM=$0 PYTHONPATH="$root${PYTHONPATH:+:$PYTHONPATH}" exec python3 -m tools.compare.compare_parser "$@"
