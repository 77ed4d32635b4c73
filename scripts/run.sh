#!/usr/bin/env bash
# Builds the program and starts it with the arguments given. Without a display
# it runs on a virtual X display, saves a screenshot of its window to
# build/screenshot.png and ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/morvelant "$@"
fi

work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"
export DBUS_SESSION_BUS_ADDRESS=disabled:
export XDG_RUNTIME_DIR="$work"

build/morvelant "$@" &
app=$!
window=
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Morvelant 1\.0$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "The program did not show its window; see the messages above." >&2
    exit 1
fi
sleep 1 # let the window finish drawing
import -window "$window" build/screenshot.png
echo "No display here: the program ran on a virtual X display."
echo "Screenshot of its window saved to build/screenshot.png."
