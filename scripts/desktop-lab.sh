#!/usr/bin/env bash
# The desktop lab: every desktop Debian ships that runs here, started for real
# and headless, once each and one at a time (tests/desktops/harness.sh), with
# two outputs side by side. On each, the built program's change run in each
# alignment, a double-click in its window, a second log-on the same day and
# both outputs; on GNOME's and Plasma's sessions also the window as users see
# it and its transparency; each checked on the screen read back. Prints a
# table of what held, and how long each desktop took from the change run's
# start until the screen showed the picture. Exits non-zero when a check
# failed or a session left a process running; a desktop that cannot start
# here is reported as skipped, with its reason.
#
#   scripts/desktop-lab.sh [--screenshots] [DESKTOP...]
#
# --screenshots writes docs/desktops.png, the screens side by side, and
# docs/window-DESKTOP.png, the window on GNOME's and Plasma's sessions.
# Without DESKTOPs: xfce lxde lxqt mate plasma plasma-wayland gnome
# gnome-wayland sway wlroots cinnamon x11.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

screenshots=
if [ "${1:-}" = --screenshots ]; then
    screenshots=1
    shift
fi
desktops=("$@")
[ ${#desktops[@]} -gt 0 ] ||
    desktops=(xfce lxde lxqt mate plasma plasma-wayland gnome gnome-wayland sway wlroots cinnamon x11)

scripts/lab-deps.sh
# The screen and pointer tools for GNOME's and KWin's Wayland sessions are
# built with the tests, which a build folder scripts/run.sh made has off.
scripts/build.sh -DMORVELANT_BUILD_TESTS=ON

. tests/desktops/harness.sh
. tests/desktops/window.sh
# GNOME's and Plasma's outputs large enough for the program's window beside
# their panels.
HARNESS_OUTPUT_SIZE=([plasma]=1024x768 [plasma-wayland]=1024x768 [gnome]=1024x768 [gnome-wayland]=1024x768)

work=$(mktemp -d "${TMPDIR:-/tmp}/desktop-lab.XXXXXX")
chmod 755 "$work"
trap 'window_stop; desktop_stop; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP

declare -A NAME=([xfce]="XFCE" [lxde]="LXDE" [lxqt]="LXQt" [mate]="MATE" [plasma]="KDE Plasma"
    [plasma-wayland]="KDE Plasma, Wayland" [gnome]="GNOME Shell" [gnome-wayland]="GNOME Shell, Wayland" [sway]="sway"
    [wlroots]="wlroots compositor, the program's swaybg" [cinnamon]="Cinnamon" [x11]="bare X11 (i3, openbox, fluxbox…)")
declare -A STARTED=(
    [xfce]="\`xfdesktop --disable-wm-check\` with xfwm4"
    [lxde]="\`pcmanfm --desktop --profile LXDE\`"
    [lxqt]="\`pcmanfm-qt --desktop\`"
    [mate]="\`caja -n --force-desktop\`"
    [plasma]="\`plasmashell --no-respawn\`, Qt Quick's software renderer, in \`kwin_x11\`"
    [plasma-wayland]="\`kwin_wayland --virtual\` (a copy, without its file capability), then \`plasmashell\` in it as above; read through KWin's \`org.kde.KWin.ScreenShot2\`, granted by a desktop entry"
    [gnome]="\`gnome-shell --x11 --replace\` with llvmpipe, a private system bus, no logind"
    [gnome-wayland]="\`gnome-shell --wayland --headless --virtual-monitor 1024x768\` (one per output) with XWayland, llvmpipe, a private system bus, no logind; read through \`org.gnome.Shell.Screenshot\` by a caller owning \`org.gnome.Screenshot\`"
    [sway]="headless, pixman renderer, as nobody; read with grim"
    [wlroots]="sway as above with no background of its own, as Hyprland or river"
    [cinnamon]="\`cinnamon-session --session cinnamon\` (the shell and csd-background, which draws the root window), a private system bus"
    [x11]="nothing but the X server, a new one at each log-on")
# What the lab finds that is not mended: each such check is run and reported
# as failing as expected, with the reason; one that passes is reported too.
declare -A EXPECTED=(
    [lxde.outputs]="pcmanfm 1.3 takes a new picture for its first monitor only while it runs; the program writes the other monitors' settings, which it shows from its next start (second log-on)"
)
# What shows around a centred picture: the desktop's own colour, which the
# harness sets, except where nothing but the program draws the background: the
# program's swaybg on a compositor without one, and bare X11, fill with black.
declare -A FILL=([wlroots]=000000 [x11]=000000)

# Each check's picture: its left half one colour, its right half another,
# so that a picture stretched, tiled or centred shows by where each lies.
make_picture() {
    convert -size 80x120 "xc:#$2" -size 80x120 "xc:#$3" +append -quality 95 "$work/$1.jpg"
    echo "$work/$1.jpg"
}

# Whether two rrggbb colours are within 20 of each other in every channel:
# the JPEG's compression moves them a little, while a grey fill such as
# swaybg's own (3f3f3f) is 31 and more from the desktops' colour (204060).
near() {
    within 20 "$1" "$2"
}

# shows GRAB WIDTH "X Y COLOUR"...: every point has its colour.
shows() {
    local grab=$1 width=$2 point x y colour
    shift 2
    for point in "$@"; do
        read -r x y colour <<<"$point"
        seen=$(pixel_of "$grab" "$width" "$x" "$y")
        near "$seen" "$colour" || {
            why="at $x,$y the screen showed $seen, not $colour"
            return 1
        }
    done
}

# Where Plasma lays its tiles out from: a tile in the middle of the screen;
# the other desktops from the top-left corner.
declare -A TILES_FROM_MIDDLE=([plasma]=1 [plasma-wayland]=1)

# The points each alignment is judged by, on the output X Y W H, for a
# picture LEFT|RIGHT 160x120: centred shows it in the middle and the
# desktop's colour around it; stretched shows its left half at the left
# corners and reaching the middle, its right half at the right corners;
# tiled shows it at every corner and again every 160 pixels across and 120
# down, each point in the middle of a tile's half.
points() {
    local alignment=$1 x=$2 y=$3 w=$4 h=$5 left=$6 right=$7 fill=${FILL[$HARNESS_DESKTOP]:-$HARNESS_BACKGROUND}
    local cx=$((x + w / 2)) cy=$((y + h / 2)) near_x=$((x + w / 16)) far_x=$((x + w - w / 16))
    # Below GNOME's top bar and the note it shows a root user, above Plasma's panel.
    local top=$((y + h / 4)) bottom=$((y + h - h / 8))
    case $alignment in
    centred)
        echo "$((cx - 40)) $cy $left" "$((cx + 40)) $cy $right"
        echo "$near_x $cy $fill" "$far_x $cy $fill" "$near_x $top $fill"
        ;;
    stretched)
        echo "$near_x $top $left" "$far_x $top $right" "$near_x $bottom $left" "$far_x $bottom $right"
        echo "$((cx - 20)) $cy $left"
        ;;
    tiled)
        local origin=$x
        [ -z "${TILES_FROM_MIDDLE[$HARNESS_DESKTOP]:-}" ] || origin=$((cx - 80))
        # The first tile that begins on the output, and the last whole one.
        local first=$((x + ((origin - x) % 160 + 160) % 160))
        local last=$((first + (x + w - first) / 160 * 160 - 160))
        echo "$((first + 40)) $top $left" "$((first + 120)) $top $right" "$((first + 200)) $top $left"
        echo "$((first + 40)) $((top + 120)) $left" "$((first + 360)) $((top + 240)) $left"
        echo "$((last + 120)) $bottom $right" "$((first + 40)) $bottom $left"
        ;;
    esac
}

