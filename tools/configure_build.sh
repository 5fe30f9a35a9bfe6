#!/usr/bin/env bash
# Configures build/, the one build folder of the demo, the tests and the
# soak, with the one set of flags they share, so that what one of them built
# is not built again by another: RelWithDebInfo, the tests, benchmarks and
# fuzz target configured, warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DDORVANEL_WERROR=ON
