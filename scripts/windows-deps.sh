#!/usr/bin/env bash
# Installs the MinGW-w64 cross compilers, Wine (64-bit and 32-bit, with the
# virtual machine that runs the 32-bit one where this machine cannot) and
# NSIS, then builds the libraries the Windows build links (libjpeg,
# GoogleTest) for x86_64 and i686 into a cache outside every build tree,
# reused when present:
#   <cache>/prefix-<arch>   libjpeg-turbo (static, jpeg62 ABI)
#   <cache>/gtest-<arch>    GoogleTest (gtest only)
#   <cache>/qt6-<arch>      Qt, when the prebuilt archive was found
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

install_missing() {
    local package status missing=()
    for package in "$@"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
        [ "$status" = installed ] || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Installing: ${missing[*]}"
    if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    "${sudo[@]}" "${apt[@]}" update -q
    "${sudo[@]}" "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
}

install_missing g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 nasm cmake ninja-build dpkg-dev \
    xz-utils binutils nsis fonts-liberation2 fonts-lato fonts-dejavu-core
# (nsis makes the installer; the fonts are the stand-ins the Windows program
# carries.)

# Whether this machine executes 32-bit x86 code (a kernel may run without
# IA-32 emulation): a program of one system call, assembled here.
executes_32_bit() {
    local folder rc=0
    folder=$(mktemp -d)
    printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' |
        as --32 -o "$folder/exit.o" && ld -m elf_i386 -o "$folder/exit" "$folder/exit.o" &&
        "$folder/exit" 2>/dev/null || rc=$?
    rm -rf "$folder"
    return "$rc"
}

# The 32-bit Wine runs the 32-bit programs, the ones that ship: here where
# the machine can, otherwise in a virtual machine that boots Debian's own
# kernel over this machine's files (scripts/vm32.sh). Its packages come from
# Debian's i386 architecture; without their recommends, sound, fonts and
# desktop libraries the tests never use.
if executes_32_bit; then
    install_missing wine32:i386 wine32-preloader:i386
else
    install_missing wine32:i386 wine32-preloader:i386 qemu-system-x86 linux-image-amd64 busybox-static cpio
fi

mkdir -p "$cache"
# Two builds sharing the cache take turns rather than fill it twice.
exec 9>"$cache/.lock"
flock 9

# The prebuilt Qt and libjpeg of each architecture, which saves an hour of
# building Qt. CI keeps them in the shared folder beside the repository.
declare -A qt_sha256=(
    [x86_64]=5c22d1b18d94a799aa581b5694148926ede7c719f30dcb70f6dd53acaacabb26
    [i686]=084b7c6f90369d6d18145bf48aa1121fb35314a5c46ef2adc3c92b008334fd9e
)
unpack_prebuilt() {
    local arch=$1 qt_archive=qt-6.4.2-mingw-w64-$1-static.tar.xz folder archive=
    for folder in ${MORVELANT_WINDOWS_TOOLCHAINS:+"$MORVELANT_WINDOWS_TOOLCHAINS"} \
        "$root/../shared/toolchains" "$root/../../shared/toolchains"; do
        if [ -f "$folder/$qt_archive" ]; then
            archive=$folder/$qt_archive
            break
        fi
    done
    [ -n "$archive" ] || return 1
    echo "${qt_sha256[$arch]}  $archive" | sha256sum --check --quiet || return 1
    local unpacked
    unpacked=$(mktemp -d "$cache/unpack.XXXXXX")
    tar -xJf "$archive" -C "$unpacked"
    rm -rf "$cache/qt6-$arch" "$cache/prefix-$arch"
    mv "$unpacked/qt6-$arch" "$unpacked/prefix-$arch" "$cache"/
    rm -rf "$unpacked"
    touch "$cache/qt6-$arch/.complete" "$cache/prefix-$arch/.complete"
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
    if [ ! -e "$cache/qt6-$arch/.complete" ] && unpack_prebuilt "$arch"; then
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
