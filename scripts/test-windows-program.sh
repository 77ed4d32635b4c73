#!/usr/bin/env bash
# Builds morvelant.exe for x86_64 Windows against static Qt and tests it as a
# whole program under wine64:
#   - change runs, without a display (Wine's null display driver): the
#     settings beside the exe, the style values and the wallpaper in the
#     registry, the converted c:\tapeta.bmp, the exit status;
#   - the window, on a virtual X display: its place and size, a screenshot
#     (build-win64-qt/windows-window.png), and a save by "Zamknij i zapisz",
#     which writes the settings and the autostart value in the Run key.
# Without the Qt for Windows cache (scripts/windows-qt.sh) it says so and
# succeeds. Build folder: $MORVELANT_WINDOWS_PROGRAM_BUILD, by default
# build-win64-qt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVELANT_WINDOWS_PROGRAM_BUILD:-$root/build-win64-qt}

# The window's part runs again inside a virtual X display.
if [ "${1:-}" = --window ]; then
    window_part=true
else
    window_part=false
fi

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
failures=0

# The string values of the registry key `key`, asked of the running Wine
# server, as lines "name=data".
registry_values() {
    timeout 60 "$WINE64" reg query "$1" </dev/null 2>/dev/null | tr -d '\r' |
        awk '$2 == "REG_SZ" { name = $1; sub(/^[ \t]*[^ \t]+[ \t]+REG_SZ[ \t]*/, ""); print name "=" $0 }'
}

# The value `name` among the lines of registry_values.
value_of() {
    awk -v name="$2" 'index($0, name "=") == 1 { print substr($0, length(name) + 2); exit }' <<<"$1"
}

desktop='HKCU\Control Panel\Desktop'
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'

# A setting of the settings file beside the exe.
setting() {
    tr -d '\r' <"$2" | awk -F= -v key="$1" '$1 == key { sub(/^[^=]*=/, ""); print; exit }'
}

# The pictures of a case: a 64 x 48 JPEG drawn by cjpeg, and a BMP.
make_pictures() {
    LC_ALL=C awk 'BEGIN { printf "P6\n64 48\n255\n"
        for (y = 0; y < 48; y++) for (x = 0; x < 64; x++) printf "%c%c%c", x * 4, y * 5, 128 }' |
        cjpeg -quality 90 >"$1/photo.jpg"
    cp "$root/docs/main-window.png" "$1/tiles.bmp"
    cp "$1/photo.jpg" "$1/zażółć gęślą.jpg"
}

# The Windows path of a file in the case folders, as Wine names it.
windows_path() {
    echo "Z:${1//\//\\}"
}

# Change runs: name | settings ({jpeg}, {polish}, {bmp}, {today}, {otherDay} filled in)
# | exit status | "NrOstTapety" afterwards (- none) | TileWallpaper,
# WallpaperStyle and Wallpaper afterwards (- unchanged) | c:\tapeta.bmp made.
change_runs=(
    'ListOrderStretchedJpeg|[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\nNrOstTapety=1\n[Tapety]\n0=2{bmp}\n1=1{jpeg}\n|0|0|0|2|c:\tapeta.bmp|yes'
    'TiledBmpInCapitals|[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\nNrOstTapety=0\n[Tapety]\n0=2{bmp}\n1=1{jpeg}\n|0|1|1|0|{bmp}|no'
    'NewDayCentred|[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=1\nKiedyOstatnio={otherDay}\n[Tapety]\n0=0{jpeg}\n|0|0|0|0|c:\tapeta.bmp|yes'
    'SameDayAppliesNothing|[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=1\nKiedyOstatnio={today}\nNrOstTapety=0\n[Tapety]\n0=1{jpeg}\n1=2{bmp}\n|0|0|-|-|-|no'
    'PolishNamedJpegCentred|[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\nNrOstTapety=1\n[Tapety]\n0=2{bmp}\n1=0{polish}\n|0|0|0|0|c:\tapeta.bmp|yes'
    'RandomSingleEntryCrlf|[MainForm]\r\nStatus=1\r\nKolejnosc=0\r\nCzestotliwosc=0\r\n[Tapety]\r\n0=1{jpeg}\r\n|0|-|0|2|c:\tapeta.bmp|yes'
)

