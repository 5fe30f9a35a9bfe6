#!/usr/bin/env bash
# Builds the whole project and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/ (-DDORVANEL_SANITIZE=ON), then
# runs every test there under a French and a neutral locale (both, whatever
# the first finds), and fails when a test failed. A sanitizer report fails
# its test: memory errors and leaks abort the process, and so does undefined
# behaviour (-fno-sanitize-recover). Only leaks of the system's libraries
# are suppressed (tools/sanitize_leaks.supp). Builds and tests with
# $CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set, else with every core.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
bash tools/bootstrap.sh
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DDORVANEL_WERROR=ON -DDORVANEL_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitize_leaks.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
status=0
for locale in fr_FR.UTF-8 C.UTF-8; do
  echo "== sanitized tests under LC_ALL=$locale"
  LC_ALL=$locale LANG=$locale ctest --test-dir build-sanitize --output-on-failure -j"$jobs" \
    --timeout 600 || status=1
done
exit $status