# on_screen OUTPUTS ALIGNMENT LEFT RIGHT: the picture shows so on the first
# OUTPUTS outputs.
on_screen() {
    local grab=$work/grab width output list=()
    width=$(screen_grab "$grab") || {
        why="the screen could not be read"
        return 1
    }
    while read -r output; do
        # shellcheck disable=SC2086
        mapfile -t -O ${#list[@]} list < <(points "$2" $output "$3" "$4" | tr ' ' '\n' | paste -d' ' - - -)
    done < <(screen_outputs | head -n "$1")
    shows "$grab" "$width" "${list[@]}"
}

# on_screen_steady OUTPUTS ALIGNMENT LEFT RIGHT: on_screen held for five grabs in a
# row, so that a desktop fading from one picture to the next is not judged
# halfway; elapsed_at is when the first of them began (reading the screen
# takes from a few milliseconds to most of a second, by desktop).
on_screen_steady() {
    local read_at
    read_at=$(now_ms)
    if on_screen "$@"; then
        [ "$steady" -gt 0 ] || elapsed_at=$read_at
        steady=$((steady + 1))
    else
        steady=0
    fi
    [ "$steady" -ge 5 ]
}

# shows_steadily SECONDS OUTPUTS ALIGNMENT LEFT RIGHT
shows_steadily() {
    steady=0
    wait_for "$1" on_screen_steady "${@:2}"
}

# The program installed into the session as a user installs it, into
# ~/.local, so that its launcher and icon name its window there as for users;
# its settings file beside it. (A component of its own keeps the build's
# install_manifest.txt.)
install_program() {
    cmake --install build --prefix "$HOME/.local" --component Unspecified >/dev/null
    app=$HOME/.local/bin/morvelant
}

# settings ALIGNMENT PICTURE FREQUENCY [LAST-DAY]
settings() {
    local code
    case $1 in centred) code=0 ;; stretched) code=1 ;; tiled) code=2 ;; esac
    {
        echo "[MainForm]"
        echo "Status=1"
        echo "Kolejnosc=1"
        echo "Czestotliwosc=$3"
        [ -n "${4:-}" ] && echo "KiedyOstatnio=$4"
        echo "Katalog=$(dirname "$2")"
        echo "[Tapety]"
        echo "0=$code$2"
    } >"$app.ini"
}

