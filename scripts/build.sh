#!/usr/bin/env bash
# Installs what is missing, then configures and builds in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja
cmake --build build
