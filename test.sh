#!/usr/bin/env bash
# Builds every test (and the benchmarks, so they keep compiling) with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the tests.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages

build=build-test
jobs=$(nproc)
# A file includes headers of its own library and the layers below it only.
python3 scripts/check-layers.py

# CI holds the project's code to no compiler warnings.
werror=$([ "${CI:-}" = true ] && echo ON || echo OFF)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRELM_SANITIZE=ON -DBRELM_TESTS=ON -DBRELM_BENCH=ON \
  -DBRELM_WERROR="$werror"
cmake --build "$build" -j "$jobs"
# CI also builds the libFuzzer targets with clang (without running them), so that the fuzz
# build keeps working; fuzz/run.sh runs them.
if [ "${CI:-}" = true ]; then
  BRELM_FUZZ_JOBS="$jobs" bash fuzz/build.sh
fi

# Qt and fontconfig keep process-lifetime caches that they never free; the suppressions
# name only those libraries, so leaks in our own code are still reported.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
# The programs carry one more of their own, whatever starts them
# (tests/common/SanitizerDefaults.cpp).
export ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 300
