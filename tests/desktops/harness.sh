#!/usr/bin/env bash
# Real desktops started headless, one at a time, for tests that check what the
# user sees: the screen read back.
#
# As a command:
#   harness.sh run DESKTOP [OUTPUTS] -- COMMAND...
#       starts DESKTOP with OUTPUTS outputs (1 or 2), runs COMMAND in its
#       session and ends the desktop; exits with COMMAND's status.
#   harness.sh serve DESKTOP [OUTPUTS]
#       starts DESKTOP, prints the session's variables as NAME=value lines and
#       then "ready"; on SIGUSR1 restarts the desktop's own program, as a new
#       log-on would, and prints the variables (sway's socket is a new one)
#       and "ready" again; ends it all on SIGTERM or when the process that
#       started it ends.
#   harness.sh pixel X Y    the screen's colour at X,Y as rrggbb
#   harness.sh shot FILE    the whole screen as a PNG
# Both exit with 77, the reason on standard error, when DESKTOP cannot start
# here (not installed).
#
# Sourced (`. tests/desktops/harness.sh`), it gives the same as functions:
# desktop_start DESKTOP [OUTPUTS], desktop_restart, desktop_stop,
# screen_grab, pixel_of, screen_shot, screen_outputs, window_geometry,
# pointer_click, pointer_move, wait_for; see each below.
#
# DESKTOP is one of xfce lxde lxqt mate plasma gnome sway wlroots cinnamon
# x11 gnome-wayland plasma-wayland; wlroots is sway with no background of its
# own and no SWAYSOCK, a compositor without a wallpaper command as Hyprland or
# river are; x11 is the X server alone, as under i3, openbox or fluxbox, with
# no desktop named in XDG_CURRENT_DESKTOP, and a new log-on is a new X server.
# Every session has its own folder (HOME and the XDG folders inside it), its
# own session bus, XDG_CURRENT_DESKTOP and XDG_SESSION_TYPE. The X11 desktops
# run on Xvfb on a free display, or with two outputs side by side on Xorg's
# dummy driver. sway runs headless with the pixman renderer as nobody (it
# refuses root), its screen read with grim. GNOME Shell and KWin run headless
# on Wayland, their screens read through their own screenshot interfaces by
# the lab's tool desktop_screenshot, and KWin's pointer moved by kwin_pointer
# (both built into build/tests, or HARNESS_TOOLS). Outputs are 640x480, or
# 1024x768 where HARNESS_OUTPUT_SIZE[DESKTOP] says so (the lab's GNOME and
# Plasma rows, where the program's window must fit beside their panels).
# Every process started is ended by its own process group's id.

# The desktops' own background colour: shown around a centred picture, and
# before any picture is set.
HARNESS_BACKGROUND=204060

# Which program draws each desktop (its package's version is the desktop's),
# and what else the desktop needs installed.
declare -A HARNESS_PACKAGE=(
    [xfce]=xfdesktop4 [lxde]=pcmanfm [lxqt]=pcmanfm-qt [mate]=caja
    [plasma]=plasma-workspace [gnome]=gnome-shell [sway]=sway [wlroots]=sway [cinnamon]=cinnamon
    [x11]=xserver-xorg-core [gnome-wayland]=gnome-shell [plasma-wayland]=plasma-workspace
)
declare -A HARNESS_NEEDS=([plasma]=kwin-x11 [gnome-wayland]=xwayland [plasma-wayland]="kwin-wayland qtwayland5")
declare -A HARNESS_CURRENT_DESKTOP=(
    [xfce]=XFCE [lxde]=LXDE [lxqt]=LXQt [mate]=MATE
    [plasma]=KDE [gnome]=GNOME [sway]=sway [wlroots]=wlroots [cinnamon]=X-Cinnamon [x11]=
    [gnome-wayland]=GNOME [plasma-wayland]=KDE
)
# The Wayland sessions; the others are X11 ones.
declare -A HARNESS_WAYLAND=([sway]=1 [wlroots]=1 [gnome-wayland]=1 [plasma-wayland]=1)
# Each output's size, where a caller asks for another than 640x480.
declare -A HARNESS_OUTPUT_SIZE=()
# Xorg's modes for the sizes (cvt's).
declare -A HARNESS_MODELINE=([640x480]="23.75 640 664 720 800 480 483 487 500 -hsync +vsync"
    [1024x768]="63.50 1024 1072 1176 1328 768 771 775 798 -hsync +vsync")
