#!/usr/bin/env bash
# Installs the Debian packages the tests, benchmarks, fuzz targets and checks
# need on top of those of building and running (scripts/run-deps.sh),
# skipping those already present.
set -euo pipefail
here=$(dirname "$0")
"$here/run-deps.sh"

packages=(
    # the tests' and the benchmarks' frameworks
    libgtest-dev libgmock-dev libbenchmark-dev
    # the X clients the tests read the screen and the windows with (xprop,
    # xwininfo, xdpyinfo; xrandr, xsetroot), and xauth for xvfb-run, which
    # the Windows program's window test runs under
    x11-utils x11-xserver-utils xauth
    # reference tools for tests and benchmarks: djpeg for the conversion,
    # feh for the root window's picture on a bare X11 window manager
    libjpeg-turbo-progs feh
    # the desktops' own tools, exercised by the tests
    dbus-daemon dbus-bin libglib2.0-bin gsettings-desktop-schemas
    mate-desktop-common cinnamon-desktop-data xfconf libxfconf-0-3
    desktop-file-utils
    # the light desktops' own programs, run for real by the back ends' tests:
    # sway with swaybg and grim to read its screen, LXDE's and LXQt's file managers
    sway swaybg grim pcmanfm pcmanfm-qt
    # the window's transparency seen on them: a virtual keyboard for sway, jq
    # to find the window in sway's tree, an X11 compositing manager
    wtype jq xcompmgr
    # the desktop lab's pointer on KWin's Wayland session, through its fake
    # input protocol
    libwayland-dev plasma-wayland-protocols
    # runs the script sent to a stand-in Plasma shell, in the engine Plasma uses
    qt6-declarative-dev
    # X-Resource counts the X server's pixmaps in the tests
    libxcb-res0-dev
    # checks the Windows side of the platform layer against Windows' headers
    g++-mingw-w64-x86-64-win32
    # fails the saves' system calls one at a time in the fault-injection tests
    strace
    # systemd-analyze, which checks the daily timer's units
    systemd
    # the Debian package's checks: lintian, the AppStream validator, man, the
    # SVG icon's renderer; a headless Wayland compositor to start the window under
    lintian appstream man-db librsvg2-bin weston
    # fuzz targets: clang's libFuzzer, and GLib's desktop-entry reader they check against
    clang-14 libclang-rt-14-dev llvm-14 libglib2.0-dev
    # the sources' layout, checked against .clang-format
    clang-format-14
)

"$here/install-packages.sh" "${packages[@]}"
