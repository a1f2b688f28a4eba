#!/usr/bin/env bash
# Installs what is missing, builds the Release benchmark and runs it once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
cmake --preset release >/dev/null
cmake --build --preset release --target price_benchmark
build/release/src/driver/price_benchmark