# The lab's tools for the desktops that answer only the programs they trust.
HARNESS_TOOLS=${HARNESS_TOOLS:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/tests}

# wait_for SECONDS COMMAND...: runs COMMAND every tenth of a second until it
# succeeds; fails when it has not within SECONDS.
wait_for() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

harness_fail() {
    echo "harness: $*" >&2
    return 1
}

# Starts COMMAND in a process group of its own, its output appended to
# LOG.log in the session folder; sets harness_pid. It and everything it
# starts carry HARNESS_SESSION, the session's folder, in their environment,
# by which desktop_stop finds whatever left its group.
harness_spawn() {
    local log=$1
    shift
    env HARNESS_SESSION="$HARNESS_DIR" setsid "$@" </dev/null >>"$HARNESS_DIR/$log.log" 2>&1 &
    harness_pid=$!
    HARNESS_PIDS+=("$harness_pid")
}

# harness_leftovers DIR: the processes still carrying the mark of the
# session in DIR, as "PID NAME" lines.
harness_leftovers() {
    local environ pid
    for environ in $(grep -lzxF "HARNESS_SESSION=$1" /proc/[0-9]*/environ 2>/dev/null); do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null)"
    done
}

# Ends a process group started by harness_spawn, waiting up to 5 s.
harness_end() {
    local pid=$1
    kill -TERM -- "-$pid" 2>/dev/null || return 0
    wait_for 5 harness_gone "$pid" || kill -KILL -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    local kept=()
    for other in "${HARNESS_PIDS[@]}"; do
        [ "$other" = "$pid" ] || kept+=("$other")
    done
    HARNESS_PIDS=("${kept[@]}")
}

# No live process left in the groups (our own children stay zombies until
# waited for).
harness_gone() {
    local pid
    for pid in "$@"; do
        ! ps -o stat= -g "$pid" | grep -qv '^Z' || return 1
    done
}

# harness_bus NAME: a bus daemon with the standard services, so that each
# desktop's settings daemons start on demand; sets harness_address.
harness_bus() {
    local file=$HARNESS_DIR/bus-$1
    harness_spawn "bus-$1" dbus-daemon --session --nofork --print-address=3 3>"$file"
    wait_for 10 grep -q . "$file" || harness_fail "no $1 bus" || return
    harness_address=$(head -n 1 "$file")
}

harness_has_name() {
    dbus-send --session --dest=org.freedesktop.DBus --print-reply=literal /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q true
}

# The X server: Xvfb, or for two outputs Xorg with its dummy driver, whose
# outputs are real RandR outputs (Xvfb has one).
harness_x() {
    local file=$HARNESS_DIR/display
    if [ "$HARNESS_OUTPUTS" = 2 ]; then
        harness_xorg_config >"$HARNESS_DIR/xorg.conf"
        harness_spawn xorg Xorg -displayfd 3 -noreset -nolisten tcp -config "$HARNESS_DIR/xorg.conf" \
            -logfile "$HARNESS_DIR/xorg-server.log" 3>"$file"
    else
        harness_spawn xvfb Xvfb -displayfd 3 -noreset -nolisten tcp +extension GLX \
            -screen 0 "${HARNESS_WIDTH}x${HARNESS_HEIGHT}x24" 3>"$file"
    fi
    HARNESS_X=$harness_pid
    wait_for 10 grep -q . "$file" || harness_fail "the X server did not start" || return
    export DISPLAY=:$(head -n 1 "$file")
    if [ "$HARNESS_OUTPUTS" = 2 ]; then
        local mode=${HARNESS_WIDTH}x${HARNESS_HEIGHT}_60
        xrandr --addmode DUMMY1 "$mode" && xrandr --output DUMMY1 --mode "$mode" --right-of DUMMY0 || return
        # The dummy driver reports the output connected only when probed
        # again; GTK and Qt read the state last probed, and would see one.
        xrandr --query >/dev/null
    fi
}

