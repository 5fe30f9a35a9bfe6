#!/usr/bin/env bash
# Builds the programs and starts Dorvanel.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/bootstrap.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target Dorvanel

if [ -n "${DISPLAY:-}" ]; then
  exec build/acquisition/Dorvanel "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" build/acquisition/Dorvanel "$@"
