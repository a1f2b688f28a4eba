#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 (run as root). Packages that are
# already present are left as they are.
set -euo pipefail

packages=(cmake ninja-build g++ libboost1.81-dev libgtest-dev libbenchmark-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
