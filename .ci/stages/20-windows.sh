#!/usr/bin/env bash
# The Windows build: cross-compiled with MinGW-w64, then every test and the benchmark itself run
# under wine. Installs its own packages, so it works on a fresh Debian 12 as root.
set -euo pipefail
cd "$(dirname "$0")/../.."

# The posix thread model is needed for std::mutex. The g++-mingw-w64-x86-64 metapackage would
# switch the default compiler to the win32 model, so only the posix compiler is installed and it
# is called by name in the toolchain file. Without --no-install-recommends wine pulls in about a
# hundred desktop packages. GoogleTest is built from Debian's sources for the target.
scripts/install-dependencies.sh g++-mingw-w64-x86-64-posix wine64 wine googletest

build_dir="${WINDOWS_BUILD_DIR:-build/windows-cross}"
cmake --preset windows-cross -B "$build_dir" >/dev/null
cmake --build "$build_dir"

# Wine needs no display. Its server is started before anything runs: otherwise wine's background
# processes inherit CTest's output pipe, every test waits for them, and CTest can hang for good.
# The prefix folder must exist before `wineserver -p`.
WINEPREFIX="$(cd "$build_dir" && pwd)/wine-prefix"
export WINEPREFIX WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
wine wineboot --init </dev/null >/dev/null 2>&1

# A hung wine would otherwise hold each test for CTest's default 25 minutes. The slowest tests
# take over a minute under wine, hence the margin.
ctest --test-dir "$build_dir" -j "$(nproc)" --output-on-failure --timeout 600 </dev/null

# The real program once more, outside CTest, so the log shows a Windows report. Wine writes CRLF.
report="$build_dir/windows-report.txt"
status=0
timeout 300 wine "$build_dir/src/driver/price_benchmark.exe" </dev/null >"$report" || status=$?
cat "$report"
if ((status != 0)); then
  echo "price_benchmark.exe exited with $status" >&2
  exit 1
fi

seconds='[0-9]+(\.[0-9]+)?(e[-+][0-9]+)?'
expected=(
  '^Loop count:  10000000$'
  '^Parsing:  42\.5$'
  "^xpressive:  ${seconds}\$"
  "^spirit-quick\\(static\\):  ${seconds}\$"
  "^spirit-quick_new\\(threadsafe\\):  ${seconds}\$"
  "^spirit-grammar\\(threadsafe/reusable\\):  ${seconds}\$"
)
mapfile -t lines <"$report"
# A last byte other than a newline would be a line cut short.
if ((${#lines[@]} != ${#expected[@]})) || [[ -n "$(tail -c 1 "$report")" ]]; then
  echo "expected ${#expected[@]} lines, each ended by a newline; got ${#lines[@]}" >&2
  exit 1
fi
for index in "${!expected[@]}"; do
  line="${lines[index]%$'\r'}"
  if ! [[ "$line" =~ ${expected[index]} ]]; then
    echo "line $((index + 1)) is \"$line\", expected ${expected[index]}" >&2
    exit 1
  fi
done
echo "Windows report: ${#lines[@]} lines as expected, exit code 0"
