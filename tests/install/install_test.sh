#!/usr/bin/env bash
# Installs the build into temporary prefixes and checks what lands there: the
# program, a launcher that desktop-file-validate accepts and that GLib's
# launcher (the one behind most desktops' menus) starts the installed program
# from, the icon in each size and as a drawing, the metadata, the man page, and
# the systemd user service and timer, which systemd-analyze accepts and whose
# command line performs a change run, and the window module the program loads.
# Usage: install_test.sh <cmake> <build folder> <component id>
set -euo pipefail
cmake=$1
build=$2
id=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS=disabled:
failures=0
fail() {
    echo "FAIL ($name): $*" >&2
    failures=$((failures + 1))
}

# The words of an ExecStart value as systemd splits them: blanks part words,
# double quotes group them with \\ and \" inside; %% stands for %, and in
# the arguments $$ for $.
exec_words() {
    local line=$1 word='' quoted=0 started=0 i c
    words=()
    for ((i = 0; i < ${#line}; i++)); do
        c=${line:i:1}
        if ((quoted)); then
            case $c in
                \\) i=$((i + 1)); word+=${line:i:1} ;;
                \") quoted=0 ;;
                *) word+=$c ;;
            esac
        else
            case $c in
                ' ') ((started)) && words+=("$word"); word=''; started=0 ;;
                \") quoted=1; started=1 ;;
                *) word+=$c; started=1 ;;
            esac
        fi
    done
    ((started)) && words+=("$word")
    for i in "${!words[@]}"; do
        words[i]=${words[i]//%%/%}
        ((i == 0)) || words[i]=${words[i]//\$\$/\$}
    done
    return 0
}

# The service's command as systemd would run it, from a session without a
# display: a change run that hands the picture to GNOME's settings (GSettings'
# keyfile backend, in the test's own folders).
check_user_units() {
    local units="$prefix/share/systemd/user" program="$prefix/bin/morvelant"
    [ -f "$units/morvelant.service" ] && [ -f "$units/morvelant.timer" ] || { fail "no units in $units"; return; }
    report=$(systemd-analyze --user verify "$units/morvelant.service" "$units/morvelant.timer" 2>&1) ||
        fail "systemd-analyze refuses the units: $report"
    grep -qx 'Type=oneshot' "$units/morvelant.service" || fail "the service is not a oneshot"
    grep -qx 'Persistent=true' "$units/morvelant.timer" || fail "the timer does not make up missed days"

    exec_words "$(sed -n 's/^ExecStart=//p' "$units/morvelant.service")"
    [ "${words[*]: -1}" = /zmien ] || fail "the service does not start a change run: ${words[*]}"
    local home="$work/session-$name"
    mkdir -p "$home/pics"
    printf 'BM' >"$home/pics/a.bmp"
    printf '[MainForm]\nStatus=1\nCzestotliwosc=0\n[Tapety]\n0=1%s\n' "$home/pics/a.bmp" >"$program.ini"
    local session=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE
        HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
        XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile)
    "${session[@]}" "${words[@]}" 2>"$home/errors" || fail "the change run ended with $?: $(cat "$home/errors")"
    options=$("${session[@]}" gsettings get org.gnome.desktop.background picture-options)
    [ "$options" = "'stretched'" ] || fail "GNOME was not told: picture-options $options"
    grep -q '^KiedyOstatnio=' "$program.ini" || fail "the change run recorded no day"
    rm -f "$program.ini"
}

# A change run on Qt's offscreen platform: the window part, a module of its
# own in lib/<triplet>/morvelant/, is found from where the program was installed.
check_window_module() {
    local program="$prefix/bin/morvelant" home="$work/window-$name"
    compgen -G "$prefix/lib*/*-*/morvelant/morvelant-window.so" >/dev/null ||
        fail "no window module in lib/<triplet>/morvelant/"
    mkdir -p "$home"
    printf 'BM' >"$home/a.bmp"
    printf '[MainForm]\nStatus=1\nCzestotliwosc=0\n[Tapety]\n0=1%s\n' "$home/a.bmp" >"$program.ini"
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE QT_QPA_PLATFORM=offscreen HOME="$home" \
        XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
        XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile "$program" /zmien 2>"$home/errors" ||
        fail "the change run with its window ended with $?: $(cat "$home/errors")"
    rm -f "$program.ini"
}

# name | prefix below $work | the Exec line expected
cases=(
    "plain|plain|Exec=\"$work/plain/bin/morvelant\""
    'quoting|a b$c "q" `x`|Exec="'"$work"'/a b\\$c \\"q\\" \\`x\\`/bin/morvelant"'
    "percent|100%|Exec=env \"$work/100%%/bin/morvelant\""
)

for row in "${cases[@]}"; do
    IFS='|' read -r name folder exec_line <<<"$row"
    prefix="$work/$folder"
    # A component of its own keeps the build's install_manifest.txt, which
    # lists the user's real install, from being overwritten.
    "$cmake" --install "$build" --prefix "$prefix" --component Unspecified >/dev/null

    program="$prefix/bin/morvelant"
    [ -x "$program" ] || fail "no program in bin/"

    for size in 32 48 64 128 256; do
        icon="$prefix/share/icons/hicolor/${size}x${size}/apps/morvelant.png"
        if [ -f "$icon" ]; then
            actual=$(identify -format '%wx%h' "$icon")
            [ "$actual" = "${size}x${size}" ] || fail "$icon is $actual"
        else
            fail "no icon $icon"
        fi
    done

    check_user_units
    check_window_module

    for file in share/icons/hicolor/scalable/apps/morvelant.svg "share/metainfo/$id.metainfo.xml" \
        share/man/man1/morvelant.1.gz; do
        [ -f "$prefix/$file" ] || fail "no $file"
    done

    entry="$prefix/share/applications/$id.desktop"
    if [ ! -f "$entry" ]; then
        fail "no launcher in share/applications/"
        continue
    fi
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refuses the launcher: $report"
    [ -z "$report" ] || fail "desktop-file-validate warns: $report"
    grep -qxF "$exec_line" "$entry" || fail "expected '$exec_line', got '$(grep '^Exec=' "$entry")'"
    grep -qx 'Icon=morvelant' "$entry" || fail "the launcher does not name the icon morvelant"

    # The installed program is swapped for a script that records how it was
    # started, so that launching opens no window.
    started="$work/started-$name"
    printf '#!/bin/sh\nprintf "%%s" "$0" > "%s"\n' "$started" >"$program"
    gio launch "$entry" || fail "gio cannot launch the launcher"
    for _ in $(seq 50); do
        [ -s "$started" ] && break
        sleep 0.1
    done
    [ "$(cat "$started" 2>/dev/null)" = "$program" ] || fail "the launcher did not start $program"
done

[ "$failures" -eq 0 ] && echo "Installed and checked ${#cases[@]} prefixes."
exit $((failures > 0))
