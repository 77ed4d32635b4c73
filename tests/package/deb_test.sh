#!/usr/bin/env bash
# Builds the Debian package as `cpack -G DEB` does in the build folder and
# checks it as apt and Debian's archive would see it: the files it installs,
# the paths written into them at install time, the window module the packaged
# program loads from its own folder, its control fields, and
# lintian's verdict (errors fail; warnings are printed).
# Usage: deb_test.sh <cpack> <build folder> <component id>
set -euo pipefail
cpack=$1
build=$2
id=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    exit 1
fi
debs=("$work"/out/morvelant_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single package in ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

# Contents: every path the package must hold, owned by root.
dpkg-deb --contents "$deb" >"$work/contents"
expected=(
    ./usr/bin/morvelant
    "./usr/share/applications/$id.desktop"
    "./usr/share/metainfo/$id.metainfo.xml"
    ./usr/share/icons/hicolor/scalable/apps/morvelant.svg
    ./usr/share/man/man1/morvelant.1.gz
    ./usr/share/doc/morvelant/copyright
    ./usr/share/doc/morvelant/changelog.gz
)
for size in 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/morvelant.png")
done
for path in "${expected[@]}"; do
    grep -qE " ${path//./\\.}\$" "$work/contents" || fail "the package lacks $path"
done
awk '$2 != "root/root" { print }' "$work/contents" | grep . && fail "files not owned by root"
awk '{ print $6 }' "$work/contents" | grep -v '^\./usr/' | grep -vx '\./' && fail "files outside /usr"

# What install time wrote names the installed program, never the staging or
# build folder.
dpkg-deb --extract "$deb" "$work/root"
grep -qx 'Exec="/usr/bin/morvelant"' "$work/root/usr/share/applications/$id.desktop" ||
    fail "launcher: $(grep '^Exec=' "$work/root/usr/share/applications/$id.desktop")"
for unit in "$work"/root/usr/share/systemd/user/*.service; do
    [ -e "$unit" ] || continue
    grep -qE '^ExecStart="?/usr/bin/morvelant"? ' "$unit" || fail "$(basename "$unit"): $(grep '^ExecStart=' "$unit")"
done
leaked=$(grep -rlF -e "$work" -e "$(readlink -f "$build")" "$work/root" || true)
[ -z "$leaked" ] && leaked=$(grep -rlF _CPack_Packages "$work/root" || true)
[ -z "$leaked" ] || fail "staging or build paths written into: $leaked"

# The window part is a private module the program finds from its own folder.
grep -qE ' \./usr/lib/[^/]+-[^/]+/morvelant/morvelant-window\.so$' "$work/contents" ||
    fail "the package lacks the window module in /usr/lib/<triplet>/morvelant/"
home="$work/home"
mkdir -p "$home"
printf 'BM' >"$home/a.bmp"
printf '[MainForm]\nStatus=1\nCzestotliwosc=0\n[Tapety]\n0=1%s\n' "$home/a.bmp" >"$work/root/usr/bin/morvelant.ini"
mkdir -m 700 "$work/runtime"
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE QT_QPA_PLATFORM=offscreen HOME="$home" \
    XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS=disabled: XDG_CONFIG_HOME="$home/config" \
    XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile \
    "$work/root/usr/bin/morvelant" /zmien 2>"$home/errors" ||
    fail "the packaged program's change run with its window ended with $?: $(cat "$home/errors")"
rm -f "$work/root/usr/bin/morvelant.ini"

# Control fields: the libraries found by shlibdeps are hard dependencies, the
# desktops' tools and Qt's Wayland plugin only recommended or suggested.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = morvelant ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.0 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libjpeg62-turbo; do
    [[ ", $depends," == *", $library "* ]] || fail "Depends lacks $library: $depends"
done
tools=(qt6-wayland xdg-utils libglib2.0-bin xfconf dbus-bin pcmanfm pcmanfm-qt sway swaybg)
for tool in "${tools[@]}"; do
    [[ "$depends" =~ (^|[ ,|])$tool([ ,|]|$) ]] && fail "Depends names $tool"
    [[ " $(field Recommends), $(field Suggests) " =~ [\ ,|]$tool[\ ,|] ]] ||
        fail "neither Recommends nor Suggests names $tool"
done
[[ "$(field Recommends)" == *qt6-wayland* ]] || fail "Recommends lacks qt6-wayland: $(field Recommends)"

# lintian: no error; its warnings and the rest are shown for the record.
if ! lintian --fail-on error --display-level '>=info' "$deb" >"$work/lintian" 2>&1; then
    fail "lintian finds errors"
fi
grep -v 'running with root privileges' "$work/lintian" >&2 || true

[ "$failures" -eq 0 ] && echo "Built and checked $(basename "$deb")."
exit $((failures > 0))
