#!/usr/bin/env bash
# Builds morvelant.exe for Windows against static Qt, 32-bit (the program that
# ships) and 64-bit, with its installer and zip, in the trees of
# scripts/test-windows.sh (scripts/windows-tree.sh), and tests each as a
# whole program under Wine: the 32-bit one under the 32-bit Wine, in the
# virtual machine of scripts/vm32.sh where this machine does not execute
# 32-bit code; the 64-bit one under wine64.
#   - the packages: the zip's files, and the program in it, which every
#     check below runs;
#   - change runs, without a display (Wine's null display driver): the
#     settings beside the exe, the style values and the wallpaper in the
#     registry, the converted c:\tapeta.bmp, the exit status;
# and for the program that ships, the 32-bit one:
#   - a JPEG picture's change run while the root of drive C: refuses new
#     files, converted to %LOCALAPPDATA%\Morvelant\tapeta.bmp;
#   - the installer: a silent install into Program Files with its Start menu
#     entry and its uninstall entry; a change run of the installed program by
#     a user who may not write there, whose settings go to %LOCALAPPDATA%; a
#     silent uninstall that leaves nothing of the program but those settings,
#     nor its value in either Run key;
#   - the window, on a virtual X display: every caption fits in the fonts
#     Windows resolves (ui_tests.exe), its place and size, a screenshot
#     (build-win32/windows-window.png), and a save by "Zamknij i zapisz",
#     which writes the settings and the autostart value in the Run key; the
#     same save by a standard user, whom the machine's Run key refuses: his
#     own Run key's value, the log-on's change run it starts, and "Skasuj z
#     rejestru".
# Without the Qt for Windows cache (scripts/windows-qt.sh) it says so and
# succeeds. Arguments: the architectures to test, i686 and x86_64 by default.
#   --wine ARCH WORK     only the checks under Wine, of the package unpacked
#                        in WORK (run in the virtual machine for i686)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=wine-session.sh
source "$root/scripts/wine-session.sh"
# shellcheck source=windows-tree.sh
source "$root/scripts/windows-tree.sh"

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
failures=0

# Windows' bits of an architecture.
bits() { if [ "$1" = x86_64 ]; then echo 64; else echo 32; fi; }

# The string values of the registry key `key`, asked of the running Wine
# server, as lines "name=data".
registry_values() {
    timeout 60 "$WINE" reg query "$1" </dev/null 2>/dev/null | tr -d '\r' |
        awk '$2 == "REG_SZ" { name = $1; sub(/^[ \t]*[^ \t]+[ \t]+REG_SZ[ \t]*/, ""); print name "=" $0 }'
}

# The Run value that starts the change run of the program at Windows path $1,
# as the program's save writes it.
run_value() {
    echo "\"$1\" /zmien"
}

# The value `name` among the lines of registry_values.
value_of() {
    awk -v name="$2" 'index($0, name "=") == 1 { print substr($0, length(name) + 2); exit }' <<<"$1"
}

# Whether the registry key exists.
registry_key_exists() {
    timeout 60 "$WINE" reg query "$1" </dev/null >/dev/null 2>&1
}

desktop='HKCU\Control Panel\Desktop'
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvelant'

# A setting of a settings file.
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

