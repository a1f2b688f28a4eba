#!/usr/bin/env bash
# The guide's "What to pick" for this machine: measures the rows the committed table weighs here
# (on the tape, or on FILE) and prints this machine's table beside the committed one, where they
# differ and how sure each place is. Nothing measured here is committed.
# Usage: scripts/what-to-pick.sh [--prices=FILE] [--quick]
#   --quick  within five minutes: fewer and shorter repetitions, two compiles a unit
# Builds the Release program first if it is not there (unless --build=DIR names another build).
set -euo pipefail
cd "$(dirname "$0")/.."
case " $* " in *" --build="*) own_build=1 ;; *) own_build=0 ;; esac
if [ "$own_build" = 0 ] && [ ! -x build/release/bench/companion/price_companion_benchmark ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target price_companion_benchmark
fi
exec python3 -m tools.measure.what_to_pick "$@"