harness_xorg_config() {
    local size=${HARNESS_WIDTH}x${HARNESS_HEIGHT}
    cat <<END
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 32768
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-100.0
    VertRefresh 5.0-200.0
    Modeline "${size}_60" ${HARNESS_MODELINE[$size]}
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "${size}_60"
        Virtual $((2 * HARNESS_WIDTH)) $HARNESS_HEIGHT
    EndSubSection
EndSection
END
}

# desktop_start DESKTOP [OUTPUTS]: a new session with DESKTOP running and
# ready to be told a wallpaper; exports its variables. Returns 77 with the
# reason on standard error when DESKTOP cannot start here.
desktop_start() {
    HARNESS_DESKTOP=$1
    HARNESS_OUTPUTS=${2:-1}
    local package=${HARNESS_PACKAGE[$HARNESS_DESKTOP]:-}
    [ -n "$package" ] || harness_fail "no desktop called $HARNESS_DESKTOP" || return
    for package in $package ${HARNESS_NEEDS[$HARNESS_DESKTOP]:-}; do
        if [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != installed ]; then
            echo "skipped: $package is not installed (scripts/lab-deps.sh installs it)" >&2
            return 77
        fi
    done
    local size=${HARNESS_OUTPUT_SIZE[$HARNESS_DESKTOP]:-640x480}
    HARNESS_WIDTH=${size%x*} HARNESS_HEIGHT=${size#*x}
    HARNESS_DIR=$(mktemp -d "${TMPDIR:-/tmp}/desktop-$HARNESS_DESKTOP.XXXXXX")
    HARNESS_PIDS=()
    # sway's own programs, run as nobody, read what the session holds.
    chmod 755 "$HARNESS_DIR"
    export HOME=$HARNESS_DIR/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
    export XDG_RUNTIME_DIR=$HARNESS_DIR/runtime
    export XDG_CURRENT_DESKTOP=${HARNESS_CURRENT_DESKTOP[$HARNESS_DESKTOP]}
    export XDG_SESSION_TYPE=x11 HARNESS_SCREEN=x11
    [ -z "${HARNESS_WAYLAND[$HARNESS_DESKTOP]:-}" ] || XDG_SESSION_TYPE=wayland HARNESS_SCREEN=grim
    unset DISPLAY WAYLAND_DISPLAY SWAYSOCK DBUS_SYSTEM_BUS_ADDRESS DESKTOP_SESSION KDE_SESSION_VERSION GSETTINGS_BACKEND \
        HYPRLAND_INSTANCE_SIGNATURE QT_QPA_PLATFORM XAUTHORITY
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # The bus after the display: the services it starts inherit DISPLAY.
    if [ "$XDG_SESSION_TYPE" = x11 ]; then
        harness_x || return
    fi
    harness_bus session || return
    export DBUS_SESSION_BUS_ADDRESS=$harness_address
    if declare -F "harness_session_$HARNESS_DESKTOP" >/dev/null; then
        "harness_session_$HARNESS_DESKTOP" || return
    fi
    "harness_start_$HARNESS_DESKTOP"
}

# desktop_restart: the desktop's own program ended and started again, as at a
# new log-on of the same user; sway, which is its own session, starts anew.
desktop_restart() {
    harness_end "$HARNESS_COMPONENT"
    "harness_start_$HARNESS_DESKTOP"
}

# desktop_stop: ends every process of the session, every group at once,
# then any process that left its group but carries the session's mark, and
# removes the session's folder. Those last ones are named on standard error
# and in HARNESS_LEFT: a session should leave none.
desktop_stop() {
    local pid
    HARNESS_LEFT=
    for pid in "${HARNESS_PIDS[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null || true
    done
    if ! wait_for 5 harness_gone "${HARNESS_PIDS[@]}"; then
        for pid in "${HARNESS_PIDS[@]}"; do
            kill -KILL -- "-$pid" 2>/dev/null || true
        done
    fi
    for pid in "${HARNESS_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    HARNESS_PIDS=()
    [ -n "${HARNESS_DIR:-}" ] || return 0
    HARNESS_LEFT=$(harness_leftovers "$HARNESS_DIR")
    if [ -n "$HARNESS_LEFT" ]; then
        echo "harness: the $HARNESS_DESKTOP session left these running, now ended:" $HARNESS_LEFT >&2
        kill -KILL $(cut -d' ' -f1 <<<"$HARNESS_LEFT") 2>/dev/null || true
    fi
    rm -rf "$HARNESS_DIR"
    HARNESS_DIR=
}

# A bare X11 session: the X server is all there is, its root window painted
# the desktops' colour; a new log-on starts a new one.
harness_start_x11() {
    kill -0 "$HARNESS_X" 2>/dev/null || harness_x || return
    HARNESS_COMPONENT=$HARNESS_X
    xsetroot -solid "#$HARNESS_BACKGROUND"
}

# XFCE's window manager, without which xfdesktop shows no picture at start.
harness_session_xfce() {
    harness_spawn xfwm4 xfwm4 --compositor=off
}

harness_start_xfce() {
    harness_spawn xfdesktop xfdesktop --disable-wm-check
    HARNESS_COMPONENT=$harness_pid
    wait_for 30 harness_has_name org.xfce.xfdesktop || harness_fail "xfdesktop did not start" || return
    # It writes each monitor's settings as it starts; the colour goes there.
    wait_for 10 harness_xfce_monitors >/dev/null || harness_fail "xfdesktop wrote no monitor's settings" || return
    local colour=$HARNESS_BACKGROUND style channel=(xfconf-query -c xfce4-desktop)
    for style in $(harness_xfce_monitors); do
        "${channel[@]}" -p "$style" -s 0
        "${channel[@]}" -p "${style%color-style}rgba1" -n -t double -t double -t double -t double \
            -s "$(harness_fraction "${colour:0:2}")" -s "$(harness_fraction "${colour:2:2}")" \
            -s "$(harness_fraction "${colour:4:2}")" -s 1
    done
}

harness_xfce_monitors() {
    xfconf-query -c xfce4-desktop -l 2>/dev/null | grep '/workspace0/color-style$'
}

# A hexadecimal byte as a fraction of 255.
harness_fraction() {
    printf '0.%04d' $((16#$1 * 10000 / 255))
}

harness_session_lxde() {
    mkdir -p "$XDG_CONFIG_HOME/pcmanfm/LXDE"
    printf '[*]\nwallpaper_mode=color\ndesktop_bg=#%s\n' "$HARNESS_BACKGROUND" \
        >"$XDG_CONFIG_HOME/pcmanfm/LXDE/desktop-items-0.conf"
}

harness_start_lxde() {
    harness_spawn pcmanfm pcmanfm --desktop --profile LXDE
    HARNESS_COMPONENT=$harness_pid
    wait_for 30 harness_window_of pcmanfm || harness_fail "pcmanfm did not start"
}

# Its mode as LXQt ships it, stretched, with no picture yet.
harness_session_lxqt() {
    mkdir -p "$XDG_CONFIG_HOME/pcmanfm-qt/default"
    printf '[Desktop]\nBgColor=#%s\nWallpaperMode=stretch\nWallpaper=\n' "$HARNESS_BACKGROUND" \
        >"$XDG_CONFIG_HOME/pcmanfm-qt/default/settings.conf"
}

harness_start_lxqt() {
    harness_spawn pcmanfm-qt pcmanfm-qt --desktop
    HARNESS_COMPONENT=$harness_pid
    wait_for 30 harness_has_name org.pcmanfm.PCManFM || harness_fail "pcmanfm-qt did not start"
}

harness_session_mate() {
    gsettings set org.mate.background picture-filename "''"
    gsettings set org.mate.background primary-color "#$HARNESS_BACKGROUND"
    gsettings set org.mate.background color-shading-type solid
}

harness_start_mate() {
    harness_spawn caja caja -n --force-desktop
    HARNESS_COMPONENT=$harness_pid
    wait_for 30 harness_has_name org.mate.Caja || harness_fail "caja did not start"
}

harness_window_of() {
    xdotool search --onlyvisible --classname "$1" >/dev/null 2>&1
}

# KWin, Plasma's window manager and compositor: the title bars, and the
# window's opacity.
harness_session_plasma() {
    LIBGL_ALWAYS_SOFTWARE=1 harness_spawn kwin kwin_x11 --replace
    wait_for 30 harness_has_name org.kde.KWin || harness_fail "KWin did not start"
}

harness_start_plasma() {
    QT_QUICK_BACKEND=software KDE_SESSION_VERSION=5 KDE_FULL_SESSION=true \
        harness_spawn plasmashell plasmashell --no-respawn
    HARNESS_COMPONENT=$harness_pid
    wait_for 60 harness_plasma_desktops || harness_fail "plasmashell did not start" || return
    harness_plasma_script "desktops().forEach(function (d) {
        d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];
        d.writeConfig('Color', '#$HARNESS_BACKGROUND');
    });" >/dev/null
}

