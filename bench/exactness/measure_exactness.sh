#!/usr/bin/env bash
# Runs the exactness program given on the command line (with its emulator, if any) into the
# committed results file, naming the commit of the measured code, then rewrites the documents.
# Refuses when that code has uncommitted changes. Called by the target update_exactness_page.
set -euo pipefail
cd "$(dirname "$0")/../.."
results=docs/results/exactness.json
commit=$(python3 -m tools.measure.results_provenance commit "$results")
"$@" --results "$results" --code-commit "$commit"
# The provenance record, from the build that the target has just brought up to date.
python3 -m tools.measure.results_provenance stamp "$commit" "$results"
python3 -m tools.documents.write_documents
