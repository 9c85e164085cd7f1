#!/usr/bin/env bash
# The house layout (.clang-format) over every C++ file of src, tests, tools,
# bench and fuzz. Lists the files that drift; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format > /dev/null || { echo "check-format: clang-format is missing (scripts/install-deps.sh installs it)"; exit 1; }
mapfile -d '' files < <(find src tests tools bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
# One run over all files; each drift is reported as "FILE:LINE:COL: error: ...".
if report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  echo "check-format: ${#files[@]} files follow .clang-format"
  exit 0
fi
echo "check-format: files drift from .clang-format (clang-format -i FILE mends one):"
grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<< "$report" | cut -d: -f1 | sort -u | sed 's/^/  /'
grep -q ': error' <<< "$report" || echo "$report"
exit 1
