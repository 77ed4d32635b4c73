#!/usr/bin/env bash
# Builds everything and runs every test; exits non-zero on any failure. The
# back ends' tests start real desktops, so their packages come first, with
# the tests' own (scripts/lab-deps.sh, through scripts/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/lab-deps.sh
# A build folder that scripts/run.sh made before the tests' packages were
# here has the tests and the benchmarks off.
scripts/build.sh -DMORVELANT_BUILD_TESTS=ON -DMORVELANT_BUILD_BENCH=ON
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 300
