#!/usr/bin/env bash
# Builds the core, the platform layer and their tests for Windows with
# MinGW-w64 and runs them under Wine, each test in a Wine process of its own:
# x86_64 in build-win64 under wine64 in a 64-bit prefix, i686 in build-win32
# under the 32-bit Wine in a 32-bit prefix, on a machine that executes
# 32-bit code (scripts/wine-session.sh). Prints how long it all took.
# Exits non-zero on any failure.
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

# arch, build folder, Wine prefix architecture. Records a failed architecture.
failed=()
run() {
    local arch=$1 dir=$2 wine_arch=$3 step=$SECONDS
    build "$arch" "$dir" -DCMAKE_CROSSCOMPILING_EMULATOR="$(wine_loader "$wine_arch")"
    if ! wine_runs "$wine_arch"; then
        echo "$arch: built in $((SECONDS - step)) s"
        return
    fi
    trap wine_session_end EXIT
    if ! wine_session_start "$wine_arch" ||
        ! ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 120; then
        failed+=("$arch")
    fi
    wine_session_end
    trap - EXIT
    echo "$arch: built and tested in $((SECONDS - step)) s"
}

run x86_64 build-win64 win64
run i686 build-win32 win32

echo "Windows build and tests took $((SECONDS - started)) s"
if [ ${#failed[@]} -gt 0 ]; then
    echo "Windows tests failed for: ${failed[*]}" >&2
    exit 1
fi
