#!/usr/bin/env bash
# Starts the program's window in Wayland sessions, as a user of GNOME, Plasma
# or sway would, on a headless Weston of the test's own, with and without an
# X server beside it as XWayland (Xvfb stands in for it). Where the window
# goes native (every session but GNOME's, and GNOME's without XWayland) Qt
# must find its Wayland platform plugin and print no warning, and the window
# must carry the launcher's id, which compositors pair it with the launcher
# and icon by. On GNOME with XWayland it must open on X, where GNOME draws
# its title bar as for every X program, not its own Wayland one.
# Usage: wayland_test.sh <program> <component id>
set -euo pipefail
program=$1
id=$2

work=$(mktemp -d)
compositor=
x_server=
started=
cleanup() {
    [ -z "$started" ] || kill "$started" 2>/dev/null || true
    [ -z "$compositor" ] || kill "$compositor" 2>/dev/null || true
    [ -z "$x_server" ] || kill "$x_server" 2>/dev/null || true
    wait
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export DBUS_SESSION_BUS_ADDRESS=disabled: XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-test
unset DISPLAY QT_QPA_PLATFORM XDG_CURRENT_DESKTOP DESKTOP_SESSION

weston --backend=headless-backend.so --shell=kiosk-shell.so --socket="$WAYLAND_DISPLAY" \
    --no-config --idle-time=0 >"$work/weston.log" 2>&1 &
compositor=$!
Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$work/display" 2>"$work/xvfb.log" &
x_server=$!
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && [ -s "$work/display" ] && break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || { cat "$work/weston.log" >&2; echo "FAIL: Weston did not start" >&2; exit 1; }
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "FAIL: Xvfb did not start" >&2; exit 1; }
x_display=:$(head -n 1 "$work/display")

# A copy, so that its settings file beside it is the test's own. The protocol
# log shows when the window has drawn itself.
mkdir "$work/bin"
cp "$program" "$work/bin/morvelant"
# Its window part goes with it, where the program has one of its own.
module="$(dirname "$program")/morvelant-window.so"
[ ! -e "$module" ] || cp "$module" "$work/bin/"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

drawn_on_wayland() {
    grep -q 'wl_surface@[0-9]*\.attach(wl_buffer' "$work/stderr"
}

shown_on_x() {
    DISPLAY=$x_display xdotool search --onlyvisible --pid "$started" --name '^Morvelant' >/dev/null 2>&1
}

# name | XDG_CURRENT_DESKTOP | XWayland beside (yes/no) | where the window shows (wayland/x)
cases=(
    "a Wayland session||no|wayland"
    "Plasma with XWayland|KDE|yes|wayland"
    "GNOME with XWayland|GNOME|yes|x"
    "GNOME without XWayland|GNOME|no|wayland"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name desktop xwayland where <<<"$row"
    session=(env)
    [ -z "$desktop" ] || session+=("XDG_CURRENT_DESKTOP=$desktop")
    [ "$xwayland" = no ] || session+=("DISPLAY=$x_display")
    WAYLAND_DEBUG=client "${session[@]}" "$work/bin/morvelant" 2>"$work/stderr" &
    started=$!
    for _ in $(seq 300); do
        if drawn_on_wayland || shown_on_x || ! kill -0 "$started" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    on_x=no
    ! shown_on_x || on_x=yes
    kill "$started" 2>/dev/null || true
    wait "$started" 2>/dev/null || true
    started=

    if [ "$where" = x ]; then
        [ "$on_x" = yes ] || fail "$name: the window did not open on X"
        ! drawn_on_wayland || fail "$name: the window was drawn on Wayland"
        continue
    fi
    drawn_on_wayland || fail "$name: the window was never drawn on Wayland: $(grep -v '^\[ *[0-9.]*\] ' "$work/stderr")"
    [ "$on_x" = no ] || fail "$name: the window opened on X"
    grep -qF "set_app_id(\"$id\")" "$work/stderr" ||
        fail "$name: the window's app id is not $id: $(grep -o 'set_app_id([^)]*)' "$work/stderr")"
    # Everything but the protocol log is what a user would see in a terminal.
    printed=$(grep -v '^\[ *[0-9.]*\] ' "$work/stderr" || true)
    [ -z "$printed" ] || fail "$name: the start printed: $printed"
done

[ "$failures" -eq 0 ] && echo "The window started in each Wayland session where it belongs, without a warning."
exit $((failures > 0))
