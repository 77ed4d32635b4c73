#!/usr/bin/env bash
# The window's own transparency as a user sees it: the program's window on a
# real desktop over a red background, started by the desktop lab's harness,
# its screen read back.
#   wayland: sway, the window native on Wayland (it paints itself
#            translucent); the slider moved with keys through a virtual
#            keyboard (wtype).
#   x11:     an X11 desktop (LXDE's pcmanfm) under the compositing manager
#            xcompmgr, which honours the window's opacity property; the
#            slider dragged with the mouse (xdotool); and without xcompmgr,
#            where no X11 window can be translucent.
# At opacity 150 each pixel of the window is its colour blended with the red;
# at 255 it is its own colour.
# Usage: transparency_test.sh PROGRAM wayland|x11
# Exits with 77, saying why, when the desktop cannot start here.
set -euo pipefail
program=$1
session=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness.sh"
HARNESS_BACKGROUND=ff0000

# Points of the window that show its own colour, in the window, and that
# colour.
window_points=("244 100" "585 300")
window_colour=afb6cf
# The slider's thumb at its top end (150) and the slider's bottom (255).
slider_x=468 slider_top=32 slider_bottom=150

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

app=
helper=
cleanup() {
    stop_window
    [ -z "$helper" ] || kill -- "-$helper" 2>/dev/null || true
    # Nothing to stop when the desktop did not start.
    [ -z "${HARNESS_DIR:-}" ] || desktop_stop
}
trap cleanup EXIT

