#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs one for a while:
#   fuzz/run.sh TARGET SECONDS [libFuzzer options...]
# TARGET is one of SiteReader RecordImport FrameReceiver LogFilter RangeText RecordLines EditSequence.
# New inputs go to build-fuzz/corpus/TARGET (the kept seeds in fuzz/corpus/TARGET are read,
# never written); a failing input is written to build-fuzz/ as crash-*, leak-* or timeout-*:
# keep it in fuzz/regressions/TARGET once the fault is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
bash fuzz/build.sh "$target"
build=build-fuzz

export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
# The programs carry one more of their own, whatever starts them
# (tests/common/SanitizerDefaults.cpp).
export ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# An edit sequence reads the site back after each of its steps: a long one on a grown site
# takes seconds, more while other work shares the machine.
timeout=10
if [ "$target" = EditSequence ]; then
  timeout=60
fi
mkdir -p "$build/corpus/$target"
cd "$build"
exec "./fuzz/${target}Fuzz" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=4096 -print_final_stats=1 \
  "$@" "corpus/$target" "../fuzz/corpus/$target"
