#!/usr/bin/env bash
# scripts/compare-parser.sh on four faulty parsers and a wrong signature (tests/compare_parser):
# the CTest test labelled slow, minutes long, so kept out of the README's test command.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install-dependencies.sh clang-14 libfuzzer-14-dev
cmake --preset release -B build/ci-slow-tests -DPRICE_SLOW_TESTS=ON >/dev/null
ctest --test-dir build/ci-slow-tests -L slow --output-on-failure
