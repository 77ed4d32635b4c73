# Sourced by scripts/test-windows.sh and scripts/test-windows-program.sh,
# which share one build tree for each architecture: build-win32 for i686
# (the program that ships), build-win64 for x86_64. A tree holds the core,
# the platform layer and their tests, and, when the prebuilt Qt for Windows
# is there (scripts/windows-qt.sh), the program with its caption tests and
# its packages.
#   windows_prepare       installs what the builds take (scripts/windows-deps.sh)
#                         and sets $cache and $qt (true or false)
#   windows_tree ARCH     prints the tree's folder
#   windows_build ARCH    configures and builds the tree
#   wine_arch ARCH        prints Wine's prefix architecture, win32 or win64
windows_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

windows_prepare() {
    local rc=0
    cache=$("$windows_root/scripts/windows-qt.sh") || rc=$?
    case $rc in
        0) qt=true ;;
        3)
            qt=false
            cache=$("$windows_root/scripts/windows-deps.sh" --print-cache)
            ;;
        *)
            echo "scripts/windows-qt.sh failed ($rc)" >&2
            return 1
            ;;
    esac
}

windows_tree() {
    echo "$windows_root/build-$(wine_arch "$1")"
}

wine_arch() {
    if [ "$1" = x86_64 ]; then echo win64; else echo win32; fi
}

windows_build() {
    local arch=$1 tree toolchain options=()
    tree=$(windows_tree "$arch")
    toolchain=$windows_root/cmake/toolchains/$arch-w64-mingw32.cmake
    if $qt; then
        options=(-DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH=/usr
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
        toolchain=$cache/qt6-$arch/lib/cmake/Qt6/qt.toolchain.cmake
    fi
    # CMake reads a toolchain once, when it makes the tree.
    if ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$tree/CMakeCache.txt" 2>/dev/null; then
        rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles"
    fi
    if command -v ccache >/dev/null; then
        options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        export CCACHE_BASEDIR=$windows_root
    fi
    # Tests are listed when ctest runs, where Wine runs them, not while
    # building; the packages hold only what is built.
    MORVELANT_WINDOWS_PREFIXES="$cache/prefix-$arch;$cache/gtest-$arch" \
        cmake -S "$windows_root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${options[@]}" \
        -DMORVELANT_BUILD_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
        -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$(wine_loader "$(wine_arch "$arch")")" >/dev/null
    cmake --build "$tree" --parallel 2
}
