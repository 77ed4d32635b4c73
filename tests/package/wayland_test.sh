#!/usr/bin/env bash
# Starts the program's window in a Wayland session, as a user of GNOME, Plasma
# or sway would, on a headless Weston of the test's own: Qt must find its
# Wayland platform plugin and print no warning, and the window must carry the
# launcher's id, which compositors pair it with the launcher and icon by.
# Usage: wayland_test.sh <program> <component id>
set -euo pipefail
program=$1
id=$2

work=$(mktemp -d)
compositor=
cleanup() {
    [ -z "${started:-}" ] || kill "$started" 2>/dev/null || true
    [ -z "$compositor" ] || kill "$compositor" 2>/dev/null || true
    wait
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export DBUS_SESSION_BUS_ADDRESS=disabled: XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-test
unset DISPLAY QT_QPA_PLATFORM XDG_CURRENT_DESKTOP

weston --backend=headless-backend.so --shell=kiosk-shell.so --socket="$WAYLAND_DISPLAY" \
    --no-config --idle-time=0 >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || { cat "$work/weston.log" >&2; echo "FAIL: Weston did not start" >&2; exit 1; }

# A copy, so that its settings file beside it is the test's own. The protocol
# log shows when the window has drawn itself.
mkdir "$work/bin"
cp "$program" "$work/bin/morvelant"
# Its window part goes with it, where the program has one of its own.
module="$(dirname "$program")/morvelant-window.so"
[ ! -e "$module" ] || cp "$module" "$work/bin/"
WAYLAND_DEBUG=client "$work/bin/morvelant" 2>"$work/stderr" &
started=$!
for _ in $(seq 300); do
    grep -q 'wl_surface@[0-9]*\.attach(wl_buffer' "$work/stderr" && break
    kill -0 "$started" 2>/dev/null || break
    sleep 0.1
done
drawn=$(grep -c 'wl_surface@[0-9]*\.attach(wl_buffer' "$work/stderr" || true)
kill "$started" 2>/dev/null || true
wait "$started" 2>/dev/null || true
started=

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
[ "$drawn" -gt 0 ] || fail "the window was never drawn on Wayland"
grep -qF "set_app_id(\"$id\")" "$work/stderr" || fail "the window's app id is not $id: $(grep -o 'set_app_id([^)]*)' "$work/stderr")"
# Everything but the protocol log is what a user would see in a terminal.
printed=$(grep -v '^\[ *[0-9.]*\] ' "$work/stderr" || true)
[ -z "$printed" ] || fail "the start printed: $printed"

[ "$failures" -eq 0 ] && echo "The window started on Wayland without a warning."
exit $((failures > 0))
