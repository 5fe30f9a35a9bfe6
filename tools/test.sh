#!/usr/bin/env bash
# Whole set-up on a fresh Debian 12 machine, then build and run every test,
# under a French and a neutral locale. Builds and tests with
# $CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set, else with every core.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
bash tools/bootstrap.sh
bash tools/configure_build.sh
cmake --build build -j"$jobs"

export QT_QPA_PLATFORM=offscreen
for locale in fr_FR.UTF-8 C.UTF-8; do
  echo "== tests under LC_ALL=$locale"
  LC_ALL=$locale LANG=$locale ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300
done

echo "== soak, bounded"
bash tools/soak.sh -d 212
