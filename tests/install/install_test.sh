#!/usr/bin/env bash
# Installs the build into temporary prefixes and checks what lands there: the
# program, a launcher that desktop-file-validate accepts and that GLib's
# launcher (the one behind most desktops' menus) starts the installed program
# from, the icon in each size and as a drawing, the metadata and the man page.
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
