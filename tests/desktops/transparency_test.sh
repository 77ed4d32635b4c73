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
. "$here/window.sh"
HARNESS_BACKGROUND=ff0000

# The slider's thumb at its top end (150) and the slider's bottom (255).
slider_x=468 slider_top=32 slider_bottom=150

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

helper=
cleanup() {
    window_stop
    [ -z "$helper" ] || kill -- "-$helper" 2>/dev/null || true
    # Nothing to stop when the desktop did not start.
    [ -z "${HARNESS_DIR:-}" ] || desktop_stop
}
trap cleanup EXIT

shows_not() {
    local status=0
    window_shows "$1" || status=$?
    [ "$status" -eq 1 ]
}

# expect WHAT COLOUR: the window points come to show COLOUR.
expect() {
    wait_for 10 window_shows "$2" || fail "$1: the window shows$seen, not $2"
}

# every_pixel_blended WHAT: no pixel of the window is brighter in green than
# any colour blended at 150 with the red can be, as one repainted opaque
# would be (its ground, lists, fields and buttons all are).
every_pixel_blended() {
    local grab=$HARNESS_DIR/grab width height greenest
    width=$(screen_grab "$grab") || {
        fail "$1: the screen could not be read"
        return 0
    }
    height=$(($(stat -c %s "$grab") / 3 / width))
    greenest=$(convert -size "${width}x$height" -depth 8 "rgb:$grab" -crop "598x408+$window_x+$window_y" \
        -format '%[fx:round(255*maxima.g)]' info:)
    [ "$greenest" -le $((150 + 2)) ] || fail "$1: a part of the window is opaque (green up to $greenest)"
}

install_program() {
    mkdir -p "$HARNESS_DIR/app"
    cp "$program" "$HARNESS_DIR/app/"
    local module
    module="$(dirname "$program")/morvelant-window.so"
    [ ! -e "$module" ] || cp "$module" "$HARNESS_DIR/app/"
    app=$HARNESS_DIR/app/morvelant
}

# start_window STORED: the window opened on settings holding
# "Przezroczystosc" STORED.
start_window() {
    window_opacity_settings "$app" "$1"
    window_start "$app" || {
        fail "$why"
        return 1
    }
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
    expect "stored 255" "$WINDOW_COLOUR"
    window_stop

    # 128, below the slider's range, gives its top end, 150.
    start_window 128 || return
    expect "stored 128" "$(blend 150 "$WINDOW_COLOUR")"
    every_pixel_blended "stored 128"
    # Tab on to the slider, each control repainting as it takes the focus.
    key Tab -k Tab -k Tab -k Tab -k Tab -k Tab -k Tab
    every_pixel_blended "tabbing through the controls"
    key End
    expect "End on the slider" "$WINDOW_COLOUR"
    key Home
    expect "Home on the slider" "$(blend 150 "$WINDOW_COLOUR")"
    key Down -k Down -k Down -k Down -k Down
    expect "five steps down" "$(blend 155 "$WINDOW_COLOUR")"
}

# drag FROM TO: the slider's thumb dragged from FROM to TO, in the window.
drag() {
    xdotool mousemove $((window_x + slider_x)) $((window_y + $1)) mousedown 1 \
        mousemove $((window_x + slider_x)) $((window_y + $2)) sleep 0.2 mouseup 1
}

check_x11() {
    setsid xcompmgr >>"$HARNESS_DIR/xcompmgr.log" 2>&1 &
    helper=$!
    start_window 128 || return
    expect "stored 128 under xcompmgr" "$(blend 150 "$WINDOW_COLOUR")"
    local half=$(((slider_top + slider_bottom) / 2))
    drag "$slider_top" "$half"
    wait_for 10 shows_not "$(blend 150 "$WINDOW_COLOUR")" || fail "dragging the slider half way did not change the blend"
    ! window_shows "$WINDOW_COLOUR" || fail "dragging the slider half way made the window opaque"
    drag "$half" "$slider_bottom"
    expect "the slider dragged to its bottom" "$WINDOW_COLOUR"
    window_stop

    kill -- "-$helper"
    helper=
    start_window 128 || return
    expect "stored 128 without a compositing manager" "$WINDOW_COLOUR"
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