harness_plasma_script() {
    dbus-send --session --print-reply=literal --reply-timeout=5000 --dest=org.kde.plasmashell /PlasmaShell \
        org.kde.PlasmaShell.evaluateScript "string:$1" 2>/dev/null
}

harness_plasma_desktops() {
    harness_plasma_script 'print(desktops().length)' | grep -q '[1-9]'
}

# Cinnamon's background is drawn by its settings daemon's csd-background on
# the root window, which waits for a session manager: cinnamon-session starts
# it with cinnamon and the other daemons. A private system bus answers that
# logind and UPower are not there.
harness_session_cinnamon() {
    harness_system_bus && harness_background_colour org.cinnamon.desktop.background
}

harness_start_cinnamon() {
    LIBGL_ALWAYS_SOFTWARE=1 XDG_SESSION_TYPE=x11 DESKTOP_SESSION=cinnamon \
        harness_spawn cinnamon-session cinnamon-session --session cinnamon
    HARNESS_COMPONENT=$harness_pid
    wait_for 90 harness_cinnamon_ready || harness_fail "Cinnamon drew no background"
}

# The session running, the shell on the bus, and a background on the root
# window (which stays there across a restart of the session).
harness_cinnamon_ready() {
    gdbus call --session --dest org.gnome.SessionManager --object-path /org/gnome/SessionManager \
        --method org.gnome.SessionManager.IsSessionRunning 2>/dev/null | grep -q true &&
        harness_has_name org.Cinnamon && xprop -root _XROOTPMAP_ID | grep -q 'pixmap id'
}