# change_run: the program's change run; its messages go to the desktop's
# log. It is marked as the harness marks its own processes, so that whatever
# it leaves running (the swaybg it starts) is found too.
change_run() {
    env HARNESS_SESSION="$HARNESS_DIR" "$app" /zmien 2>>"$HARNESS_DIR/program.log" || {
        why="the change run ended with status $?"
        return 1
    }
}

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }

# check_alignment ALIGNMENT LEFT RIGHT: a change run in that alignment shows
# it on the first output; sets elapsed to the milliseconds until the screen
# showed it.
check_alignment() {
    local picture start
    picture=$(make_picture "$1-$2" "$2" "$3")
    settings "$1" "$picture" 0
    start=$(now_ms)
    change_run || return 1
    shows_steadily 30 1 "$1" "$2" "$3" || return 1
    elapsed=$((elapsed_at - start))
}

# The program's window: a double-click on the picture in its file browser
# sets it, centred; "Zamknij" then ends the program.
check_double_click() {
    local picture
    mkdir -p "$work/browse"
    picture=$(make_picture double-click f08020 8020f0)
    mv "$picture" "$work/browse/" && picture=$work/browse/$(basename "$picture")
    settings tiled "$picture" 0
    # The change runs before left one; the double-click writes it anew.
    rm -f "$XDG_DATA_HOME/morvelant/tapeta.bmp"
    window_start "$app" || return
    # The first file's row, once the browser lists it: text on its plain colour.
    why="the file browser did not list the picture"
    wait_for 20 row_shows_text $((window_x + 258)) $((window_y + 233)) || return
    pointer_click $((window_x + 288)) $((window_y + 238)) 2
    why="the double-click converted no picture"
    wait_for 20 test -s "$XDG_DATA_HOME/morvelant/tapeta.bmp" || return
    # "Zamknij"
    pointer_click $((window_x + 544)) $((window_y + 92)) 1
    why="the program did not end after \"Zamknij\""
    wait_for 20 window_ended || return
    shows_steadily 30 1 centred f08020 8020f0
}

