#!/usr/bin/env bash
# Builds the program (release) and starts it; any arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRELM_TESTS=OFF
if ! cmake --build "$build" --target help | grep -q '^BrelmTools:'; then
  # The libraries exist before the main window does: build them and say so.
  cmake --build "$build" -j "$(nproc)"
  echo "Built the libraries; the BrelmTools program itself does not exist yet."
  exit 0
fi
cmake --build "$build" -j "$(nproc)" --target BrelmTools
exec "$build/App/BrelmTools" "$@"
