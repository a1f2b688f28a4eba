# The opening and closing steps of every measuring script, sourced by them (not run on its own).
#
#   measure_open RESULTS... -- PACKAGES... -- TARGETS...
#       installs what the measuring needs besides the build's own packages, configures and builds
#       TARGETS of the Release build, then sets $commit to the commit measured: refused when what
#       the RESULTS record (the units of their programs, their scripts, the CMake files) has
#       uncommitted changes, unless PRICE_MEASURE_UNCOMMITTED=1, which marks the results as such.
#   measure_load before|after
#       prints the load average, beside the run it brackets.
#   measure_close RESULTS...
#       writes $commit and the provenance record of the build into each results file
#       (tools/measure/results_provenance.py), then rewrites the documents' blocks from them.
# Every step runs from the repository's root.

cd "$(dirname "${BASH_SOURCE[0]}")/.."

measure_open() {
  local results=() packages=() targets=() part=0
  for argument in "$@"; do
    if [[ $argument == -- ]]; then
      part=$((part + 1))
    elif ((part == 0)); then
      results+=("$argument")
    elif ((part == 1)); then
      packages+=("$argument")
    else
      targets+=("$argument")
    fi
  done
  scripts/install-dependencies.sh "${packages[@]}"
  cmake --preset release >/dev/null
  if ((${#targets[@]})); then
    cmake --build --preset release --target "${targets[@]}" >/dev/null
  fi
  commit=$(python3 -m tools.measure.results_provenance commit "${results[@]}")
}

measure_load() {
  echo "load $1 the run: $(uptime)"
}

measure_close() {
  python3 -m tools.measure.results_provenance stamp "$commit" "$@"
  python3 -m tools.documents.write_documents
}
