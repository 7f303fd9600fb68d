#!/usr/bin/env bash
# Builds the program and starts it in the current working directory, where it
# keeps its cat register ("MICI.DBF" and "MICI.NTX").
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target felimetro
cd "$here"
exec "$OLDPWD/build/app/felimetro"
