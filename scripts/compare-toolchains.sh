#!/usr/bin/env bash
# Builds the benchmark with g++ -O2, g++ -O3 (the Release build), clang -O2, clang -O3 and MinGW-w64
# (the .exe runs under wine), runs each report five times, counts each entry's instructions per
# call with callgrind (natively built programs only), and writes docs/results/toolchains.json,
# naming the commit of the code it measured, and from it docs/toolchains.md. Refuses to measure
# code with uncommitted changes. Installs what is missing, as the CI stages do. Takes about ten
# minutes; the timings are worth more on a quiet machine. Usage: scripts/compare-toolchains.sh
set -euo pipefail
. "$(dirname "$0")/measure-steps.sh"

results=docs/results/toolchains.json
# The Release build of the same programs is what the results record as their code.
measure_open "$results" -- clang g++-mingw-w64-x86-64-posix wine64 wine googletest -- \
  price_benchmark call_cost_check short_benchmark_run

root=build/toolchains
runs=5
toolchains=(gcc-O2 gcc-O3 clang-O2 clang-O3 mingw-O3)
declare -A label=(
  [gcc-O2]="g++ -O2" [gcc-O3]="g++ -O3 (Release)" [clang-O2]="clang -O2" [clang-O3]="clang -O3"
  [mingw-O3]="MinGW-w64 g++ -O3, wine"
)

# Native builds: the Release configuration with only the optimisation level changed. The tests
# are configured for the callgrind figures target; only the programs are built.
build_native() {
  local name=$1 compiler=$2 level=$3
  cmake -S . -B "$root/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_CXX_FLAGS_RELEASE="$level -DNDEBUG" -DPRICE_BUILD_COMPANION=OFF >/dev/null
  cmake --build "$root/$name" --target price_benchmark call_cost_check short_benchmark_run
}
build_native gcc-O2 g++ -O2
build_native gcc-O3 g++ -O3
build_native clang-O2 clang++ -O2
build_native clang-O3 clang++ -O3
cmake -S . -B "$root/mingw-O3" -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DPRICE_BUILD_TESTS=OFF -DPRICE_BUILD_COMPANION=OFF >/dev/null
cmake --build "$root/mingw-O3" --target price_benchmark

# Instruction counts do not depend on the load, so they are taken before the timed runs.
for name in "${toolchains[@]:0:4}"; do
  cmake --build "$root/$name" --target call_cost_figures >"$root/$name/call_cost_figures.log"
done

# Wine as in the Windows CI stage: its server started first, no display needed.
WINEPREFIX="$(cd "$root/mingw-O3" && pwd)/wine-prefix"
export WINEPREFIX WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
wine wineboot --init </dev/null >/dev/null 2>&1

report() {
  local name=$1
  if [[ $name == mingw-* ]]; then
    wine "$root/$name/src/driver/price_benchmark.exe" </dev/null | tr -d '\r'
  else
    "$root/$name/src/driver/price_benchmark" </dev/null
  fi
}

# Round by round, each toolchain once a round, so that a change in the machine's load falls on
# all of them alike. Every report line becomes "toolchain run label seconds".
mkdir -p "$root/reports"
seconds="$root/seconds.tsv"
: >"$seconds"
loads=("$(cut -d' ' -f1 /proc/loadavg)")
started=$(date -u '+%Y-%m-%d %H:%M UTC')
for run in $(seq "$runs"); do
  for name in "${toolchains[@]}"; do
    echo "== run $run of $runs: ${label[$name]}"
    report "$name" | tee "$root/reports/$name-$run.txt"
    awk -v name="$name" -v run="$run" -F':  ' 'NR > 2 { print name "\t" run "\t" $1 "\t" $2 }' \
      "$root/reports/$name-$run.txt" >>"$seconds"
    loads+=("$(cut -d' ' -f1 /proc/loadavg)")
  done
done
loop_count=$(awk -F':  ' 'NR == 1 { print $2 }' "$root/reports/gcc-O3-1.txt")

# Instructions per call by toolchain and entry, keyed like the report's labels.
instructions="$root/instructions.tsv"
: >"$instructions"
for name in "${toolchains[@]:0:4}"; do
  awk -v name="$name" -F'\t' 'NR > 1 { print name "\t" $1 "\t" $4 }' "$root/$name/tests/driver/call_costs/call_costs.tsv" \
    >>"$instructions"
done

boost_version=$(sed -n 's/^#define BOOST_LIB_VERSION "\(.*\)"/\1/p' /usr/include/boost/version.hpp | tr _ .)
load_range=$(printf '%s\n' "${loads[@]}" | sort -n | awk 'NR == 1 { low = $1 } { high = $1 } END { print low "\t" high }')
machine="$root/machine.tsv"
{
  printf 'toolchains\t%s\n' "${toolchains[*]}"
  printf 'labels'; for name in "${toolchains[@]}"; do printf '\t%s' "${label[$name]}"; done; printf '\n'
  printf 'runs\t%s\nloop_count\t%s\nstarted\t%s\n' "$runs" "$loop_count" "$started"
  printf 'machine\t%s at %s%s, %s logical processors, %s of memory\n' "$(lscpu | sed -n 's/^Model name: *//p')" \
    "$(awk -F': ' '/^cpu MHz/ { printf "%.2f GHz", $2 / 1000; exit }' /proc/cpuinfo)" \
    "$(lscpu | sed -n 's/^Hypervisor vendor: *\(.*\)/, a virtual machine (\1)/p')" "$(nproc)" \
    "$(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)"
  # shellcheck source=/dev/null
  printf 'system\t%s, Linux %s\n' "$(. /etc/os-release && echo "$PRETTY_NAME")" "$(uname -r)"
  printf 'load_low\t%s\nload_high\t%s\n' "${load_range%%$'\t'*}" "${load_range##*$'\t'}"
  printf 'gxx\t%s\nclang\t%s\nmingw\t%s\n' "$(g++ --version | head -n 1)" "$(clang++ --version | head -n 1)" \
    "$(x86_64-w64-mingw32-g++-posix --version | head -n 1)"
  printf 'boost\t%s\nlibc\t%s\nvalgrind\t%s\nwine\t%s\n' "$boost_version" "$(ldd --version | head -n 1)" \
    "$(valgrind --version)" "$(wine --version)"
} >"$machine"
python3 -m tools.measure.toolchain_results "$seconds" "$instructions" "$machine" >"$results"
measure_close "$results"