# row_shows_text X Y: more than one colour in the row's first 130 x 11
# pixels at X,Y of the screen.
row_shows_text() {
    local grab=$work/row width height
    width=$(screen_grab "$grab") || return
    height=$(($(stat -c %s "$grab") / 3 / width))
    [ "$(convert -size "${width}x$height" -depth 8 "rgb:$grab" -crop "130x11+$1+$2" -format %k info:)" -gt 1 ]
}

# The rows where the window is looked at: GNOME's and Plasma's sessions.
declare -A WINDOW_ROWS=([gnome]=1 [gnome-wayland]=1 [plasma]=1 [plasma-wayland]=1)

# solid_wallpaper COLOUR: a change run sets a picture of that one colour,
# stretched, and the screen shows it.
solid_wallpaper() {
    local picture=$work/solid-$1.bmp
    convert -size 16x16 "xc:#$1" "BMP3:$picture"
    settings stretched "$picture" 0
    change_run || return 1
    why="the wallpaper did not turn $1"
    shows_steadily 30 1 stretched "$1" "$1"
}

# The window as users see it, on the desktop's own colour: its client area
# whole (598 x 408) on the first output, a title bar above it, the window's
# own colour. With --screenshots, its picture with a margin of the desktop
# around it goes into docs/.
check_window() {
    solid_wallpaper "$HARNESS_BACKGROUND" || return
    window_opacity_settings "$app" 255
    window_start "$app" || return
    why="the window's client area is ${window_width}x$window_height at $window_x,$window_y below a frame of $window_top, not 598x408 whole on the first output below a title bar"
    [ "$window_width" = 598 ] && [ "$window_height" = 408 ] && [ "$window_top" -ge 20 ] &&
        [ "$window_x" -ge 0 ] && [ $((window_y - window_top)) -ge 0 ] &&
        [ $((window_x + window_width)) -le "$HARNESS_WIDTH" ] &&
        [ $((window_y + window_height)) -le "$HARNESS_HEIGHT" ] || return 1
    wait_for 10 window_shows "$WINDOW_COLOUR" || {
        why="the window shows$seen, not its own colour $WINDOW_COLOUR"
        return 1
    }
    if [ -n "$screenshots" ]; then
        local margin=24
        local size=$((window_width + 2 * margin))x$((window_height + window_top + 2 * margin))
        screen_shot "$work/window.png" &&
            convert "$work/window.png" -crop "$size+$((window_x - margin))+$((window_y - window_top - margin))" \
                +repage "docs/window-$HARNESS_DESKTOP.png"
    fi
    window_stop
}

# The window's transparency over a red wallpaper: at its lowest opacity (150)
# every point the window's colour blended with the red. (At 255, the window's
# own colour, check_window has seen.)
check_transparency() {
    solid_wallpaper ff0000 || return
    window_opacity_settings "$app" 150
    window_start "$app" || return
    local expected
    expected=$(blend 150 "$WINDOW_COLOUR")
    wait_for 10 window_shows "$expected" || {
        why="at opacity 150 the window shows$seen, not $expected"
        return 1
    }
    window_stop
}

# The first log-on of a day in the each-new-day mode: its change run shows
# the picture on both outputs.
check_two_outputs() {
    local picture yesterday
    picture=$(make_picture log-on 60a020 a02060)
    yesterday=$(date -d yesterday +%-d)
    settings stretched "$picture" 1 "$yesterday"
    change_run && shows_steadily 30 2 stretched 60a020 a02060
}