# GNOME Shell stops at UPower and logind on the system bus: a private one
# answers that neither is there.
harness_session_gnome() {
    harness_system_bus && harness_background_colour org.gnome.desktop.background
}

harness_system_bus() {
    harness_bus system || return
    export DBUS_SYSTEM_BUS_ADDRESS=$harness_address
}

# harness_background_colour SCHEMA: no picture, the desktops' colour.
harness_background_colour() {
    gsettings set "$1" picture-options none
    gsettings set "$1" primary-color "#$HARNESS_BACKGROUND"
    gsettings set "$1" color-shading-type solid
}

harness_start_gnome() {
    # Without /run/systemd it does not wait for a logind session either.
    LIBGL_ALWAYS_SOFTWARE=1 XDG_SESSION_TYPE=x11 \
        harness_spawn gnome-shell unshare -m sh -c \
        '[ ! -d /run/systemd ] || mount -t tmpfs none /run/systemd; exec gnome-shell --x11 --replace'
    HARNESS_COMPONENT=$harness_pid
    wait_for 60 harness_gnome_overview true || harness_fail "gnome-shell did not start" || return
    # It starts in its overview, which hides the desktop.
    wait_for 30 harness_gnome_leave_overview || harness_fail "gnome-shell stayed in its overview"
}

harness_gnome_overview() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive 2>/dev/null | grep -q "$1"
}

harness_gnome_leave_overview() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' >/dev/null 2>&1 &&
        harness_gnome_overview false
}

# GNOME Shell on Wayland: headless, its outputs virtual monitors, with
# XWayland beside it, whose DISPLAY it gives its session's programs.
harness_session_gnome-wayland() {
    harness_tools && harness_session_gnome
}

harness_start_gnome-wayland() {
    local monitors=() i
    for ((i = 0; i < HARNESS_OUTPUTS; i++)); do
        monitors+=(--virtual-monitor "${HARNESS_WIDTH}x$HARNESS_HEIGHT")
    done
    # Without /run/systemd it does not wait for a logind session. It starts
    # XWayland only in a /tmp/.X11-unix that everyone may write in, as
    # systemd makes it; a private one is, and the X clients outside reach
    # XWayland through its abstract socket.
    LIBGL_ALWAYS_SOFTWARE=1 harness_spawn gnome-shell unshare -m sh -c '
        [ ! -d /run/systemd ] || mount -t tmpfs none /run/systemd
        mount -t tmpfs -o mode=1777 none /tmp/.X11-unix
        exec gnome-shell --wayland --headless "$@"' gnome-shell "${monitors[@]}"
    HARNESS_COMPONENT=$harness_pid
    wait_for 60 harness_gnome_overview true || harness_fail "gnome-shell did not start" || return
    harness_gnome_displays || return
    wait_for 30 harness_gnome_leave_overview || harness_fail "gnome-shell stayed in its overview"
}

