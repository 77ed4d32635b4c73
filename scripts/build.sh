#!/usr/bin/env bash
# Installs what building and running the program need when it is missing,
# then configures and builds in build/. Arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/run-deps.sh
cmake -S . -B build -G Ninja "$@"
cmake --build build