run_change_cases() {
    local case name settings status position tile style wallpaper bitmap
    for case in "${change_runs[@]}"; do
        IFS='|' read -r name settings status position tile style wallpaper bitmap <<<"$case"
        local folder=$work/$name
        mkdir -p "$folder"
        cp -l "$build/morvelant.exe" "$folder/" 2>/dev/null || cp "$build/morvelant.exe" "$folder/"
        make_pictures "$folder"
        local jpeg polish bmp today other
        jpeg=$(windows_path "$folder/photo.jpg")
        polish=$(windows_path "$folder/zażółć gęślą.jpg")
        bmp=$(windows_path "$folder/tiles.bmp")
        today=$(date +%-d)
        other=$((today <= 15 ? today + 10 : today - 10))
        # The table's \n and \r are line ends; the paths put in after keep
        # their backslashes.
        settings=${settings//\\n/$'\n'}
        settings=${settings//\\r/$'\r'}
        settings=${settings//\{jpeg\}/$jpeg}
        settings=${settings//\{polish\}/$polish}
        settings=${settings//\{bmp\}/$bmp}
        settings=${settings//\{today\}/$today}
        settings=${settings//\{otherDay\}/$other}
        wallpaper=${wallpaper//\{bmp\}/$bmp}
        printf '%s' "$settings" >"$folder/morvelant.ini"

        printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"TileWallpaper"="none"\r\n"WallpaperStyle"="none"\r\n"Wallpaper"="none"\r\n' \
            >"$work/reset.reg"
        timeout 60 "$WINE64" reg import "$(windows_path "$work/reset.reg")" </dev/null >/dev/null 2>&1
        rm -f "$WINEPREFIX/drive_c/tapeta.bmp"

        local switch=/zmien
        [ "$name" = TiledBmpInCapitals ] && switch=/ZMIEN
        local started=$SECONDS rc=0
        (cd "$folder" && timeout 120 "$WINE64" morvelant.exe "$switch" </dev/null >"$folder/out.txt" 2>&1) || rc=$?
        echo "  $name: exit $rc in $((SECONDS - started)) s"
        [ "$rc" = "$status" ] || fail "$name: exit status $rc, expected $status: $(cat "$folder/out.txt")"

        local day
        day=$(setting KiedyOstatnio "$folder/morvelant.ini")
        [ "$day" = "$today" ] || [ "$day" = "$(date +%-d)" ] || fail "$name: KiedyOstatnio is '$day'"
        local got
        got=$(setting NrOstTapety "$folder/morvelant.ini")
        [ "${got:--}" = "$position" ] || fail "$name: NrOstTapety is '${got:--}', expected '$position'"

        local expected_tile=$tile expected_style=$style expected_wallpaper=$wallpaper
        [ "$tile" = - ] && expected_tile=none
        [ "$style" = - ] && expected_style=none
        [ "$wallpaper" = - ] && expected_wallpaper=none
        local values
        values=$(registry_values "$desktop")
        got=$(value_of "$values" TileWallpaper)
        [ "$got" = "$expected_tile" ] || fail "$name: TileWallpaper is '$got', expected '$expected_tile'"
        got=$(value_of "$values" WallpaperStyle)
        [ "$got" = "$expected_style" ] || fail "$name: WallpaperStyle is '$got', expected '$expected_style'"
        got=$(value_of "$values" Wallpaper)
        [ "$got" = "$expected_wallpaper" ] || fail "$name: Wallpaper is '$got', expected '$expected_wallpaper'"

        local converted=$WINEPREFIX/drive_c/tapeta.bmp
        if [ "$bitmap" = yes ]; then
            # 64 x 48 at the null display's 32 bits per pixel, bottom row first.
            if [ ! -f "$converted" ]; then
                fail "$name: no c:\\tapeta.bmp"
            else
                [ "$(stat -c %s "$converted")" = $((54 + 64 * 4 * 48)) ] || fail "$name: c:\\tapeta.bmp has $(stat -c %s "$converted") bytes"
                [ "$(od -An -tx1 -N2 "$converted" | tr -d ' ')" = 424d ] || fail "$name: c:\\tapeta.bmp is no BMP"
                [ "$(od -An -tu2 -j28 -N2 "$converted" | tr -d ' ')" = 32 ] || fail "$name: c:\\tapeta.bmp is not 32 bits per pixel"
            fi
        elif [ -e "$converted" ]; then
            fail "$name: c:\\tapeta.bmp was written"
        fi
    done
}

run_window_case() {
    local folder=$work/Window
    mkdir -p "$folder"
    cp -l "$build/morvelant.exe" "$folder/" 2>/dev/null || cp "$build/morvelant.exe" "$folder/"
    make_pictures "$folder"
    local jpeg bmp
    jpeg=$(windows_path "$folder/photo.jpg")
    bmp=$(windows_path "$folder/tiles.bmp")
    printf '%s\r\n' '[MainForm]' Status=1 Kolejnosc=1 Czestotliwosc=0 "Katalog=$(windows_path "$folder")" \
        '[Tapety]' "0=2$bmp" "1=1$jpeg" >"$folder/morvelant.ini"
    timeout 60 "$WINE64" reg delete "$run_key" /v Morvelant /f </dev/null >/dev/null 2>&1 || true

    local started=$SECONDS
    (cd "$folder" && exec timeout 120 "$WINE64" morvelant.exe </dev/null >"$folder/out.txt" 2>&1) &
    local program=$! window= i
    for ((i = 0; i < 600; i++)); do
        window=$(xdotool search --name '^Morvelant 1\.0$' 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        fail "Window: no window named \"Morvelant 1.0\" within 60 s"
        kill "$program" 2>/dev/null || true
        wait "$program" || true
        return
    fi
    # Mapped on the screen.
    for ((i = 0; i < 100; i++)); do
        xwininfo -id "$window" | grep -q 'Map State: IsViewable' && break
        sleep 0.1
    done
    local geometry
    geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
    local x y w h
    read -r x y w h <<<"$geometry"
    # Painted once a spot of the window's own background is no longer the
    # black of the empty screen.
    for ((i = 0; i < 100; i++)); do
        [[ $(import -window root -crop "1x1+$((x + 590))+$((y + 10))" txt:- 2>/dev/null) == *'#000000'* ]] || break
        sleep 0.1
    done
    echo "  Window: shown after $((SECONDS - started)) s"
    # Without a window manager there is no frame: the X window is the client area, 598 x
    # 408, its left edge at 251, below a caption on a frame whose top is at 209.
    [ "$w" = 598 ] && [ "$h" = 408 ] || fail "Window: client area ${w}x$h, expected 598x408"
    [ "$x" = 251 ] || fail "Window: left edge at $x, expected 251"
    [ "$y" -gt 209 ] && [ "$y" -le 249 ] || fail "Window: client area's top at $y, expected just below 209"
    import -window root "$build/windows-window.png"
    echo "  Window: ${w}x$h at $x,$y; screenshot $build/windows-window.png"

    # "Zamknij i zapisz": saves, registers the autostart entry and ends.
    xdotool mousemove --window "$window" $((496 + 48)) $((147 + 12)) click 1
    local rc=0
    wait "$program" || rc=$?
    [ "$rc" = 0 ] || fail "Window: closing and saving ended with $rc: $(cat "$folder/out.txt")"
    local expected got
    expected="\"$(windows_path "$folder/morvelant.exe")\" /zmien"
    got=$(value_of "$(registry_values "$run_key")" Morvelant)
    [ "$got" = "$expected" ] || fail "Window: the Run key's Morvelant is '$got', expected '$expected'"
    [ "$(setting Katalog "$folder/morvelant.ini")" = "$(windows_path "$folder")" ] ||
        fail "Window: the save did not write Katalog: $(cat "$folder/morvelant.ini")"
    [ "$(setting 1 "$folder/morvelant.ini")" = "1$jpeg" ] || fail "Window: the save lost the list"
    # The prefix is the test's own, but the value is put back as it was.
    timeout 60 "$WINE64" reg delete "$run_key" /v Morvelant /f </dev/null >/dev/null 2>&1 || true
}

if $window_part; then
    work=$2
    # shellcheck source=wine-session.sh
    source "$root/scripts/wine-session.sh"
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    started=$SECONDS
    wine_session_start
    trap wine_session_end EXIT
    echo "Wine on the virtual display: $((SECONDS - started)) s"
    run_window_case
    exit $((failures > 0))
fi

# Qt for Windows (with the cross compilers and Wine), or a skip.
qt_rc=0
cache=$("$root/scripts/windows-qt.sh") || qt_rc=$?
if [ "$qt_rc" = 3 ]; then
    echo "skipped: no Qt for Windows cache (scripts/windows-qt.sh says why)"
    exit 0
elif [ "$qt_rc" != 0 ]; then
    echo "scripts/windows-qt.sh failed ($qt_rc)" >&2
    exit 1
fi
"$root/scripts/deps.sh"

started=$SECONDS
export CCACHE_BASEDIR=$root
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export MORVELANT_WINDOWS_PREFIXES=$cache/prefix-x86_64
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$cache/qt6-x86_64/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DMORVELANT_BUILD_TESTS=OFF -DMORVELANT_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j 2 --target morvelant
echo "Built $build/morvelant.exe in $((SECONDS - started)) s"
# A window program, so that no console flashes up at log-on; its resources.
headers=$(x86_64-w64-mingw32-objdump -p -h "$build/morvelant.exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "morvelant.exe is not a window program"
grep -q ' \.rsrc ' <<<"$headers" || fail "morvelant.exe has no resources"
resources=$(strings -el "$build/morvelant.exe")
grep -qx 'ProductName' <<<"$resources" || fail "morvelant.exe has no version resource"
grep -q 'activeCodePage' "$build/morvelant.exe" || fail "morvelant.exe has no manifest"

work=$(mktemp -d "$build/program-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck source=wine-session.sh
source "$root/scripts/wine-session.sh"
unset DISPLAY WAYLAND_DISPLAY
started=$SECONDS
wine_session_start
echo "Wine without a display: $((SECONDS - started)) s"
started=$SECONDS
run_change_cases
wine_session_end
echo "Change runs: $((SECONDS - started)) s"

started=$SECONDS
window_rc=0
xvfb-run -a -s '-screen 0 1024x768x24' "$0" --window "$work" || window_rc=$?
[ "$window_rc" = 0 ] || failures=$((failures + 1))
echo "Window: $((SECONDS - started)) s"

if [ "$failures" -gt 0 ]; then
    echo "Windows program tests: $failures failed" >&2
    exit 1
fi
echo "Windows program tests: all passed"
