#!/usr/bin/env bash
# Whole set-up on a fresh Debian 12 machine, then build and run every test,
# under a French and a neutral locale.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/bootstrap.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
for locale in fr_FR.UTF-8 C.UTF-8; do
  echo "== tests under LC_ALL=$locale"
  LC_ALL=$locale LANG=$locale ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300
done

echo "== soak, bounded"
bash tools/soak.sh -d 212
