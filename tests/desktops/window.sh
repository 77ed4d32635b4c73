#!/usr/bin/env bash
# The program's window on a desktop the harness started (sourced after
# harness.sh, by the lab and the transparency test): opened, found on the
# screen, and its colours read back.

# Points of the client area that show the window's own colour, and that colour.
WINDOW_POINTS=("244 100" "585 300")
WINDOW_COLOUR=afb6cf

# window_start PROGRAM: PROGRAM's window opened on the settings beside it, in
# a process group of its own; sets window_pid and, once it shows, window_x
# window_y window_width window_height (its client area) and window_top (the
# height of its title bar).
window_start() {
    mkdir -p "$HARNESS_DIR/work"
    (cd "$HARNESS_DIR/work" && exec env HARNESS_SESSION="$HARNESS_DIR" setsid "$1") >>"$HARNESS_DIR/program.log" 2>&1 &
    window_pid=$!
    wait_for 30 window_found || {
        why="its window did not show: $(tail -n 3 "$HARNESS_DIR/program.log")"
        return 1
    }
    # The pointer comes to rest on a plain part of it, as a user's would.
    # GNOME Shell on Xorg's dummy driver at times leaves a window it has just
    # mapped black on the screen until the pointer moves, the window itself
    # painted.
    pointer_move $((window_x + 244)) $((window_y + 100))
}

window_found() {
    local place
    place=$(window_geometry "$window_pid") || return 1
    read -r window_x window_y window_width window_height window_top <<<"$place"
}

# window_opacity_settings PROGRAM STORED: settings beside PROGRAM holding
# "Przezroczystosc" STORED.
window_opacity_settings() {
    printf '[MainForm]\nStatus=1\nPrzezroczystosc=%s\n' "$2" >"$1.ini"
}

window_stop() {
    [ -n "${window_pid:-}" ] || return 0
    kill -- "-$window_pid" 2>/dev/null || true
    wait "$window_pid" 2>/dev/null || true
    window_pid=
}

window_ended() {
    ! kill -0 "$window_pid" 2>/dev/null
}

# blend OPACITY COLOUR: COLOUR at OPACITY over pure red, as rrggbb.
blend() {
    local a=$1 colour=$2 i c under=(255 0 0) out=
    for i in 0 1 2; do
        c=$((16#${colour:i*2:2}))
        out+=$(printf %02x $(((a * c + (255 - a) * under[i] + 127) / 255)))
    done
    echo "$out"
}

# within LEVELS COLOUR COLOUR: the two rrggbb colours differ by LEVELS or less
# in every channel.
within() {
    local i a b
    for i in 0 2 4; do
        a=$((16#${2:i:2})) b=$((16#${3:i:2}))
        [ $((a > b ? a - b : b - a)) -le "$1" ] || return 1
    done
}

# window_shows COLOUR: every window point shows COLOUR on the screen, within
# 3 levels; sets seen. Returns 2 when the screen cannot be read.
window_shows() {
    local point x y colour
    window_grab=$HARNESS_DIR/window-grab
    window_grab_width=$(screen_grab "$window_grab") || return 2
    seen=
    for point in "${WINDOW_POINTS[@]}"; do
        read -r x y <<<"$point"
        seen+=" $(pixel_of "$window_grab" "$window_grab_width" $((window_x + x)) $((window_y + y)))"
    done
    for colour in $seen; do
        within 3 "$colour" "$1" || return 1
    done
}
