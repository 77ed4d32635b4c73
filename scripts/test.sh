#!/usr/bin/env bash
# Builds everything and runs every test; exits non-zero on any failure. The
# back ends' tests start real desktops, so their packages come first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/lab-deps.sh
scripts/build.sh
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 300
