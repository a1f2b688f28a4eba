#!/usr/bin/env bash
# The same code built with clang++, warnings as errors, and every test run. Installs clang itself,
# so it works on a fresh Debian 12 as root.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install-dependencies.sh clang

build_dir="${CLANG_BUILD_DIR:-build/clang}"
cmake --preset clang -B "$build_dir" -DCMAKE_CXX_FLAGS=-Werror >/dev/null
cmake --build "$build_dir"
ctest --test-dir "$build_dir" -j "$(nproc)" --output-on-failure </dev/null
