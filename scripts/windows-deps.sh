#!/usr/bin/env bash
# Installs the MinGW-w64 cross compilers and Wine, then builds the libraries
# the Windows build links (libjpeg, GoogleTest) for x86_64 and i686 into a
# cache outside every build tree, reused when present:
#   <cache>/prefix-<arch>   libjpeg-turbo (static, jpeg62 ABI)
#   <cache>/gtest-<arch>    GoogleTest (gtest only)
#   <cache>/qt6-x86_64      Qt, when the prebuilt archive was found
# <cache> is $MORVELANT_WINDOWS_CACHE, by default
# ${XDG_CACHE_HOME:-$HOME/.cache}/morvelant/windows. With --print-cache it
# only prints that folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${MORVELANT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvelant/windows}
if [ "${1:-}" = --print-cache ]; then
    echo "$cache"
    exit 0
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Another install running at the same moment is waited for, not failed on.
apt=(apt-get -o DPkg::Lock::Timeout=600)

# wine64 without its recommends: they pull the 32-bit Wine, whose loader this
# machine kind cannot execute and which breaks the 64-bit wrappers.
packages=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 nasm cmake ninja-build dpkg-dev xz-utils)
missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" "${apt[@]}" update -q
    "${sudo[@]}" "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

mkdir -p "$cache"
# Two builds sharing the cache take turns rather than fill it twice.
exec 9>"$cache/.lock"
flock 9

# The prebuilt Qt and libjpeg for x86_64, which saves an hour of building Qt.
# CI keeps it in the shared folder beside the repository.
qt_archive=qt-6.4.2-mingw-w64-x86_64-static.tar.xz
qt_sha256=5c22d1b18d94a799aa581b5694148926ede7c719f30dcb70f6dd53acaacabb26
unpack_prebuilt() {
    local folder archive=
    for folder in ${MORVELANT_WINDOWS_TOOLCHAINS:+"$MORVELANT_WINDOWS_TOOLCHAINS"} \
        "$root/../shared/toolchains" "$root/../../shared/toolchains"; do
        if [ -f "$folder/$qt_archive" ]; then
            archive=$folder/$qt_archive
            break
        fi
    done
    [ -n "$archive" ] || return 1
    echo "$qt_sha256  $archive" | sha256sum --check --quiet || return 1
    local unpacked
    unpacked=$(mktemp -d "$cache/unpack.XXXXXX")
    tar -xJf "$archive" -C "$unpacked"
    rm -rf "$cache/qt6-x86_64" "$cache/prefix-x86_64"
    mv "$unpacked/qt6-x86_64" "$unpacked/prefix-x86_64" "$cache"/
    rm -rf "$unpacked"
    touch "$cache/qt6-x86_64/.complete" "$cache/prefix-x86_64/.complete"
}

# Debian's own libjpeg-turbo source, the one the Linux build links.
libjpeg_source() {
    local source
    source=$(find "$cache/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' -print -quit 2>/dev/null || true)
    if [ -z "$source" ]; then
        if ! "${apt[@]}" indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx 'Sources'; then
            enable_source_packages
        fi
        rm -rf "$cache/src"
        mkdir -p "$cache/src"
        (cd "$cache/src" && "${apt[@]}" source -q libjpeg-turbo >&2)
        source=$(find "$cache/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' -print -quit)
    fi
    echo "$source"
}

# Adds deb-src lines mirroring the configured deb lines.
enable_source_packages() {
    local list=/etc/apt/sources.list.d/debian.sources
    if [ -f "$list" ]; then
        sed 's/^Types: deb$/Types: deb-src/' "$list" |
            "${sudo[@]}" tee /etc/apt/sources.list.d/morvelant-deb-src.sources >/dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            sed 's/^deb /deb-src /' |
            "${sudo[@]}" tee /etc/apt/sources.list.d/morvelant-deb-src.list >/dev/null
    fi
    "${sudo[@]}" "${apt[@]}" update -q >&2
}

build_libjpeg() {
    local arch=$1 prefix=$cache/prefix-$1 source build
    source=$(libjpeg_source)
    build=$(mktemp -d "$cache/build-libjpeg-$arch.XXXXXX")
    rm -rf "$prefix"
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$arch-w64-mingw32.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF -DWITH_JPEG7=OFF >/dev/null
    cmake --build "$build" -j 2 --target jpeg-static >/dev/null
    # Only the library and its headers: the tools need the shared build.
    install -D -m 644 "$build/libjpeg.a" "$prefix/lib/libjpeg.a"
    install -D -m 644 -t "$prefix/include" "$build/jconfig.h" \
        "$source/jerror.h" "$source/jmorecfg.h" "$source/jpeglib.h"
    rm -rf "$build"
    touch "$prefix/.complete"
}

build_gtest() {
    local arch=$1 prefix=$cache/gtest-$1 build
    build=$(mktemp -d "$cache/build-gtest-$arch.XXXXXX")
    rm -rf "$prefix"
    cmake -S /usr/src/googletest -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$arch-w64-mingw32.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
        -Dgtest_disable_pthreads=ON >/dev/null
    cmake --build "$build" -j 2 >/dev/null
    cmake --install "$build" >/dev/null
    rm -rf "$build"
    touch "$prefix/.complete"
}

for arch in x86_64 i686; do
    if [ "$arch" = x86_64 ] && [ ! -e "$cache/qt6-x86_64/.complete" ] && unpack_prebuilt; then
        echo "Unpacked the prebuilt Qt and libjpeg for $arch into $cache"
    elif [ ! -e "$cache/prefix-$arch/.complete" ]; then
        echo "Building libjpeg-turbo for $arch into $cache/prefix-$arch"
        build_libjpeg "$arch"
    fi
    if [ ! -e "$cache/gtest-$arch/.complete" ]; then
        echo "Building GoogleTest for $arch into $cache/gtest-$arch"
        build_gtest "$arch"
    fi
done
