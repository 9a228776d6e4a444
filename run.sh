#!/usr/bin/env bash
# Builds the program (release) and starts it; any arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRELM_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target BrelmTools
exec "$build/App/BrelmTools" "$@"
