#!/usr/bin/env bash
# Makes static Qt 6.4.2 for x86_64 Windows (MinGW-w64), with the libjpeg it was
# built against, available in one folder outside any build tree:
#   ${XDG_CACHE_HOME:-~/.cache}/morvelant/windows/qt6-x86_64
# and prints that folder on its last line of standard output.
#
#   scripts/windows-qt.sh           unpack the prebuilt archive when it is there
#   scripts/windows-qt.sh --build   otherwise build it from Debian's sources
#                                   (about an hour of two cores; never in CI)
#
# The archive is looked for in ../shared/toolchains beside the repository (or
# beside its main checkout, for a git worktree), or given as
# MORVELANT_QT_ARCHIVE. Exits 3, saying why, when there is neither the archive
# nor --build, so that callers can skip what needs Qt for Windows.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

archive_name=qt-6.4.2-mingw-w64-x86_64-static.tar.xz
archive_sha256=5c22d1b18d94a799aa581b5694148926ede7c719f30dcb70f6dd53acaacabb26
cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvelant/windows
qt=$cache/qt6-x86_64
# Written last, so that an interrupted unpack or build is done again.
stamp=$qt/.morvelant-$archive_sha256

build=false
case "${1:-}" in
    --build) build=true ;;
    "") ;;
    *) echo "usage: $0 [--build]" >&2; exit 2 ;;
esac

if [ -e "$stamp" ]; then
    echo "$qt"
    exit 0
fi

find_archive() {
    if [ -n "${MORVELANT_QT_ARCHIVE:-}" ]; then
        echo "$MORVELANT_QT_ARCHIVE"
        return
    fi
    local main
    main=$(dirname "$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || echo "$repo/.git")")
    local folder
    for folder in "$repo/../shared/toolchains" "$main/../shared/toolchains"; do
        if [ -f "$folder/$archive_name" ]; then
            echo "$folder/$archive_name"
            return
        fi
    done
}

unpack() {
    local archive=$1
    echo "Checking $archive" >&2
    echo "$archive_sha256  $archive" | sha256sum --check --quiet >&2 || {
        echo "$archive: not the expected archive (sha256 differs)" >&2
        exit 1
    }
    staging=$(mktemp -d "$cache/unpack.XXXXXX")
    trap 'rm -rf "$staging"' EXIT
    echo "Unpacking into $qt" >&2
    tar -xJf "$archive" -C "$staging"
    # One folder: Qt, and beside its own headers and libraries the libjpeg it
    # was built against, which its JPEG plugin needs at link time.
    cp -a "$staging/prefix-x86_64/include/." "$staging/qt6-x86_64/include/"
    cp -a "$staging/prefix-x86_64/lib/." "$staging/qt6-x86_64/lib/"
    rm -rf "$qt"
    mv "$staging/qt6-x86_64" "$qt"
    touch "$stamp"
}

# Debian's libjpeg-turbo and qt6-base sources, cross-compiled with the
# configure line Qt's archive was made with.
build_from_source() {
    local sources=/etc/apt/sources.list.d/morvelant-sources.sources
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            | "${sudo[@]}" tee "$sources" >/dev/null
        "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
    fi
    local toolchain=$repo/cmake/toolchains/x86_64-w64-mingw32.cmake
    work=$(mktemp -d "$cache/build.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    rm -rf "$qt"
    (cd "$work" && apt-get source -q --download-only libjpeg-turbo qt6-base \
        && dpkg-source -x libjpeg-turbo_*.dsc jpeg && dpkg-source -x qt6-base_*.dsc qtbase) >&2

    cmake -S "$work/jpeg" -B "$work/jpeg-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$qt" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF >&2
    cmake --build "$work/jpeg-build" -j2 >&2
    cmake --install "$work/jpeg-build" >&2

    local off=() feature
    for feature in network sql dbus xml testlib printsupport concurrent opengl vulkan zstd icu tabletevent \
                   androiddeployqt direct2d freetype directwrite3 system_png system_zlib system_pcre2 \
                   system_harfbuzz system_doubleconversion; do
        off+=("-DFEATURE_$feature=OFF")
    done
    MORVELANT_WINDOWS_PREFIXES=$qt cmake -S "$work/qtbase" -B "$work/qt-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$qt" -DFEATURE_pkg_config=OFF \
        -DINPUT_opengl=no -DFEATURE_system_jpeg=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        "${off[@]}" >&2
    cmake --build "$work/qt-build" -j2 >&2
    cmake --install "$work/qt-build" >&2
    touch "$stamp"
}

mkdir -p "$cache"
archive=$(find_archive)
if [ -n "$archive" ]; then
    unpack "$archive"
elif $build; then
    build_from_source
else
    echo "No prebuilt Qt for Windows ($archive_name in ../shared/toolchains or MORVELANT_QT_ARCHIVE)," >&2
    echo "so what needs it is skipped; scripts/windows-qt.sh --build builds it (about an hour)." >&2
    exit 3
fi
echo "$qt"