# The displays the GNOME Shell started last names in its log, and XWayland's
# key.
harness_gnome_displays() {
    local log=$HARNESS_DIR/gnome-shell.log
    export DISPLAY WAYLAND_DISPLAY XAUTHORITY
    DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\),.*/\1/p' "$log" | tail -n 1)
    WAYLAND_DISPLAY=$(sed -n "s/.*Using Wayland display name '\(.*\)'.*/\1/p" "$log" | tail -n 1)
    # shellcheck disable=SC2012
    XAUTHORITY=$(ls -t "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
    [ -n "$DISPLAY" ] && [ -n "$WAYLAND_DISPLAY" ] && [ -n "$XAUTHORITY" ] ||
        harness_fail "gnome-shell named no displays"
}

# KDE Plasma on Wayland: KWin headless with virtual outputs, then Plasma's
# shell in it as in X11 mode. /usr/bin/kwin_wayland carries a file
# capability (cap_sys_resource) outside what this machine lets a program
# gain, so that every start of it fails with "Operation not permitted"; a
# copy, which has none, runs.
harness_session_plasma-wayland() {
    harness_tools || return
    harness_kwin_grants
    cp /usr/bin/kwin_wayland "$HARNESS_DIR/kwin_wayland"
    harness_spawn kwin "$HARNESS_DIR/kwin_wayland" --virtual --width "$HARNESS_WIDTH" --height "$HARNESS_HEIGHT" \
        --output-count "$HARNESS_OUTPUTS" --socket wayland-0
    wait_for 30 test -S "$XDG_RUNTIME_DIR/wayland-0" || harness_fail "KWin did not start" || return
    wait_for 30 harness_has_name org.kde.KWin || harness_fail "KWin did not start" || return
    export WAYLAND_DISPLAY=wayland-0
    harness_spawn kwin-pointer "$HARNESS_TOOLS/kwin_pointer" hold
    # As Plasma's session does: the services the bus starts are Wayland
    # clients too.
    dbus-update-activation-environment WAYLAND_DISPLAY XDG_SESSION_TYPE
}

harness_start_plasma-wayland() {
    harness_start_plasma
}

# KWin lets a program use its screenshot interface and its fake input only
# when the program's desktop entry, found by the program's path in Exec=,
# asks for them: so it lets Spectacle. The session's entries for the lab's
# tools.
harness_kwin_grants() {
    local applications=$XDG_DATA_HOME/applications
    mkdir -p "$applications"
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\nNoDisplay=true\n%s\n' \
        desktop_screenshot "$HARNESS_TOOLS/desktop_screenshot" X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2 \
        >"$applications/harness-desktop-screenshot.desktop"
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\nNoDisplay=true\n%s\n' \
        kwin_pointer "$HARNESS_TOOLS/kwin_pointer" X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input \
        >"$applications/harness-kwin-pointer.desktop"
}

# The lab's tools for the desktops that answer only programs they trust; they
# read the screen there.
harness_tools() {
    local tool
    for tool in desktop_screenshot kwin_pointer; do
        if [ ! -x "$HARNESS_TOOLS/$tool" ]; then
            echo "skipped: $HARNESS_TOOLS/$tool is not built (scripts/build.sh builds it)" >&2
            return 77
        fi
    done
    HARNESS_SCREEN=bus
}

# harness_sway_config [LINE]: the outputs, and LINE.
harness_sway_config() {
    mkdir -p "$XDG_CONFIG_HOME/sway"
    {
        echo "output HEADLESS-1 resolution 640x480 position 0 0"
        echo "output HEADLESS-2 resolution 640x480 position 640 0"
        echo "${1:-}"
    } >"$XDG_CONFIG_HOME/sway/config"
}