# The Linux path of a file on Wine's drive C.
drive_c() {
    local path=${1#[Cc]:}
    echo "$WINEPREFIX/drive_c${path//\\//}"
}

# Puts the program into a folder of a case.
place_program() {
    cp -l "$program" "$1/" 2>/dev/null || cp "$program" "$1/"
}

# Runs the program for a change run in `folder` and checks what it did:
# name | folder | program | settings file | switch | exit status |
# "NrOstTapety" afterwards (- none) | TileWallpaper, WallpaperStyle and
# Wallpaper afterwards (- unchanged) | c:\tapeta.bmp made.
check_change_run() {
    local name=$1 folder=$2 exe=$3 settings=$4 switch=$5 status=$6 position=$7 tile=$8 style=$9
    local wallpaper=${10} bitmap=${11}
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"TileWallpaper"="none"\r\n"WallpaperStyle"="none"\r\n"Wallpaper"="none"\r\n' \
        >"$work/reset.reg"
    timeout 60 "$WINE" reg import "$(windows_path "$work/reset.reg")" </dev/null >/dev/null 2>&1
    rm -f "$WINEPREFIX/drive_c/tapeta.bmp"

    local started=$SECONDS rc=0
    (cd "$folder" && timeout 120 "$WINE" "$exe" "$switch" </dev/null >"$work/$name.out" 2>&1) || rc=$?
    echo "  $name: exit $rc in $((SECONDS - started)) s"
    [ "$rc" = "$status" ] || fail "$name: exit status $rc, expected $status: $(cat "$work/$name.out")"

    [ -f "$settings" ] || { fail "$name: no settings file $settings"; return; }
    local day got
    day=$(setting KiedyOstatnio "$settings")
    [ "$day" = "$today" ] || [ "$day" = "$(date +%-d)" ] || fail "$name: KiedyOstatnio is '$day'"
    got=$(setting NrOstTapety "$settings")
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
}

# The settings of a case ({jpeg}, {polish}, {bmp}, {today}, {otherDay}
# filled in for the pictures of `folder`) into a file.
write_settings() {
    local settings=$1 folder=$2 file=$3 jpeg polish bmp other
    jpeg=$(windows_path "$folder/photo.jpg")
    polish=$(windows_path "$folder/zażółć gęślą.jpg")
    bmp=$(windows_path "$folder/tiles.bmp")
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
    printf '%s' "$settings" >"$file"
}

# Change runs: name | settings | exit status | "NrOstTapety" afterwards (-
# none) | TileWallpaper, WallpaperStyle and Wallpaper afterwards (-
# unchanged; {bmp} the BMP picture) | c:\tapeta.bmp made.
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
        local folder=$work/$name switch=/zmien
        mkdir -p "$folder"
        place_program "$folder"
        make_pictures "$folder"
        write_settings "$settings" "$folder" "$folder/morvelant.ini"
        wallpaper=${wallpaper//\{bmp\}/$(windows_path "$folder/tiles.bmp")}
        [ "$name" = TiledBmpInCapitals ] && switch=/ZMIEN
        check_change_run "$name" "$folder" morvelant.exe "$folder/morvelant.ini" "$switch" \
            "$status" "$position" "$tile" "$style" "$wallpaper" "$bitmap"
    done
}

# What the zip holds: the program, its read-me, the licences and the
# relinking kit, below a folder of the package's name.
check_zip() {
    local zip=$1 top
    top=$(basename "$zip" .zip)
    local listing
    listing=$(cmake -E tar tf "$zip")
    local file
    for file in morvelant.exe README.txt licences/README.txt licences/Morvelant.txt licences/Qt.txt \
        licences/LGPL-3.txt licences/GPL-3.txt licences/libjpeg-turbo.txt licences/MinGW-w64.txt \
        licences/fonts-liberation.txt licences/fonts-lato.txt licences/fonts-dejavu.txt \
        relink/README.txt relink/link-command.txt; do
        grep -qxF "$top/$file" <<<"$listing" || fail "$(basename "$zip"): no $file"
    done
    grep -q "^$top/relink/objects/" <<<"$listing" || fail "$(basename "$zip"): no object files in relink/"
    grep -v "^$top/" <<<"$listing" && fail "$(basename "$zip"): files outside $top/"
    return 0
}

# The relinking kit links: its command, with <Qt> the Qt the program was
# built with, makes a program from the kit's files alone.
check_relink_kit() {
    local kit=$1 qt=$2 word command=() started=$SECONDS
    for word in $(tr -d '\r' <"$kit/link-command.txt"); do
        case $word in
            /*) fail "relink kit: the command names $word of the build machine" ;;
        esac
        command+=("${word/#<Qt>/$qt}")
    done
    if ! (cd "$kit" && "${command[@]}" >"$work/relink.out" 2>&1) || [ ! -s "$kit/morvelant.exe" ]; then
        fail "relink kit: the command does not link: $(head -c 2000 "$work/relink.out")"
    fi
    echo "  Relink kit: linked in $((SECONDS - started)) s"
}

# The installer, silently, into Program Files; a change run of the installed
# program by a user who may not write there; a silent uninstall.
run_installer_case() {
    local installer=$1 started=$SECONDS
    local folder='C:\Program Files\Morvelant' menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Morvelant'
    local installed
    installed=$(drive_c "$folder")
    timeout 300 "$WINE" "$installer" /S </dev/null >"$work/install.out" 2>&1 ||
        fail "Installer: /S ended with $?: $(cat "$work/install.out")"
    echo "  Installer: installed in $((SECONDS - started)) s"
    local file
    for file in morvelant.exe Uninstall.exe README.txt licences/Qt.txt relink/link-command.txt; do
        [ -f "$installed/$file" ] || fail "Installer: no $folder\\$file"
    done
    local shortcut
    shortcut=$(drive_c "$menu")/Morvelant.lnk
    if [ ! -f "$shortcut" ]; then
        fail "Installer: no Start menu entry $menu\\Morvelant.lnk"
    else
        strings -a "$shortcut" | grep -qiF 'morvelant.exe' || fail "Installer: the Start menu entry does not start morvelant.exe"
    fi
    local values
    values=$(registry_values "$uninstall_key")
    [ "$(value_of "$values" DisplayName)" = "Morvelant 1.0" ] || fail "Installer: no uninstall entry: $values"
    [ "$(value_of "$values" UninstallString)" = "\"$folder\\Uninstall.exe\"" ] ||
        fail "Installer: the uninstall entry runs '$(value_of "$values" UninstallString)'"

    # A standard user may not write to Program Files: the folder denies it
    # to Wine's user (its security follows the folder's permissions). The
    # list was left beside the program; the change run reads it and writes
    # its state to the user's copy.
    local pictures=$work/InstalledPictures
    mkdir -p "$pictures"
    make_pictures "$pictures"
    write_settings '[MainForm]\r\nStatus=1\r\nKolejnosc=1\r\nCzestotliwosc=0\r\nNrOstTapety=1\r\n[Tapety]\r\n0=2{bmp}\r\n1=1{jpeg}\r\n' \
        "$pictures" "$installed/morvelant.ini"
    cp "$installed/morvelant.ini" "$work/installed-settings.ini"
    local copy
    copy=$(drive_c "$(timeout 60 "$WINE" cmd /c echo '%LOCALAPPDATA%' </dev/null 2>/dev/null | tr -d '\r')\\Morvelant\\morvelant.ini")
    chmod a-w "$installed"
    check_change_run InstalledProgram "$installed" "$folder\\morvelant.exe" "$copy" /zmien \
        0 0 0 2 'c:\tapeta.bmp' yes
    chmod u+w "$installed"
    cmp -s "$installed/morvelant.ini" "$work/installed-settings.ini" ||
        fail "InstalledProgram: the settings beside the program were written"
    rm "$installed/morvelant.ini"

    # The uninstaller runs on from a copy of itself and removes its folder
    # last. The autostart value the program's save wrote goes with it.
    timeout 60 "$WINE" reg add "$run_key" /v Morvelant /d "$(run_value "$folder\\morvelant.exe")" /f \
        </dev/null >/dev/null 2>&1
    started=$SECONDS
    timeout 120 "$WINE" "$folder\\Uninstall.exe" /S </dev/null >"$work/uninstall.out" 2>&1 ||
        fail "Uninstaller: /S ended with $?: $(cat "$work/uninstall.out")"
    local i
    for ((i = 0; i < 600; i++)); do
        [ -e "$installed" ] || break
        sleep 0.1
    done
    echo "  Uninstaller: done in $((SECONDS - started)) s"
    [ ! -e "$installed" ] || fail "Uninstaller: left $(cd "$installed" && find . -type f | tr '\n' ' ')"
    [ ! -e "$(drive_c "$menu")" ] || fail "Uninstaller: left the Start menu folder"
    ! registry_key_exists "$uninstall_key" || fail "Uninstaller: left the uninstall entry"
    ! registry_key_exists 'HKLM\Software\Morvelant' || fail "Uninstaller: left HKLM\\Software\\Morvelant"
    [ -z "$(value_of "$(registry_values "$run_key")" Morvelant)" ] || fail "Uninstaller: left the Run value"
    [ -f "$copy" ] || fail "Uninstaller: removed the user's settings"
}

# Starts `command...` in `folder` and waits until the window "Morvelant 1.0"
# is on the screen and painted: sets `running` (its process) and `window`;
# false, the process ended, when no window came within 60 s.
show_window() {
    local folder=$1 i
    shift
    (cd "$folder" && exec timeout 120 "$@" </dev/null >"$folder/out.txt" 2>&1) &
    running=$!
    window=
    for ((i = 0; i < 600; i++)); do
        window=$(xdotool search --name '^Morvelant 1\.0$' 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        kill "$running" 2>/dev/null || true
        wait "$running" || true
        return 1
    fi
    for ((i = 0; i < 100; i++)); do
        xwininfo -id "$window" | grep -q 'Map State: IsViewable' && break
        sleep 0.1
    done
    # Painted once a spot of the window's own background is no longer the
    # black of the empty screen.
    local x y
    read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
    for ((i = 0; i < 100; i++)); do
        [[ $(import -window root -crop "1x1+$((x + 590))+$((y + 10))" txt:- 2>/dev/null) == *'#000000'* ]] || break
        sleep 0.1
    done
}

# The tops of the buttons in the window's right-hand column, 96 wide from x 496.
skasuj_z_rejestru=48
zamknij=80
close_and_save=147

# Clicks the middle of the window's button whose top is at $1.
click_button() {
    xdotool mousemove --window "$window" $((496 + 48)) $(($1 + 12)) click 1
}

# Waits for the window's program to end: `what` fails unless with status 0.
expect_ended() {
    local what=$1 folder=$2 rc=0
    wait "$running" || rc=$?
    [ "$rc" = 0 ] || fail "$what ended with $rc: $(cat "$folder/out.txt")"
}

run_window_case() {
    local folder=$work/Window
    mkdir -p "$folder"
    place_program "$folder"
    make_pictures "$folder"
    local jpeg bmp
    jpeg=$(windows_path "$folder/photo.jpg")
    bmp=$(windows_path "$folder/tiles.bmp")
    printf '%s\r\n' '[MainForm]' Status=1 Kolejnosc=1 Czestotliwosc=0 "Katalog=$(windows_path "$folder")" \
        '[Tapety]' "0=2$bmp" "1=1$jpeg" >"$folder/morvelant.ini"
    timeout 60 "$WINE" reg delete "$run_key" /v Morvelant /f </dev/null >/dev/null 2>&1 || true

    local started=$SECONDS running window
    if ! show_window "$folder" "$WINE" morvelant.exe; then
        fail "Window: no window named \"Morvelant 1.0\" within 60 s"
        return
    fi
    local x y w h
    read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
    echo "  Window: shown after $((SECONDS - started)) s"
    # Without a window manager there is no frame: the X window is the client area, 598 x
    # 408, its left edge at 251, below a caption on a frame whose top is at 209.
    [ "$w" = 598 ] && [ "$h" = 408 ] || fail "Window: client area ${w}x$h, expected 598x408"
    [ "$x" = 251 ] || fail "Window: left edge at $x, expected 251"
    [ "$y" -gt 209 ] && [ "$y" -le 249 ] || fail "Window: client area's top at $y, expected just below 209"
    import -window root -crop "${w}x$h+$x+$y" +repage "$build/windows-window.png"
    echo "  Window: ${w}x$h at $x,$y; screenshot $build/windows-window.png"

    # "Zamknij i zapisz": saves, registers the autostart entry and ends.
    click_button "$close_and_save"
    expect_ended "Window: closing and saving" "$folder"
    local expected got
    expected=$(run_value "$(windows_path "$folder/morvelant.exe")")
    got=$(value_of "$(registry_values "$run_key")" Morvelant)
    [ "$got" = "$expected" ] || fail "Window: the Run key's Morvelant is '$got', expected '$expected'"
    [ "$(setting Katalog "$folder/morvelant.ini")" = "$(windows_path "$folder")" ] ||
        fail "Window: the save did not write Katalog: $(cat "$folder/morvelant.ini")"
    [ "$(setting 1 "$folder/morvelant.ini")" = "1$jpeg" ] || fail "Window: the save lost the list"
    # The prefix is the test's own, but the value is put back as it was.
    timeout 60 "$WINE" reg delete "$run_key" /v Morvelant /f </dev/null >/dev/null 2>&1 || true
}

# What a user who is not elevated meets, as Windows runs every program its
# users start: tests/win32/windows_rights.exe gives the machine's Run key
# the security Windows gives it ("run-key-security") and runs a command line
# with a standard user's token ("standard-user COMMAND-LINE"); Wine keeps a
# folder's security as its Unix permissions.
user_run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
windows_rights() {
    timeout 120 "$WINE" "$(windows_path "$build/tests/windows_rights.exe")" "$@" </dev/null
}

# The Windows path of the user's local application data.
local_app_data() {
    timeout 60 "$WINE" cmd /c echo '%LOCALAPPDATA%' </dev/null 2>/dev/null | tr -d '\r'
}

# A change run of a JPEG picture while the root of drive C: refuses the
# user new files (its write permissions off): the bitmap goes to
# %LOCALAPPDATA%\Morvelant\tapeta.bmp, which the wallpaper names.
run_drive_root_case() {
    local name=DriveRootRefusesFiles folder=$work/DriveRootRefusesFiles drive=$WINEPREFIX/drive_c
    mkdir -p "$folder"
    place_program "$folder"
    make_pictures "$folder"
    write_settings '[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\nNrOstTapety=1\n[Tapety]\n0=2{bmp}\n1=1{jpeg}\n' \
        "$folder" "$folder/morvelant.ini"
    local bitmap mode
    bitmap="$(local_app_data)\\Morvelant\\tapeta.bmp"
    rm -f "$(drive_c "$bitmap")"
    mode=$(stat -c %a "$drive")
    chmod a-w "$drive"
    check_change_run "$name" "$folder" morvelant.exe "$folder/morvelant.ini" /zmien 0 0 0 2 "$bitmap" no
    chmod "$mode" "$drive"
    local converted
    converted=$(drive_c "$bitmap")
    if [ ! -f "$converted" ]; then
        fail "$name: no $bitmap"
    else
        [ "$(stat -c %s "$converted")" = $((54 + 64 * 4 * 48)) ] || fail "$name: $bitmap has $(stat -c %s "$converted") bytes"
        [ "$(od -An -tx1 -N2 "$converted" | tr -d ' ')" = 424d ] || fail "$name: $bitmap is no BMP"
    fi
}

# The installer's uninstaller with the value in both Run keys, as saves by
# an elevated and by a standard user leave it: neither is left.
run_uninstaller_run_keys_case() {
    local installer=$1 started=$SECONDS
    local folder='C:\Program Files\Morvelant' installed key
    installed=$(drive_c "$folder")
    timeout 300 "$WINE" "$installer" /S </dev/null >"$work/install-again.out" 2>&1 ||
        fail "Uninstaller with both Run keys: /S installed with $?: $(cat "$work/install-again.out")"
    for key in "$run_key" "$user_run_key"; do
        timeout 60 "$WINE" reg add "$key" /v Morvelant /d "$(run_value "$folder\\morvelant.exe")" /f \
            </dev/null >/dev/null 2>&1
    done
    timeout 120 "$WINE" "$folder\\Uninstall.exe" /S </dev/null >"$work/uninstall-again.out" 2>&1 ||
        fail "Uninstaller with both Run keys: /S ended with $?: $(cat "$work/uninstall-again.out")"
    local i
    for ((i = 0; i < 600; i++)); do
        [ -e "$installed" ] || break
        sleep 0.1
    done
    echo "  Uninstaller with both Run keys: installed and removed in $((SECONDS - started)) s"
    for key in "$run_key" "$user_run_key"; do
        [ -z "$(value_of "$(registry_values "$key")" Morvelant)" ] || fail "Uninstaller: left the value in $key"
    done
}

# A standard user's save by "Zamknij i zapisz" while the machine's Run key
# refuses him, as on Windows: the window closes, the value is in his own Run
# key, and a log-on's change run started from it changes the wallpaper; then
# "Skasuj z rejestru" leaves no value in either key.
run_standard_user_window_case() {
    local folder=$work/StandardUser started=$SECONDS
    mkdir -p "$folder"
    place_program "$folder"
    make_pictures "$folder"
    printf '%s\r\n' '[MainForm]' Status=1 Kolejnosc=1 Czestotliwosc=0 "Katalog=$(windows_path "$folder")" \
        '[Tapety]' "0=1$(windows_path "$folder/photo.jpg")" >"$folder/morvelant.ini"
    local key
    for key in "$run_key" "$user_run_key"; do
        timeout 60 "$WINE" reg delete "$key" /v Morvelant /f </dev/null >/dev/null 2>&1 || true
    done
    windows_rights run-key-security || fail "Standard user: the machine's Run key took no security"
    local as_standard_user=("$WINE" "$(windows_path "$build/tests/windows_rights.exe")"
        standard-user "\"$(windows_path "$folder/morvelant.exe")\"")

    local running window
    if ! show_window "$folder" "${as_standard_user[@]}"; then
        fail "Standard user: no window within 60 s"
        return
    fi
    echo "  Standard user: window shown after $((SECONDS - started)) s"
    click_button "$close_and_save"
    expect_ended "Standard user: closing and saving" "$folder"
    local command expected
    expected=$(run_value "$(windows_path "$folder/morvelant.exe")")
    command=$(value_of "$(registry_values "$user_run_key")" Morvelant)
    [ "$command" = "$expected" ] || fail "Standard user: his Run key's Morvelant is '$command', expected '$expected'"
    [ -z "$(value_of "$(registry_values "$run_key")" Morvelant)" ] || fail "Standard user: the machine's Run key was written"

    # The log-on: the system starts the value's command line.
    timeout 60 "$WINE" reg add "$desktop" /v Wallpaper /d none /f </dev/null >/dev/null 2>&1
    rm -f "$WINEPREFIX/drive_c/tapeta.bmp"
    local logon=$SECONDS
    local rc=0
    windows_rights standard-user "$command" >"$folder/logon.txt" 2>&1 || rc=$?
    echo "  Standard user: the log-on's change run took $((SECONDS - logon)) s"
    [ "$rc" = 0 ] || fail "Standard user: the log-on's change run ended with $rc: $(cat "$folder/logon.txt")"
    local values
    values=$(registry_values "$desktop")
    [ "$(value_of "$values" Wallpaper)" = 'c:\tapeta.bmp' ] ||
        fail "Standard user: the log-on's change run left the wallpaper '$(value_of "$values" Wallpaper)'"
    [ "$(value_of "$values" TileWallpaper)/$(value_of "$values" WallpaperStyle)" = 0/2 ] ||
        fail "Standard user: the log-on's change run left the style values $(value_of "$values" TileWallpaper)/$(value_of "$values" WallpaperStyle)"

    # "Skasuj z rejestru", then "Zamknij".
    if ! show_window "$folder" "${as_standard_user[@]}"; then
        fail "Standard user: no window within 60 s for the removal"
        return
    fi
    click_button "$skasuj_z_rejestru"
    click_button "$zamknij"
    expect_ended "Standard user: removing and closing" "$folder"
    for key in "$run_key" "$user_run_key"; do
        [ -z "$(value_of "$(registry_values "$key")" Morvelant)" ] || fail "Standard user: \"Skasuj z rejestru\" left the value in $key"
    done
    echo "  Standard user: $((SECONDS - started)) s"
}

# The caption checks, in the program's own Qt and the fonts Wine offers it.
run_caption_tests() {
    local started=$SECONDS rc=0
    timeout 300 "$WINE" "$(windows_path "$build/tests/ui_tests.exe")" </dev/null >"$work/ui_tests.out" 2>&1 || rc=$?
    tr -d '\r' <"$work/ui_tests.out" | grep -E '^\[  (PASSED|FAILED)|^\[  FAILED' || true
    [ "$rc" = 0 ] || fail "Captions: ui_tests.exe ended with $rc: $(tr -d '\r' <"$work/ui_tests.out" | grep -B3 -A3 Failure)"
    echo "  Captions: $((SECONDS - started)) s"
}

# The window's part of an architecture, on the virtual X display.
if [ "${1:-}" = --window ]; then
    arch=$2 work=$3
    build=$(windows_tree "$arch")
    program=$work/package/morvelant.exe
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    started=$SECONDS
    trap wine_session_end EXIT
    wine_session_start "$(wine_arch "$arch")" "$build/wine-prefix.tar"
    echo "Wine on the virtual display: $((SECONDS - started)) s"
    run_caption_tests
    run_window_case
    run_standard_user_window_case
    exit $((failures > 0))
fi

# The checks under Wine of an architecture's package, unpacked in WORK.
if [ "${1:-}" = --wine ]; then
    arch=$2 work=$3
    build=$(windows_tree "$arch")
    program=$work/package/morvelant.exe
    today=$(date +%-d)
    unset DISPLAY WAYLAND_DISPLAY
    trap wine_session_end EXIT
    started=$SECONDS
    if ! wine_session_start "$(wine_arch "$arch")" "$build/wine-prefix.tar"; then
        fail "$arch: no Wine session"
        exit 1
    fi
    echo "Wine without a display: $((SECONDS - started)) s"
    started=$SECONDS
    run_change_cases
    echo "Change runs: $((SECONDS - started)) s"
    # The 64-bit program's installer and window are those of the 32-bit one.
    if [ "$arch" = i686 ]; then
        started=$SECONDS
        run_installer_case "$(windows_path "$build/morvelant-1.0-win32.exe")"
        echo "Installer: $((SECONDS - started)) s"
        started=$SECONDS
        run_uninstaller_run_keys_case "$(windows_path "$build/morvelant-1.0-win32.exe")"
        echo "Uninstaller with both Run keys: $((SECONDS - started)) s"
        started=$SECONDS
        run_drive_root_case
        echo "Drive root refusing files: $((SECONDS - started)) s"
        wine_session_end

        started=$SECONDS
        xvfb-run -a -s '-screen 0 1024x768x24' "$0" --window "$arch" "$work" || failures=$((failures + 1))
        echo "Window: $((SECONDS - started)) s"
    fi
    exit $((failures > 0))
fi

windows_prepare
if ! $qt; then
    echo "skipped: no Qt for Windows cache (scripts/windows-qt.sh says why)"
    exit 0
fi
"$root/scripts/deps.sh"

# The program, its caption tests and its packages for an architecture.
build_program() {
    local arch=$1 started=$SECONDS
    windows_build "$arch"
    (cd "$build" && cpack >/dev/null)
    echo "$arch: built $build/morvelant.exe and its packages in $((SECONDS - started)) s"
    # A window program, so that no console flashes up at log-on; its resources.
    local headers resources
    headers=$("$arch-w64-mingw32-objdump" -p -h "$build/morvelant.exe")
    grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "morvelant.exe is not a window program"
    grep -q ' \.rsrc ' <<<"$headers" || fail "morvelant.exe has no resources"
    resources=$(strings -el "$build/morvelant.exe")
    grep -qx 'ProductName' <<<"$resources" || fail "morvelant.exe has no version resource"
    grep -q 'activeCodePage' "$build/morvelant.exe" || fail "morvelant.exe has no manifest"
}

# Every check of an architecture.
test_program() {
    local arch=$1 package
    package=$build/morvelant-1.0-win$(bits "$arch")
    work=$(mktemp -d "$build/program-test.XXXXXX")
    check_zip "$package.zip"
    cmake -E chdir "$work" cmake -E tar xf "$package.zip"
    mv "$work/$(basename "$package")" "$work/package"
    check_relink_kit "$work/package/relink" "$cache/qt6-$arch"
    case $(wine_where "$(wine_arch "$arch")") in
        here) "$0" --wine "$arch" "$work" || failures=$((failures + 1)) ;;
        vm) "$root/scripts/vm32.sh" --share "$root" --timeout 2400 -- "$0" --wine "$arch" "$work" ||
            failures=$((failures + 1)) ;;
    esac
    rm -rf "$work"
}

architectures=("$@")
[ ${#architectures[@]} -gt 0 ] || architectures=(i686 x86_64)
work=
trap 'rm -rf ${work:+"$work"}' EXIT
for arch in "${architectures[@]}"; do
    build=$(windows_tree "$arch")
    build_program "$arch"
    started_arch=$SECONDS
    test_program "$arch"
    echo "$arch: tested in $((SECONDS - started_arch)) s"
done

if [ "$failures" -gt 0 ]; then
    echo "Windows program tests: $failures failed" >&2
    exit 1
fi
echo "Windows program tests: all passed"
