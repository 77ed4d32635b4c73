#!/usr/bin/env bash
# Makes static Qt 6.4.2 for x86_64 Windows (MinGW-w64) available in the
# Windows cache of scripts/windows-deps.sh, outside any build tree:
#   <cache>/qt6-x86_64      Qt
#   <cache>/prefix-x86_64   the libjpeg it was built against
# and prints the cache folder on standard output.
#
#   scripts/windows-qt.sh           unpack the prebuilt archive when it is there
#   scripts/windows-qt.sh --build   otherwise build Qt from Debian's qt6-base
#                                   source package (about an hour of two cores;
#                                   not for CI)
#
# The archive is looked for in ../shared/toolchains beside the repository
# (or beside the main checkout of a git worktree), or in
# $MORVELANT_WINDOWS_TOOLCHAINS. Without it and without --build, exits 3 and
# says so, for callers to skip what needs Qt for Windows.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=$("$root/scripts/windows-deps.sh" --print-cache)

archive_name=qt-6.4.2-mingw-w64-x86_64-static.tar.xz
archive_sha256=5c22d1b18d94a799aa581b5694148926ede7c719f30dcb70f6dd53acaacabb26

build=false
case "${1:-}" in
    --build) build=true ;;
    "") ;;
    *) echo "usage: $0 [--build]" >&2; exit 2 ;;
esac

complete() { [ -e "$cache/qt6-x86_64/.complete" ] && [ -e "$cache/prefix-x86_64/.complete" ]; }

find_archive() {
    local main folder
    main=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || echo "$root/.git")
    main=$(dirname "$main")
    for folder in ${MORVELANT_WINDOWS_TOOLCHAINS:+"$MORVELANT_WINDOWS_TOOLCHAINS"} \
        "$root/../shared/toolchains" "$main/../shared/toolchains"; do
        if [ -f "$folder/$archive_name" ]; then
            echo "$folder/$archive_name"
            return
        fi
    done
}

unpack() {
    local archive=$1
    echo "$archive_sha256  $archive" | sha256sum --check --quiet >&2 || {
        echo "$archive: not the expected archive (its sha256 differs)" >&2
        exit 1
    }
    echo "Unpacking $archive into $cache" >&2
    unpacked=$(mktemp -d "$cache/unpack.XXXXXX")
    tar -xJf "$archive" -C "$unpacked"
    rm -rf "$cache/qt6-x86_64" "$cache/prefix-x86_64"
    mv "$unpacked/qt6-x86_64" "$unpacked/prefix-x86_64" "$cache"/
    touch "$cache/qt6-x86_64/.complete" "$cache/prefix-x86_64/.complete"
}

# Debian's qt6-base, cross-compiled against the libjpeg that
# scripts/windows-deps.sh built, with the host tools of Debian's own Qt.
build_from_source() {
    "$root/scripts/windows-deps.sh" >&2
    work=$(mktemp -d "$cache/build-qt.XXXXXX")
    (cd "$work" && apt-get source -q qt6-base >&2)
    local source off=() feature
    source=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' -print -quit)
    for feature in network sql dbus xml testlib printsupport concurrent opengl vulkan zstd icu tabletevent \
                   androiddeployqt direct2d directwrite3 freetype system_png system_zlib system_pcre2 \
                   system_harfbuzz system_doubleconversion; do
        off+=("-DFEATURE_$feature=OFF")
    done
    rm -rf "$cache/qt6-x86_64"
    MORVELANT_WINDOWS_PREFIXES=$cache/prefix-x86_64 cmake -S "$source" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$cache/qt6-x86_64" \
        -DFEATURE_pkg_config=OFF -DINPUT_opengl=no -DFEATURE_system_jpeg=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF "${off[@]}" >&2
    cmake --build "$work/build" -j 2 >&2
    cmake --install "$work/build" >&2
    touch "$cache/qt6-x86_64/.complete"
}

if ! complete; then
    mkdir -p "$cache"
    # Takes turns with scripts/windows-deps.sh, which fills the same cache.
    exec 9>"$cache/.lock"
    flock 9
    unpacked= work=
    trap 'rm -rf ${unpacked:+"$unpacked"} ${work:+"$work"}' EXIT
    if ! complete; then
        archive=$(find_archive)
        if [ -n "$archive" ]; then
            unpack "$archive"
        elif $build; then
            flock -u 9
            build_from_source
        else
            echo "No Qt for Windows: $archive_name is not in ../shared/toolchains beside the" >&2
            echo "repository, and building it takes about an hour (scripts/windows-qt.sh --build)." >&2
            exit 3
        fi
    fi
fi
echo "$cache"
