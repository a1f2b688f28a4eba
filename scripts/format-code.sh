#!/usr/bin/env bash
# Formats every tracked C++ file of the repository with its .clang-format, in place; with --check,
# changes nothing and fails naming each file that differs (the test command's clang_format test).
# clang-format 14 (Debian 12's; scripts/install-dependencies.sh installs it), or the one CLANG_FORMAT
# names: another version formats some constructs otherwise. Exit status 77 when clang-format or git
# is missing, or the source is no git checkout: nothing was checked.
# Usage: scripts/format-code.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
case "${1:-}" in
  --check) check=true ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

format="${CLANG_FORMAT:-}"
if [[ -z $format ]]; then
  for name in clang-format-14 clang-format; do
    if command -v "$name" >/dev/null; then
      format=$name
      break
    fi
  done
fi
if [[ -z $format ]] || ! command -v "$format" >/dev/null; then
  echo "format-code: no clang-format (Debian: clang-format-14); nothing checked"
  exit 77
fi
if ! command -v git >/dev/null || ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "format-code: not a git checkout, so no list of tracked files; nothing checked"
  exit 77
fi

mapfile -t files < <(git ls-files -- '*.cpp' '*.hpp' '*.h' '*.cc')
if $check; then
  differing=()
  for file in "${files[@]}"; do
    "$format" --style=file --dry-run -Werror "$file" >/dev/null 2>&1 || differing+=("$file")
  done
  if ((${#differing[@]})); then
    printf 'format-code: differs from .clang-format: %s\n' "${differing[@]}"
    echo "format-code: ${#differing[@]} of ${#files[@]} C++ files differ; scripts/format-code.sh formats them"
    exit 1
  fi
  echo "format-code: ${#files[@]} C++ files as .clang-format has them ($("$format" --version))"
else
  "$format" --style=file -i "${files[@]}"
  echo "format-code: ${#files[@]} C++ files formatted ($("$format" --version))"
fi
