#!/usr/bin/env bash
# Renders the scalable icon as icon themes do, at the smallest and largest
# size of the PNG set, and checks what a desktop shows: a square picture on a
# transparent background, with the face opaque in the middle.
# Usage: icon_test.sh <icon.svg>
set -euo pipefail
svg=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for size in 32 256; do
    rsvg-convert --width "$size" --height "$size" "$svg" -o "$work/$size.png"
    actual=$(identify -format '%wx%h' "$work/$size.png")
    [ "$actual" = "${size}x$size" ] || { echo "FAIL: rendered at $size is $actual" >&2; failures=$((failures + 1)); }
    last=$((size - 1)) middle=$((size / 2))
    # x,y | alpha expected (0 transparent, 1 opaque)
    for row in "0,0|0" "$last,0|0" "0,$last|0" "$last,$last|0" "$middle,$middle|1"; do
        IFS='|' read -r point expected <<<"$row"
        alpha=$(convert "$work/$size.png" -format "%[fx:p{$point}.a]" info:)
        [ "$alpha" = "$expected" ] || { echo "FAIL: at $size, alpha at $point is $alpha" >&2; failures=$((failures + 1)); }
    done
done
[ "$failures" -eq 0 ] && echo "The icon renders at 32 and 256 on a transparent background."
exit $((failures > 0))
