#!/usr/bin/env bash
# Compiles the Windows side of the platform layer, and the core on top of it,
# with the MinGW-w64 cross compiler: Windows itself cannot run here, but every
# call and type of the Win32 implementation is checked against the system's
# own headers. Exits 77 (skipped) without the cross compiler.
set -euo pipefail
source_dir=$1
compiler=x86_64-w64-mingw32-g++
command -v "$compiler" >/dev/null || { echo "no $compiler"; exit 77; }

# libjpeg's headers are the same on every system but for jconfig.h, which
# describes the machine; the build machine's serves for checking calls.
headers=$(mktemp -d)
trap 'rm -rf "$headers"' EXIT
jconfig=$(find /usr/include -name jconfig.h -print -quit)
cp /usr/include/jpeglib.h /usr/include/jmorecfg.h /usr/include/jerror.h "$jconfig" "$headers"/

status=0
for file in "$source_dir"/platform/win32/*.cpp "$source_dir"/platform/*.cpp "$source_dir"/core/*.cpp "$source_dir"/core/picture/*.cpp; do
    [ -e "$file" ] || continue
    if ! "$compiler" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -DWIN32_LEAN_AND_MEAN -DNOMINMAX \
        -I"$source_dir" -I"$source_dir/platform" -I"$headers" "$file"; then
        echo "does not compile for Windows: ${file#"$source_dir"/}"
        status=1
    fi
done
exit $status