# A second log-on the same day: the desktop's program starts anew and the
# change run applies nothing, so the picture of the first log-on must still
# show, on both outputs.
check_second_log_on() {
    why="the desktop did not start again"
    desktop_restart || return 1
    change_run || return 1
    shows_steadily 30 2 stretched 60a020 a02060
}

declare -A RESULT TIMES VERSION
SESSIONS=()
failures=0
# mark DESKTOP CHECK passed|failed: records the outcome against what is expected.
mark() {
    local expected=${EXPECTED[$1.$2]:-}
    if [ "$3" = passed ]; then
        RESULT[$1.$2]=${expected:+"passed unexpectedly (known: $expected)"}
        RESULT[$1.$2]=${RESULT[$1.$2]:-passed}
        return
    fi
    if [ -n "$expected" ]; then
        RESULT[$1.$2]="fails as expected: $expected"
        return
    fi
    RESULT[$1.$2]=failed
    failures=$((failures + 1))
    case ${why:-} in "the screen could not be read" | "the desktop did not start again") unanswering=1 ;; esac
    echo "lab: $1: $2 failed: ${why:-}; the end of its logs:" >&2
    [ -z "${HARNESS_DIR:-}" ] || tail -n 5 "$HARNESS_DIR"/*.log >&2 || true
    # LAB_SCREENS=FOLDER keeps the screen of each failed check there.
    [ -z "${LAB_SCREENS:-}" ] || screen_shot "$LAB_SCREENS/$1-$2.png" || true
}

# mark_check DESKTOP CHECK COMMAND...: runs the check and records it.
mark_check() {
    if "${@:3}"; then mark "$1" "$2" passed; else mark "$1" "$2" failed; fi
}

run_desktop() {
    local desktop=$1 status=0 alignment pair times=() began=$SECONDS
    echo "lab: $desktop" >&2
    VERSION[$desktop]=$(dpkg-query -W -f='${Version}' "${HARNESS_PACKAGE[$desktop]}" 2>/dev/null | sed 's/^[0-9]*://; s/-[^-]*$//; s/+.*//')
    desktop_start "$desktop" 2 2>"$work/start.log" || status=$?
    [ -z "${HARNESS_DIR:-}" ] || SESSIONS+=("$HARNESS_DIR")
    if [ "$status" != 0 ]; then
        desktop_stop
        if [ "$status" = 77 ]; then
            RESULT[$desktop.skipped]=$(sed -n 's/^skipped: //p' "$work/start.log" | tail -n 1)
        else
            unanswering=1
            mark "$desktop" start failed
            cat "$work/start.log" >&2
        fi
        return 0
    fi
    install_program
    if [ -n "${WINDOW_ROWS[$desktop]:-}" ]; then
        mark_check "$desktop" window check_window
        window_stop
    fi
    local alignments=()
    for pair in "centred e03030 30c030" "stretched f0e020 3060f0" "tiled e040e0 40e0e0"; do
        read -r alignment left right <<<"$pair"
        if check_alignment "$alignment" "$left" "$right"; then
            mark "$desktop" "$alignment" passed
            times+=("$alignment $elapsed ms")
            # The first output's screen, for the README's grid.
            [ "$alignment" = centred ] && [ -n "$screenshots" ] && screen_shot "$work/shot-$desktop.png" &&
                mogrify -crop "${HARNESS_WIDTH}x$HARNESS_HEIGHT+0+0" +repage "$work/shot-$desktop.png"
        else
            mark "$desktop" "$alignment" failed
        fi
        if [ "${RESULT[$desktop.$alignment]}" = passed ]; then
            alignments+=("$alignment")
        else
            alignments+=("$alignment ${RESULT[$desktop.$alignment]}")
        fi
    done
    RESULT[$desktop.alignments]=$(printf '%s; ' "${alignments[@]}" | sed 's/; $//')
    TIMES[$desktop]=$(IFS=,; echo "${times[*]}")
    if [ "${HARNESS_PACKAGE[$desktop]}" = sway ]; then
        RESULT[$desktop.double-click]="not tried: headless sway has no pointer device, and without one its \`seat - cursor\` commands reach no window"
    else
        mark_check "$desktop" double-click check_double_click
    fi
    window_stop
    if [ -n "${WINDOW_ROWS[$desktop]:-}" ]; then
        mark_check "$desktop" transparency check_transparency
        window_stop
    fi
    mark_check "$desktop" outputs check_two_outputs
    mark_check "$desktop" log-on check_second_log_on
    desktop_stop
    echo "lab: $desktop took $((SECONDS - began)) s" >&2
    if [ -n "$HARNESS_LEFT" ]; then
        why="its session left running: $(tr '\n' ' ' <<<"$HARNESS_LEFT")"
        mark "$desktop" ended failed
    fi
}

