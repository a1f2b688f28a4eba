#!/usr/bin/env bash
# Runs the exactness program given on the command line (with its emulator, if any) into the
# committed results file, naming the commit of the measured code, then rewrites the documents.
# Refuses when that code has uncommitted changes. Called by the target update_exactness_page.
set -euo pipefail
cd "$(dirname "$0")/../.."
results=docs/results/exactness.json
commit=$(tools/measure/results_provenance.py commit "$results")
"$@" --results "$results" --code-commit "$commit"
# The provenance record, from the build that the target has just brought up to date.
tools/measure/results_provenance.py stamp "$commit" "$results"
tools/documents/write_documents.py
