#!/usr/bin/env bash
# Checks that every C++ source and header the repository tracks is laid out
# as the root .clang-format says; lists the files that are not.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
mapfile -t files < <(git ls-files '*.cpp' '*.h')
bad=()
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if [ ${#bad[@]} -ne 0 ]; then
  echo "Not formatted (run clang-format -i on them):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "All ${#files[@]} C++ files are formatted."