for desktop in "${desktops[@]}"; do
    counted=$failures unanswering=
    run_desktop "$desktop"
    # A desktop that did not start or stopped answering is this machine's
    # trouble, not the program's (GNOME Shell under llvmpipe, now and then):
    # its row runs once more in a new session, and that run counts.
    [ -n "$unanswering" ] || continue
    echo "lab: $desktop did not start or stopped answering; its row runs once more" >&2
    failures=$counted
    for key in "${!RESULT[@]}"; do
        [[ $key != "$desktop".* ]] || unset "RESULT[$key]"
    done
    run_desktop "$desktop"
done

echo
echo "| Desktop | Version | Alignments | Double-click | Second log-on, same day | Two outputs | The window | Transparency | How it was started |"
echo "|---|---|---|---|---|---|---|---|---|"
for desktop in "${desktops[@]}"; do
    if [ -n "${RESULT[$desktop.skipped]:-}" ]; then
        echo "| ${NAME[$desktop]} | ${VERSION[$desktop]:-} | skipped: ${RESULT[$desktop.skipped]} | | | | | | |"
        continue
    fi
    window=${RESULT[$desktop.window]:-}
    [ -z "$window" ] || window+=" ([screenshot](docs/window-$desktop.png))"
    echo "| ${NAME[$desktop]} | ${VERSION[$desktop]} | ${RESULT[$desktop.alignments]:-} |" \
        "${RESULT[$desktop.double-click]:-} | ${RESULT[$desktop.log-on]:-} | ${RESULT[$desktop.outputs]:-} |" \
        "$window | ${RESULT[$desktop.transparency]:-} |" \
        "${STARTED[$desktop]}$([ -n "${HARNESS_WAYLAND[$desktop]:-}" ] || echo " on Xorg's dummy driver") |"
done
echo
echo "Time from the change run's start until the screen showed the picture:"
for desktop in "${desktops[@]}"; do
    [ -n "${TIMES[$desktop]:-}" ] && echo "  ${NAME[$desktop]}: ${TIMES[$desktop]//,/, }"
done

if [ -n "$screenshots" ]; then
    shots=()
    for desktop in "${desktops[@]}"; do
        [ -f "$work/shot-$desktop.png" ] && shots+=(-label "${NAME[$desktop]} ${VERSION[$desktop]}" "$work/shot-$desktop.png")
    done
    montage "${shots[@]}" -tile 4x -geometry 320x240+6+6 -pointsize 14 docs/desktops.png
    echo "Wrote docs/desktops.png"
fi

# Nothing of any session is left running.
for session in "${SESSIONS[@]}"; do
    left=$(harness_leftovers "$session")
    [ -z "$left" ] || {
        echo "lab: still running from $session:" $left >&2
        failures=$((failures + 1))
    }
done

ran=0
for desktop in "${desktops[@]}"; do
    [ -n "${RESULT[$desktop.skipped]:-}" ] || ran=$((ran + 1))
done
echo
echo "lab: $ran desktops run, $((${#desktops[@]} - ran)) skipped, $failures checks failed"
[ "$failures" -eq 0 ]
