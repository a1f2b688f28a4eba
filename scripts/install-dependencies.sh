#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 (run as root), and any further packages
# named as arguments (the CI stages name their own). Packages already present are left as they are.
# Usage: scripts/install-dependencies.sh [package...]
set -euo pipefail

# The companion benchmark compares further libraries (Boost.Regex, PCRE2, RE2, fast_float), found
# with pkg-config where they have no CMake files, and has rows that it skips without their
# library (PEGTL, double-conversion); valgrind's callgrind counts its instructions.
# Python 3 checks the documents against the committed results; matplotlib draws the companion's
# charts (tools/charts), which its measuring scripts redraw; clang-format 14 checks the C++ files
# against .clang-format (scripts/format-code.sh).
packages=(cmake ninja-build g++ clang-format-14 libboost1.81-dev libgtest-dev libbenchmark-dev
  libboost-regex1.81-dev libpcre2-dev libre2-dev libfast-float-dev pkgconf valgrind python3 patch
  python3-matplotlib tao-pegtl-dev libdouble-conversion-dev "$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  # Waits for a package manager that is already at work instead of failing.
  apt-get update -qq -o DPkg::Lock::Timeout=600
  apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}" </dev/null
fi

# Boost.Parser (Boost 1.88) and CTRE, header-only, packaged from Debian 13 on: on Debian 12 their
# headers are fetched from Debian 13 into build/third_party, nothing installed (the script says how).
# Without them the build leaves their rows out, and says so.
"$(dirname "$0")/fetch-newer-headers.sh" ||
  echo "install-dependencies: Boost.Parser and CTRE not fetched; the companion is built without their rows" >&2
