#!/usr/bin/env bash
# ThreadSanitizer build of the test that parses from several threads at once (the inline entry
# that keeps its value in the caller's frame, and one grammar shared by all threads), and of the
# companion's threaded rows, run briefly on the first 3,000 texts of the tape, with the tests of
# the threaded rows' crew and of the tally spread over threads. Any report fails the stage; a
# planted race (fuzz/planted_faults/row-shares-its-parser-across-threads.patch) is caught here.
set -euo pipefail
cd "$(dirname "$0")/../.."

# The base list is all it needs (g++ brings ThreadSanitizer's runtime), so the stage runs alone
# on a fresh Debian 12 as root.
scripts/install-dependencies.sh

cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan
