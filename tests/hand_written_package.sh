#!/usr/bin/env bash
# The hand-written parser's package as a new user takes it, by the README's steps, static and
# shared: the project configured into a scratch build, the target hand_written_price built alone
# and installed, the installed tree moved elsewhere (both packages must find their prefix from
# where they lie), then examples/hand_written_consumer built against that prefix alone, by
# find_package through CMAKE_PREFIX_PATH and by pkg-config, and run.
#   tests/hand_written_package.sh SCRATCH [CMAKE-ARGUMENT...]
# The further arguments go to every configure (the build's compiler).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$1
shift
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "$*" >&2; exit 1; }
generator=()
if command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cxx=c++
for argument in "$@"; do
  if [[ $argument == -DCMAKE_CXX_COMPILER=* ]]; then cxx=${argument#-DCMAKE_CXX_COMPILER=}; fi
done

header=$root/src/hand_written/include/hand_written_price_version.hpp
version=$(for part in MAJOR MINOR PATCH; do
  sed -n "s/^#define HAND_WRITTEN_PRICE_VERSION_$part \([0-9][0-9]*\)$/\1/p" "$header"
done | paste -sd.)
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$header: no version macros ($version)"
major=${version%%.*}

expected="hand_written_price $version"'
"42 1/2": 6800000 units, 42.500000
"-0.00001": -2 units, -0.000013
"57646075230342": 9223372036854720000 units, 57646075230342.000000'

# check NAME PROGRAM: the consumer's readings, and a bare fraction refused with status 1.
check() {
  local out status=0
  out=$("$2" "42 1/2" "-0.00001" "57646075230342") || fail "$1: the consumer failed on prices"
  [[ $out == "$expected" ]] || fail "$1: the consumer read otherwise than expected:"$'\n'"$out"
  "$2" "1/2" >/dev/null || status=$?
  [[ $status -eq 1 ]] || fail "$1: a bare fraction was read as a price"
  # The prefix entry: a field's price read up to its delimiter, the whole text still refused.
  status=0
  out=$("$2" "101 3/32|52=x") || status=$?
  [[ $status -eq 1 ]] || fail "$1: a text with a delimiter after its price was read as a price"
  [[ $out == "hand_written_price $version"$'\n''"101 3/32|52=x": no price; its first 8 bytes are 16175000 units' ]] ||
    fail "$1: the consumer read the field's start otherwise than expected:"$'\n'"$out"
  echo "$1: read as expected"
}

# accepts PREFIX WANTED: whether the installed version file accepts a request for WANTED.
accepts() {
  local script=$scratch/version-request.cmake
  # shellcheck disable=SC2016 # CMake text, expanded by cmake -P
  printf '%s\n' "set(PACKAGE_FIND_VERSION $2)" 'string(REPLACE "." ";" parts "${PACKAGE_FIND_VERSION}.0.0")' \
    'list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)' 'list(GET parts 1 PACKAGE_FIND_VERSION_MINOR)' \
    "include(\"$(find "$1" -name hand_written_price-config-version.cmake)\")" \
    'if(NOT PACKAGE_VERSION_COMPATIBLE)' '  message(FATAL_ERROR "refused")' 'endif()' >"$script"
  cmake -P "$script" >/dev/null 2>&1
}

for shared in OFF ON; do
  build=$scratch/build-shared-$shared
  prefix=$scratch/prefix-shared-$shared
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=$shared \
    -DPRICE_BUILD_TESTS=OFF -DPRICE_BUILD_COMPANION=OFF "$@" >"$scratch/configure-$shared.log"
  cmake --build "$build" --target hand_written_price >"$scratch/build-$shared.log"
  cmake --install "$build" --component hand_written_price --prefix "$scratch/installed" >/dev/null
  mv "$scratch/installed" "$prefix"
  echo "BUILD_SHARED_LIBS=$shared installs:"
  (cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
  # The public header and its version's; the units' own headers stay in the source tree.
  [[ $(cd "$prefix/include" && find . -type f | sort | paste -sd' ') == "./hand_written_price.hpp ./hand_written_price_version.hpp" ]] ||
    fail "BUILD_SHARED_LIBS=$shared: headers other than hand_written_price.hpp and its version's installed"
  if [[ $shared == ON ]]; then library=libhand_written_price.so; else library=libhand_written_price.a; fi
  [[ -n $(find "$prefix" -name "$library") ]] || fail "BUILD_SHARED_LIBS=$shared: no $library installed"

  # The CMake package's version is the header's, and a request for another major one is refused.
  accepts "$prefix" "$major" || fail "the version file refuses version $major"
  accepts "$prefix" "$version" || fail "the version file refuses version $version"
  ! accepts "$prefix" "$((major + 1))" || fail "the version file accepts version $((major + 1))"

  cmake -S "$root/examples/hand_written_consumer" -B "$scratch/cmake-consumer-$shared" "${generator[@]}" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$scratch/cmake-consumer-$shared" >/dev/null
  check "find_package, BUILD_SHARED_LIBS=$shared" "$scratch/cmake-consumer-$shared/hand_written_consumer"

  pc_dir=$(dirname "$(find "$prefix" -name hand_written_price.pc)")
  export PKG_CONFIG_PATH=$pc_dir
  [[ $(pkg-config --modversion hand_written_price) == "$version" ]] ||
    fail "pkg-config says version $(pkg-config --modversion hand_written_price), the header $version"
  flags=$(pkg-config --cflags --libs hand_written_price)
  # shellcheck disable=SC2086 # the flags are words
  "$cxx" -std=c++17 -O2 "$root/examples/hand_written_consumer/main.cpp" $flags -o "$scratch/pkg-config-consumer-$shared"
  libdir=$(pkg-config --variable=libdir hand_written_price)
  LD_LIBRARY_PATH=$libdir check "pkg-config, BUILD_SHARED_LIBS=$shared" "$scratch/pkg-config-consumer-$shared"
  unset PKG_CONFIG_PATH

  # The shared build's consumers load the library; the static build's carry it.
  for consumer in "$scratch/cmake-consumer-$shared/hand_written_consumer" "$scratch/pkg-config-consumer-$shared"; do
    # ldd's output read whole: grep -q would stop reading it, and pipefail take ldd's broken pipe for "no".
    needs=$(LD_LIBRARY_PATH=$libdir ldd "$consumer")
    if [[ $needs == *libhand_written_price* ]]; then loads=ON; else loads=OFF; fi
    [[ $loads == "$shared" ]] || fail "$consumer: BUILD_SHARED_LIBS=$shared, but loads the shared library: $loads"
  done
done
