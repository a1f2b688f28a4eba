#!/usr/bin/env bash
# The hand-written parser's package as a user takes it: installed from BUILD into a scratch
# prefix, examples/hand_written_consumer configured and built against it alone, and run.
#   tests/hand_written_package.sh BUILD SCRATCH [CMAKE-ARGUMENT...]
# The further arguments go to the consumer's configure (the build's compiler and sanitizers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
scratch=$2
shift 2
rm -rf "$scratch"
cmake --install "$build" --component hand_written_price --prefix "$scratch/prefix" >/dev/null
# Only the header, the archive and the package's files are installed.
find "$scratch/prefix" -type f | sed "s|$scratch/prefix/||" | sort
cmake -S "$root/examples/hand_written_consumer" -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$scratch/prefix" \
  -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
out=$("$scratch/consumer/hand_written_consumer" "42 1/2" "-0.00001" "57646075230342")
echo "$out"
expected='"42 1/2": 6800000 units, 42.500000
"-0.00001": -2 units, -0.000013
"57646075230342": 9223372036854720000 units, 57646075230342.000000'
[[ $out == "$expected" ]] || { echo "the consumer read otherwise than expected" >&2; exit 1; }
status=0
"$scratch/consumer/hand_written_consumer" "1/2" >/dev/null || status=$?
[[ $status -eq 1 ]] || { echo "a bare fraction was read as a price" >&2; exit 1; }