harness_session_sway() {
    harness_sway_config "output * bg #$HARNESS_BACKGROUND solid_color"
}

harness_session_wlroots() {
    harness_sway_config
}

harness_start_sway() {
    harness_sway || return
    # Its own swaybg comes up after it answers; another one started before
    # that would be drawn under it.
    wait_for 30 harness_shows_background || harness_fail "sway drew no background"
}

harness_start_wlroots() {
    harness_sway || return
    unset SWAYSOCK
}

harness_sway() {
    local runtime=$HARNESS_DIR/sway-runtime
    mkdir -p -m 700 "$runtime"
    chown -R 65534:65534 "$runtime" "$HOME"
    harness_spawn sway setpriv --reuid=65534 --regid=65534 --clear-groups \
        env HOME="$HOME" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS="$HARNESS_OUTPUTS" sway
    HARNESS_COMPONENT=$harness_pid
    wait_for 30 harness_sway_socket "$runtime" || harness_fail "sway did not start" || return
    export XDG_RUNTIME_DIR=$runtime
}

harness_shows_background() {
    local grab=$HARNESS_DIR/grab width
    width=$(screen_grab "$grab") && [ "$(pixel_of "$grab" "$width" 0 0)" = "$HARNESS_BACKGROUND" ]
}

harness_sway_socket() {
    local socket
    socket=$(find "$1" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit)
    [ -n "$socket" ] && SWAYSOCK=$socket swaymsg -t get_version >/dev/null 2>&1 || return
    export SWAYSOCK=$socket
    export WAYLAND_DISPLAY
    WAYLAND_DISPLAY=$(basename "$(find "$1" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -print -quit)")
}

# screen_grab FILE: the whole screen as raw 8-bit RGB rows; prints its width.
screen_grab() {
    case $HARNESS_SCREEN in
    grim)
        grim -t ppm "$1.ppm" 2>/dev/null && convert "$1.ppm" -depth 8 "rgb:$1" || return
        sed -n '2{s/ .*//p;q}' "$1.ppm"
        rm -f "$1.ppm"
        ;;
    # Its last complaint stays among the session's logs.
    bus) "$HARNESS_TOOLS/desktop_screenshot" rgb "$1" 2>"$HARNESS_DIR/screenshot.log" ;;
    *)
        import -silent -window root -depth 8 "rgb:$1" || return
        xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x.*/\1/p'
        ;;
    esac
}

# pixel_of FILE WIDTH X Y: the colour at X,Y of a grab, as rrggbb.
pixel_of() {
    od -An -tx1 -v -j $((($4 * $2 + $3) * 3)) -N 3 "$1" | tr -d ' \n'
}

# screen_shot FILE: the whole screen as a PNG.
screen_shot() {
    case $HARNESS_SCREEN in
    grim) grim "$1" ;;
    bus) "$HARNESS_TOOLS/desktop_screenshot" png "$1" ;;
    *) import -silent -window root "$1" ;;
    esac
}

# screen_outputs: one line per output as X Y WIDTH HEIGHT.
screen_outputs() {
    local x
    for ((x = 0; x < HARNESS_OUTPUTS * HARNESS_WIDTH; x += HARNESS_WIDTH)); do
        echo "$x 0 $HARNESS_WIDTH $HARNESS_HEIGHT"
    done
}

# window_geometry PID: the client area of the window of the program PID whose
# title begins with "Morvelant", as "X Y WIDTH HEIGHT TOP" on the screen, TOP
# the height of the frame above it (its title bar), whoever draws it; fails
# while that window does not show.
window_geometry() {
    case $HARNESS_DESKTOP in
    sway | wlroots) harness_sway_window "$1" ;;
    plasma-wayland) harness_kwin_window "$1" ;;
    # GNOME's Wayland session too: the program's window is XWayland's there.
    *) harness_x11_window "$1" ;;
    esac
}

harness_x11_window() {
    local window info extents
    window=$(xdotool search --onlyvisible --pid "$1" --name '^Morvelant' 2>/dev/null | head -n 1)
    [ -n "$window" ] || return 1
    info=$(xwininfo -id "$window") || return 1
    # _NET_FRAME_EXTENTS: left, right, top, bottom; none without a window manager.
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    echo "$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")" \
        "$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")" \
        "$(sed -n 's/^ *Width: *//p' <<<"$info")" "$(sed -n 's/^ *Height: *//p' <<<"$info")" \
        "$(cut -d, -f3 <<<"${extents:-0,0,0,0}")"
}

