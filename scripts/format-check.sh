#!/usr/bin/env bash
# Checks that every C++ source and header the repository tracks is laid out
# as the root .clang-format says, and that none includes a header by a path
# that climbs out of its folder ("../"): the include roots already refuse a
# header of a layer the library does not link, and a relative climb would
# walk around them. Lists the files that fail either check.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
mapfile -t files < <(git ls-files '*.cpp' '*.h')
status=0

bad=()
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if [ ${#bad[@]} -ne 0 ]; then
  echo "Not formatted (run clang-format -i on them):"
  printf '  %s\n' "${bad[@]}"
  status=1
fi

# An include of "../x.h" or "..\x.h" (or <../x.h>), with any spacing around the "#".
climbing=()
if [ ${#files[@]} -ne 0 ]; then
  mapfile -t climbing < <(grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]\.\.[/\\]' \
    -- "${files[@]}" || true)
fi
if [ ${#climbing[@]} -ne 0 ]; then
  echo "Relative includes that climb out of their folder (include from the layer's root instead):"
  printf '  %s\n' "${climbing[@]}"
  status=1
fi

if [ $status -eq 0 ]; then
  echo "All ${#files[@]} C++ files are formatted, and none includes a header through \"../\"."
fi
exit $status
