#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in the Release build, and
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
for preset in release sanitize; do
  echo "== $preset"
  start=$SECONDS
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  built=$SECONDS
  ctest --preset "$preset" -j "$(nproc)"
  echo "== $preset: $((built - start)) s to build, $((SECONDS - built)) s of tests"
done
