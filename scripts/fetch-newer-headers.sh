#!/usr/bin/env bash
# Fetches the headers of Boost 1.88 (Boost.Parser) and CTRE, which Debian packages from Debian 13
# on, into a folder of the build, for a Debian 12 machine: apt downloads the two packages from
# Debian 13 with a source list, package lists and cache of its own (the system's sources and its
# installed packages untouched), its signature checked with Debian 13's key from the system's
# debian-archive-keyring, and dpkg-deb unpacks their files there. Nothing is installed.
# On Debian 13 the system's packages serve and nothing is fetched. Each package is unpacked into a
# folder of its own, named below and nowhere else: the companion's CMakeLists.txt looks in every
# FOLDER/*/usr/include (FOLDER default: build/third_party of the source tree) for what the system
# lacks.
# Usage: scripts/fetch-newer-headers.sh [FOLDER]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$root/build/third_party}"
keyring=/usr/share/keyrings/debian-archive-trixie-stable.gpg
# The packages, the folder each is unpacked into, and the header that says each is there, on the
# system or in its folder.
packages=(libboost1.88-dev libctre-dev)
folders=(boost-1.88 ctre-3.9)
headers=(boost/parser/parser.hpp ctre.hpp)

if [[ -f /usr/include/${headers[0]} && -f /usr/include/${headers[1]} ]]; then
  echo "fetch-newer-headers: the system has Boost.Parser and CTRE, nothing to fetch"
  exit 0
fi
wanted=()
for i in "${!packages[@]}"; do
  [[ -f "$folder/${folders[$i]}/usr/include/${headers[$i]}" ]] || wanted+=("$i")
done
if ((${#wanted[@]} == 0)); then
  echo "fetch-newer-headers: $folder has them already"
  exit 0
fi
if [[ ! -f "$keyring" ]]; then
  echo "fetch-newer-headers: $keyring missing (debian-archive-keyring): Debian 13's packages cannot be checked" >&2
  exit 1
fi

apt_dir="$folder/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$apt_dir/debs"
echo "deb [signed-by=$keyring] http://deb.debian.org/debian trixie main" >"$apt_dir/sources.list"
# Only this folder's lists and cache; an empty dpkg status, so that what the system has installed
# plays no part in what is downloaded.
options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Dir::State::status=/dev/null"
  -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
apt-get "${options[@]}" -qq update
for i in "${wanted[@]}"; do
  (cd "$apt_dir/debs" && apt-get "${options[@]}" -qq download "${packages[$i]}")
  deb=("$apt_dir/debs/${packages[$i]}"_*.deb)
  rm -rf "${folder:?}/${folders[$i]}"
  dpkg-deb -x "${deb[0]}" "$folder/${folders[$i]}"
  echo "fetch-newer-headers: ${packages[$i]} unpacked into $folder/${folders[$i]}"
done
