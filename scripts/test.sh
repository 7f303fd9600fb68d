#!/usr/bin/env bash
# Builds the program and its tests, runs the suite, then builds and runs the
# same suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

echo "== build and test =="
run_suite build
echo "== build and test under ASan and UBSan =="
run_suite build-asan -DFELIMETRO_SANITIZE=ON -DFELIMETRO_BENCH=OFF
