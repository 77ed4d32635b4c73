#!/usr/bin/env bash
# Builds the core, the platform layer and their tests for Windows with
# MinGW-w64 and runs them under Wine: x86_64 in build-win64, each test in
# wine64; i686 in build-win32, compiled and linked only, since this machine
# kind cannot execute 32-bit programs. Prints how long it all took. Exits
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$SECONDS
scripts/windows-deps.sh
cache=$(scripts/windows-deps.sh --print-cache)
# shellcheck source=wine-session.sh
source scripts/wine-session.sh

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=$root
fi

# Tests are listed when ctest runs, inside the Wine session, not while building.
build() {
    local arch=$1 dir=$2
    shift 2
    MORVELANT_WINDOWS_PREFIXES="$cache/prefix-$arch;$cache/gtest-$arch" \
        cmake -S . -B "$dir" -G Ninja "${launcher[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$arch-w64-mingw32.cmake" \
        -DMORVELANT_BUILD_WINDOW=OFF -DMORVELANT_BUILD_BENCH=OFF \
        -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST "$@" >/dev/null
    cmake --build "$dir" --parallel 2
}

build x86_64 build-win64 -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE64"
trap wine_session_end EXIT
wine_session_start
ctest --test-dir build-win64 --output-on-failure -j "$(nproc)" --timeout 120
wine_session_end
trap - EXIT

build i686 build-win32

echo "Windows build and tests took $((SECONDS - started)) s"
