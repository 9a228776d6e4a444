#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (folder build-fuzz/), all of them or those named:
#   fuzz/build.sh [TARGET...]
# Only the targets and the libraries they read with are built. BRELM_FUZZ_JOBS sets the
# parallel jobs (4 when unset).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${brelm_fuzz_packages[@]}"

build=build-fuzz
cxx=$(command -v clang++ || command -v clang++-14)
cc=$(command -v clang || command -v clang-14)
# CI holds the project's code to no compiler warnings (clang's as well as gcc's).
werror=$([ "${CI:-}" = true ] && echo ON || echo OFF)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRELM_FUZZ=ON -DBRELM_TESTS=OFF \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" -DBRELM_WERROR="$werror" >/dev/null
targets=(AllFuzzTargets)
if [ $# -gt 0 ]; then
  targets=("${@/%/Fuzz}")
fi
cmake --build "$build" -j "${BRELM_FUZZ_JOBS:-4}" --target "${targets[@]}"
