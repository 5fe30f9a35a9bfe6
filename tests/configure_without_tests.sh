#!/usr/bin/env bash
# A package build: configured with BUILD_TESTING=OFF, the project asks for
# none of the test libraries and defines none of the tests', benchmarks' or
# fuzz target's programs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT

if ! cmake -S . -B "$build" -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON \
  >"$build/configure.log" 2>&1; then
  cat "$build/configure.log"
  echo "the project does not configure without the test libraries" >&2
  exit 1
fi
if grep -E '_tests$|_bench$|^frame_cost$|_fuzz$' <(cmake --build "$build" --target help | sed 's/^\.\.\. //'); then
  echo "these programs of the tests are still defined" >&2
  exit 1
fi
