#!/usr/bin/env bash
# The hand-written parser's package as a user takes it, the README's steps, static and shared:
# the project configured into a scratch build, the target hand_written_price built alone and
# installed into a scratch prefix; examples/hand_written_consumer then built against the prefix
# alone, by find_package through CMAKE_PREFIX_PATH and by pkg-config, and run.
#   tests/hand_written_package.sh SCRATCH [CMAKE-ARGUMENT...]
# The further arguments go to every configure (the build's compiler).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$1
shift
rm -rf "$scratch"
generator=()
if command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cxx=c++
for argument in "$@"; do
  [[ $argument == -DCMAKE_CXX_COMPILER=* ]] && cxx=${argument#-DCMAKE_CXX_COMPILER=}
done

expected='hand_written_price 1.1.0
"42 1/2": 6800000 units, 42.500000
"-0.00001": -2 units, -0.000013
"57646075230342": 9223372036854720000 units, 57646075230342.000000
"101 3/32|52=x": no price; its first 8 bytes are 16175000 units'

# check NAME PROGRAM: the consumer's readings, and a bare fraction refused with status 1.
check() {
  local out status=0
  out=$("$2" "42 1/2" "-0.00001" "57646075230342" "101 3/32|52=x") || status=$?
  echo "$out"
  [[ $out == "$expected" ]] || { echo "$1: the consumer read otherwise than expected" >&2; exit 1; }
  [[ $status -eq 1 ]] || { echo "$1: a text with a delimiter after its price was read as a price" >&2; exit 1; }
  status=0
  "$2" "1/2" >/dev/null || status=$?
  [[ $status -eq 1 ]] || { echo "$1: a bare fraction was read as a price" >&2; exit 1; }
}

for shared in OFF ON; do
  build=$scratch/build-shared-$shared
  prefix=$scratch/prefix-shared-$shared
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=$shared \
    -DPRICE_BUILD_TESTS=OFF -DPRICE_BUILD_COMPANION=OFF "$@" >/dev/null
  cmake --build "$build" --target hand_written_price >/dev/null
  cmake --install "$build" --component hand_written_price --prefix "$prefix" >/dev/null
  echo "BUILD_SHARED_LIBS=$shared installs:"
  # Only the headers, the library and the packages' files.
  (cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)

  cmake -S "$root/examples/hand_written_consumer" -B "$scratch/cmake-consumer-$shared" "${generator[@]}" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$scratch/cmake-consumer-$shared" >/dev/null
  check "find_package, BUILD_SHARED_LIBS=$shared" "$scratch/cmake-consumer-$shared/hand_written_consumer"

  pc_dir=$(dirname "$(find "$prefix" -name hand_written_price.pc)")
  flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs hand_written_price)
  # shellcheck disable=SC2086 # the flags are words
  "$cxx" -std=c++17 -O2 "$root/examples/hand_written_consumer/main.cpp" $flags -o "$scratch/pkg-config-consumer-$shared"
  libdir=$(PKG_CONFIG_PATH=$pc_dir pkg-config --variable=libdir hand_written_price)
  LD_LIBRARY_PATH=$libdir check "pkg-config, BUILD_SHARED_LIBS=$shared" "$scratch/pkg-config-consumer-$shared"

  # The shared build's consumers load the library; the static build's carry it.
  for consumer in "$scratch/cmake-consumer-$shared/hand_written_consumer" "$scratch/pkg-config-consumer-$shared"; do
    if LD_LIBRARY_PATH=$libdir ldd "$consumer" | grep -q libhand_written_price; then loads=ON; else loads=OFF; fi
    [[ $loads == "$shared" ]] || { echo "$consumer: BUILD_SHARED_LIBS=$shared, but loads the shared library: $loads" >&2; exit 1; }
  done
done
