#!/usr/bin/env bash
# Plants the faults of fuzz/planted_faults/ one at a time in a scratch copy of the tree
# (build/planted-faults/) and prints which were caught, by what and after how long: the tests of a
# release build, and the three fuzzers as CI runs them. It takes minutes: about one a fault, and
# the first builds. Arguments: fault names (default: all), --scale F to shorten the fuzzers'
# runs, --no-tests, --list. Needs clang-14 and libfuzzer-14-dev besides the companion's libraries.
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 fuzz/planted_faults.py "$@"
