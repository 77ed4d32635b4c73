#!/usr/bin/env bash
# Makes static Qt 6.4.2 for Windows (MinGW-w64), 32-bit and 64-bit, available
# in the Windows cache of scripts/windows-deps.sh, outside any build tree:
#   <cache>/qt6-<arch>      Qt, for i686 and x86_64
#   <cache>/prefix-<arch>   the libjpeg it was built against
# and prints the cache folder on standard output.
#
#   scripts/windows-qt.sh           the prebuilt archives, which windows-deps.sh
#                                   unpacks when they are there
#   scripts/windows-qt.sh --build   otherwise build Qt from Debian's qt6-base
#                                   source package (about an hour of two cores
#                                   for each architecture; not for CI)
#
# Without the archives and without --build, exits 3 and says so, for callers
# to skip what needs Qt for Windows.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

build=false
case "${1:-}" in
    --build) build=true ;;
    "") ;;
    *) echo "usage: $0 [--build]" >&2; exit 2 ;;
esac

"$root/scripts/windows-deps.sh" >&2
cache=$("$root/scripts/windows-deps.sh" --print-cache)
architectures=(i686 x86_64)
complete() { [ -e "$cache/qt6-$1/.complete" ]; }

# Debian's qt6-base, cross-compiled against the libjpeg in the cache, with the
# host tools of Debian's own Qt.
build_from_source() {
    local arch=$1
    work=$(mktemp -d "$cache/build-qt.XXXXXX")
    (cd "$work" && apt-get source -q qt6-base >&2)
    local source off=() feature
    source=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' -print -quit)
    for feature in network sql dbus xml testlib printsupport concurrent opengl vulkan zstd icu tabletevent \
                   androiddeployqt direct2d directwrite3 freetype system_png system_zlib system_pcre2 \
                   system_harfbuzz system_doubleconversion; do
        off+=("-DFEATURE_$feature=OFF")
    done
    rm -rf "$cache/qt6-$arch"
    MORVELANT_WINDOWS_PREFIXES=$cache/prefix-$arch cmake -S "$source" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$arch-w64-mingw32.cmake" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$cache/qt6-$arch" \
        -DFEATURE_pkg_config=OFF -DINPUT_opengl=no -DFEATURE_system_jpeg=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF "${off[@]}" >&2
    cmake --build "$work/build" -j 2 >&2
    cmake --install "$work/build" >&2
    rm -rf "$work"
    work=
    touch "$cache/qt6-$arch/.complete"
}

for arch in "${architectures[@]}"; do
    complete "$arch" && continue
    if ! $build; then
        echo "No Qt for Windows: qt-6.4.2-mingw-w64-$arch-static.tar.xz is not in ../shared/toolchains" >&2
        echo "beside the repository, and building it takes about an hour (scripts/windows-qt.sh --build)." >&2
        exit 3
    fi
    # Takes turns with scripts/windows-deps.sh, which fills the same cache.
    exec 9>"$cache/.lock"
    flock 9
    work=
    trap 'rm -rf ${work:+"$work"}' EXIT
    complete "$arch" || build_from_source "$arch"
done
echo "$cache"
