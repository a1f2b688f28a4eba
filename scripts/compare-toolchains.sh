#!/usr/bin/env bash
# Builds the benchmark with g++ -O2, g++ -O3 (the Release build), clang -O2, clang -O3 and MinGW-w64
# (the .exe runs under wine), runs each report five times, counts each entry's instructions per
# call with callgrind (natively built programs only), and writes docs/toolchains.md. Installs what
# is missing, as the CI stages do. Takes about ten minutes; the timings are worth more on a quiet
# machine. Usage: scripts/compare-toolchains.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh clang g++-mingw-w64-x86-64-posix wine64 wine googletest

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
load_range=$(printf '%s\n' "${loads[@]}" | sort -n | awk 'NR == 1 { low = $1 } { high = $1 } END { print low " to " high }')
page=docs/toolchains.md
{
  cat <<EOF
# The report on each toolchain

The same code built five ways, each report run $runs times, round by round, so that a change in
the machine's load falls on every toolchain alike. Written by \`scripts/compare-toolchains.sh\`
(one command, about ten minutes; it installs clang, MinGW-w64 and wine when they are missing).

- Seconds are for $loop_count calls, as the report prints them: the median of the $runs runs and
  their range.
- "× fastest" is the loop's time over the fastest loop's time in the same run, the median of the
  $runs runs.
- Instructions per call are callgrind's count for one call of the entry, callees included, from the
  call-cost check (\`tests/driver/call_costs\`). They do not move with the load; they are not
  counted for the .exe under wine.

| Toolchain | Loop | Median s | Min – max s | ns per call | Instructions per call | × fastest |
|---|---|---:|---:|---:|---:|---:|
EOF
  awk -F'\t' -v loop_count="$loop_count" -v order="${toolchains[*]}" \
    -v labels="$(for name in "${toolchains[@]}"; do printf '%s\t' "${label[$name]}"; done)" '
    function sort_values(values, count,   i, j, value) {
      for (i = 2; i <= count; ++i) {
        value = values[i]
        for (j = i - 1; j >= 1 && values[j] > value; --j) values[j + 1] = values[j]
        values[j + 1] = value
      }
    }
    function grouped(number) {
      return number >= 1000 ? sprintf("%d,%03d", int(number / 1000), number % 1000) : number
    }
    function entry_of(loop) {
      if (loop == "xpressive") return "parse_xpressive"
      if (loop ~ /^spirit-quick\(/) return "parse_spirit_quick"
      if (loop ~ /^spirit-quick_new/) return "parse_spirit_quick_new"
      return "parse_spirit_grammar"
    }
    FILENAME == ARGV[1] { instructions[$1, $2] = $3; next }
    {
      key = $1 SUBSEP $3
      if (!(key in count)) { loops[$1, ++loop_total[$1]] = $3 }
      seconds[key, ++count[key]] = $4
      run_key = $1 SUBSEP $2
      if (!(run_key in fastest) || $4 < fastest[run_key]) fastest[run_key] = $4
      run_seconds[$1, $2, $3] = $4
      runs[$1] = ($2 > runs[$1]) ? $2 : runs[$1]
    }
    END {
      toolchain_total = split(order, toolchains, " ")
      split(labels, names, "\t")
      for (t = 1; t <= toolchain_total; ++t) {
        toolchain = toolchains[t]
        for (l = 1; l <= loop_total[toolchain]; ++l) {
          loop = loops[toolchain, l]
          n = count[toolchain, loop]
          for (i = 1; i <= n; ++i) values[i] = seconds[toolchain, loop, i]
          for (r = 1; r <= runs[toolchain]; ++r) ratios[r] = run_seconds[toolchain, r, loop] / fastest[toolchain, r]
          sort_values(values, n)
          sort_values(ratios, runs[toolchain])
          median = values[int((n + 1) / 2)]
          ratio = ratios[int((runs[toolchain] + 1) / 2)]
          ns = median * 1e9 / loop_count
          instr = ((toolchain, entry_of(loop)) in instructions) ? grouped(instructions[toolchain, entry_of(loop)]) : "–"
          printf "| %s | `%s` | %.3f | %.3f – %.3f | %s | %s | %.2f |\n", (l == 1 ? names[t] : ""), loop, median,
            values[1], values[n], (ns >= 100 ? grouped(int(ns + 0.5)) : sprintf("%.1f", ns)), instr, ratio
        }
      }
    }' "$instructions" "$seconds"
  cat <<EOF

## Machine and versions

- Run: $started.
- Machine: $(lscpu | sed -n 's/^Model name: *//p') at $(awk -F': ' '/^cpu MHz/ { printf "%.2f GHz", $2 / 1000; exit }' /proc/cpuinfo)$(
    lscpu | sed -n 's/^Hypervisor vendor: *\(.*\)/, a virtual machine (\1)/p'), $(nproc) logical processors, $(
    awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo) of memory;
  $(. /etc/os-release && echo "$PRETTY_NAME"), Linux $(uname -r).
- Load: the one-minute load average, read before the first report and after each one, went from
  $load_range. Other programs were running, so the seconds carry their noise; the instruction
  counts do not.
- Compilers: $(g++ --version | head -n 1); $(clang++ --version | head -n 1);
  $(x86_64-w64-mingw32-g++-posix --version | head -n 1). Boost $boost_version,
  $(ldd --version | head -n 1), $(valgrind --version), $(wine --version).
- Flags: the native builds are Release builds with \`CMAKE_CXX_FLAGS_RELEASE\` set to the level
  shown and \`-DNDEBUG\`; the project adds \`-ffp-contract=off\` and its warnings to all five. The
  .exe is linked statically; under wine its counter runs at 10,000,000 counts per second.
EOF
} >"$page"
echo "Wrote $page"
