#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in the Release build, and
# under AddressSanitizer and UndefinedBehaviorSanitizer. Given presets, only those (CI times each).
# Usage: scripts/run-tests.sh [PRESET...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
presets=("$@")
((${#presets[@]})) || presets=(release sanitize)
for preset in "${presets[@]}"; do
  echo "== $preset"
  start=$SECONDS
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  built=$SECONDS
  ctest --preset "$preset" -j "$(nproc)"
  echo "== $preset: $((built - start)) s to build, $((SECONDS - built)) s of tests"
done
