#!/usr/bin/env bash
# Writes icon.ico, the Windows program's icon, from the PNG icons drawn by
# draw.sh. Each size is stored as its PNG file unchanged, which Windows
# reads since Vista; no image tool is needed. Output is byte-for-byte
# repeatable.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

pictures=(icon.png icon-48.png icon-64.png icon-128.png icon-256.png)

# Little-endian integers as printf escapes.
u8() { printf '\\x%02x' "$1"; }
u16() { u8 $(($1 & 255)); u8 $(($1 >> 8 & 255)); }
u32() { u16 $(($1 & 65535)); u16 $(($1 >> 16 & 65535)); }

# The width and height a PNG's header holds, big-endian at bytes 16 and 20.
png_side() { od -An -tu1 -j "$2" -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }

header=$(u16 0)$(u16 1)$(u16 ${#pictures[@]})
offset=$((6 + 16 * ${#pictures[@]}))
for picture in "${pictures[@]}"; do
    width=$(png_side "$picture" 16)
    height=$(png_side "$picture" 20)
    size=$(stat -c %s "$picture")
    # 256 is written as 0.
    header+=$(u8 $((width & 255)))$(u8 $((height & 255)))$(u8 0)$(u8 0)$(u16 1)$(u16 32)$(u32 "$size")$(u32 "$offset")
    offset=$((offset + size))
done
{
    printf "$header"
    cat "${pictures[@]}"
} >icon.ico