# blend OPACITY COLOUR: COLOUR at OPACITY over the red background, as rrggbb.
blend() {
    local a=$1 colour=$2 i c under=(255 0 0) out=
    for i in 0 1 2; do
        c=$((16#${colour:i*2:2}))
        out+=$(printf %02x $(((a * c + (255 - a) * under[i] + 127) / 255)))
    done
    echo "$out"
}

# near COLOUR COLOUR: within 3 levels in every channel.
near() {
    local i a b
    for i in 0 2 4; do
        a=$((16#${1:i:2})) b=$((16#${2:i:2}))
        [ $((a > b ? a - b : b - a)) -le 3 ] || return 1
    done
}

grab() {
    grab_file=$HARNESS_DIR/grab
    grab_width=$(screen_grab "$grab_file")
}

# shows COLOUR: every window point shows COLOUR on the screen; sets seen.
# Returns 2 when the screen cannot be read.
shows() {
    local point x y
    grab || return 2
    seen=
    for point in "${window_points[@]}"; do
        read -r x y <<<"$point"
        seen+=" $(pixel_of "$grab_file" "$grab_width" $((wx + x)) $((wy + y)))"
    done
    for colour in $seen; do
        near "$colour" "$1" || return 1
    done
}

shows_not() {
    local status=0
    shows "$1" || status=$?
    [ "$status" -eq 1 ]
}

# expect WHAT COLOUR: the window points come to show COLOUR.
expect() {
    wait_for 10 shows "$2" || fail "$1: the window shows$seen, not $2"
}

# every_pixel_blended WHAT: no pixel of the window is brighter in green than
# any colour blended at 150 with the red can be, as one repainted opaque
# would be (its ground, lists, fields and buttons all are).
every_pixel_blended() {
    local height greenest
    grab || {
        fail "$1: the screen could not be read"
        return 0
    }
    height=$(($(stat -c %s "$grab_file") / 3 / grab_width))
    greenest=$(convert -size "${grab_width}x$height" -depth 8 "rgb:$grab_file" -crop "598x408+$wx+$wy" \
        -format '%[fx:round(255*maxima.g)]' info:)
    [ "$greenest" -le $((150 + 2)) ] || fail "$1: a part of the window is opaque (green up to $greenest)"
}

install_program() {
    mkdir -p "$HARNESS_DIR/app" "$HARNESS_DIR/work"
    cp "$program" "$HARNESS_DIR/app/"
    local module
    module="$(dirname "$program")/morvelant-window.so"
    [ ! -e "$module" ] || cp "$module" "$HARNESS_DIR/app/"
}

# start_window STORED: the window opened on settings holding "Przezroczystosc"
# STORED; sets wx, wy, its place on the screen.
start_window() {
    printf '[MainForm]\nStatus=1\nPrzezroczystosc=%s\n' "$1" >"$HARNESS_DIR/app/morvelant.ini"
    (cd "$HARNESS_DIR/work" && exec setsid "$HARNESS_DIR/app/morvelant") >>"$HARNESS_DIR/program.log" 2>&1 &
    app=$!
    wait_for 30 window_place || {
        fail "the window did not show: $(cat "$HARNESS_DIR/program.log")"
        return 1
    }
}

stop_window() {
    [ -n "$app" ] || return 0
    kill -- "-$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=
}

window_place() {
    local place
    if [ "$session" = wayland ]; then
        place=$(swaymsg -t get_tree | jq -r '.. | objects | select(.app_id? == "example.morvelant.morvelant")
            | "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)"')
    else
        local window
        window=$(xdotool search --onlyvisible --pid "$app" --name '^Morvelant' 2>/dev/null | head -n 1)
        [ -n "$window" ] || return 1
        place=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^[XY]=//p' | paste -sd' ')
    fi
    [ -n "$place" ] || return 1
    read -r wx wy <<<"$place"
}

# A key on the focused window, through a virtual keyboard.
key() {
    wtype -k "$@"
}

check_wayland() {
    export QT_QPA_PLATFORM=wayland
    # A keyboard that stays, so that the window has one when the keys come.
    setsid wtype -s 600000 &
    helper=$!

    start_window 255 || return
    expect "stored 255" "$window_colour"
    stop_window

    # 128, below the slider's range, gives its top end, 150.
    start_window 128 || return
    expect "stored 128" "$(blend 150 "$window_colour")"
    every_pixel_blended "stored 128"
    # Tab on to the slider, each control repainting as it takes the focus.
    key Tab -k Tab -k Tab -k Tab -k Tab -k Tab -k Tab
    every_pixel_blended "tabbing through the controls"
    key End
    expect "End on the slider" "$window_colour"
    key Home
    expect "Home on the slider" "$(blend 150 "$window_colour")"
    key Down -k Down -k Down -k Down -k Down
    expect "five steps down" "$(blend 155 "$window_colour")"
}

# drag FROM TO: the slider's thumb dragged from FROM to TO, in the window.
drag() {
    xdotool mousemove $((wx + slider_x)) $((wy + $1)) mousedown 1 \
        mousemove $((wx + slider_x)) $((wy + $2)) sleep 0.2 mouseup 1
}

check_x11() {
    setsid xcompmgr >>"$HARNESS_DIR/xcompmgr.log" 2>&1 &
    helper=$!
    start_window 128 || return
    expect "stored 128 under xcompmgr" "$(blend 150 "$window_colour")"
    local half=$(((slider_top + slider_bottom) / 2))
    drag "$slider_top" "$half"
    wait_for 10 shows_not "$(blend 150 "$window_colour")" || fail "dragging the slider half way did not change the blend"
    ! shows "$window_colour" || fail "dragging the slider half way made the window opaque"
    drag "$half" "$slider_bottom"
    expect "the slider dragged to its bottom" "$window_colour"
    stop_window

    kill -- "-$helper"
    helper=
    start_window 128 || return
    expect "stored 128 without a compositing manager" "$window_colour"
}

case $session in
wayland) desktop=sway ;;
x11) desktop=lxde ;;
*)
    echo "usage: $0 PROGRAM wayland|x11" >&2
    exit 2
    ;;
esac
started=0
desktop_start "$desktop" || started=$?
if [ "$started" -ne 0 ]; then
    [ "$started" -eq 77 ] || echo "skipped: $desktop did not start here (above)" >&2
    exit 77
fi
install_program
"check_$session"
[ "$failures" -eq 0 ] && echo "The window's transparency shows on $desktop."
exit $((failures > 0))
