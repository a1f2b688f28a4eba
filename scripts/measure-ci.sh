#!/usr/bin/env bash
# Times continuous integration on a small machine: .ci/run in a fresh clone of the committed
# HEAD (build/ci-measure, the fetched headers fetched anew), pinned to CPUS (default 0,1: two
# cores), as root for the packages the stages install. Its times go to docs/results/ci_times.json
# and the table of docs/maintainers.md. Refuses a tree with uncommitted changes: the clone would
# not hold them. Other work on the same cores lengthens every step, so each time is a bound from
# above. Takes about half an hour on two cores.
# Usage: scripts/measure-ci.sh [CPUS]
set -euo pipefail
cd "$(dirname "$0")/.."

cpus="${1:-0,1}"
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
  echo "measure-ci: uncommitted changes; commit them first, the clone holds only what is committed" >&2
  exit 1
fi
clone=build/ci-measure
rm -rf "$clone"
git clone -q --no-hardlinks . "$clone"
git -C "$clone" checkout -q --detach "$(git rev-parse HEAD)"
echo "measure-ci: .ci/run on CPUs $cpus in $clone (log: $clone.log)"
(cd "$clone" && taskset -c "$cpus" bash .ci/run) >"$clone.log" 2>&1 || {
  tail -n 40 "$clone.log" >&2
  exit 1
}
cp "$clone/build/ci_times.json" docs/results/ci_times.json
grep -A 20 '^== every step' "$clone.log"
python3 -m tools.documents.write_documents