harness_sway_window() {
    swaymsg -t get_tree | jq -er --argjson pid "$1" '[.. | objects | select(.pid? == $pid and (.name? // "" | startswith("Morvelant")))]
        | first | select(. != null) | "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height) \(.window_rect.y)"'
}

# A script in KWin prints the window's place into KWin's log.
harness_kwin_window() {
    local asked=$EPOCHREALTIME log=$HARNESS_DIR/kwin.log id place
    local script=$HARNESS_DIR/window-$asked.js
    cat >"$script" <<END
workspace.clientList().forEach(function (w) {
    if (w.pid === $1 && w.caption.indexOf("Morvelant") === 0) {
        var client = w.bufferGeometry;
        print("harness-window $asked", client.x, client.y, client.width, client.height, client.y - w.frameGeometry.y);
    }
});
print("harness-window $asked end");
END
    id=$(dbus-send --session --print-reply=literal --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript \
        "string:$script" "string:harness-window-$asked" | awk '{ print $NF }') || return
    dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null
    wait_for 5 grep -q "harness-window $asked end" "$log"
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.unloadScript \
        "string:harness-window-$asked" >/dev/null
    rm -f "$script"
    place=$(sed -n "s/^js: harness-window $asked \([0-9].*\)/\1/p" "$log" | head -n 1)
    [ -n "$place" ] && echo "$place"
}

# pointer_click X Y CLICKS: the pointer moved to X,Y of the screen, then
# CLICKS clicks of its left button.
pointer_click() {
    case $HARNESS_DESKTOP in
    plasma-wayland) "$HARNESS_TOOLS/kwin_pointer" "$@" ;;
    sway | wlroots) harness_fail "headless sway has no pointer device" ;;
    *) xdotool mousemove "$1" "$2" click --repeat "$3" --delay 100 1 ;;
    esac
}

# pointer_move X Y: the pointer moved to X,Y of the screen, where there is one.
pointer_move() {
    case $HARNESS_DESKTOP in
    plasma-wayland) "$HARNESS_TOOLS/kwin_pointer" "$1" "$2" 0 ;;
    sway | wlroots) ;;
    *) xdotool mousemove "$1" "$2" ;;
    esac
}

harness_main() {
    set -euo pipefail
    local command=${1:-}
    shift || true
    case $command in
    run | serve)
        local desktop=$1 outputs=1
        shift
        if [ "${1:-}" != -- ] && [ $# -gt 0 ]; then
            outputs=$1
            shift
        fi
        trap desktop_stop EXIT
        trap 'exit 143' TERM INT HUP
        local status=0
        desktop_start "$desktop" "$outputs" || exit $?
        if [ "$command" = run ]; then
            [ "${1:-}" = -- ] && shift
            "$@" || status=$?
            exit $status
        fi
        harness_serve
        ;;
    pixel)
        local grab width
        grab=$(mktemp)
        width=$(screen_grab "$grab")
        pixel_of "$grab" "$width" "$1" "$2"
        echo
        rm -f "$grab"
        ;;
    shot)
        screen_shot "$1"
        ;;
    *)
        sed -n '2,/^$/s/^# \{0,1\}//p' "$0" >&2
        exit 2
        ;;
    esac
}

# The session's variables as NAME=value lines, then "ready".
harness_ready() {
    local variable
    for variable in HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR XDG_CURRENT_DESKTOP \
        XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY XAUTHORITY SWAYSOCK HARNESS_SCREEN; do
        [ -n "${!variable:-}" ] && echo "$variable=${!variable}"
    done
    echo ready
}

harness_serve() {
    harness_ready
    local restart=0 parent=$PPID
    trap 'restart=1' USR1
    trap 'exit 0' TERM INT HUP
    # A test that crashed leaves no desktop behind: its end is ours.
    while [ "$(ps -o ppid= -p $$ | tr -d ' ')" = "$parent" ]; do
        sleep 0.2 &
        wait $! || true
        if [ "$restart" = 1 ]; then
            restart=0
            desktop_restart
            harness_ready
        fi
    done
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    harness_main "$@"
fi
