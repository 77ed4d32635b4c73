#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and benchmarks need,
# skipping those already present.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-qpa-plugins libjpeg62-turbo-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # running without a display, screenshots and user-level tests
    xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core fontconfig
    # reference tools for tests and benchmarks: djpeg for the conversion,
    # feh for the root window's picture on a bare X11 window manager
    libjpeg-turbo-progs feh
    # the desktops' own tools, exercised by the tests
    dbus-daemon dbus-bin libglib2.0-bin gsettings-desktop-schemas
    mate-desktop-common cinnamon-desktop-data xfconf libxfconf-0-3
    desktop-file-utils x11-xserver-utils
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
    # the X server: its pixel formats, for the converted bitmap's depth,
    # whether the window can be shown at all before Qt would abort, and the
    # root window's picture on a bare window manager, one per RandR monitor;
    # X-Resource counts the server's pixmaps in the tests
    libxcb1-dev libxcb-randr0-dev libxcb-res0-dev
    # free stand-ins for the windows' faces: Liberation for Arial and the MS
    # faces, Lato Black for Arial Black (DejaVu Sans, for Verdana, is above)
    fonts-liberation2 fonts-lato
    # checks the Windows side of the platform layer against Windows' headers
    g++-mingw-w64-x86-64-win32
    # fails the saves' system calls one at a time in the fault-injection tests
    strace
    # systemd-analyze, which checks the daily timer's units
    systemd
    # the Debian package and its checks: shlibdeps, lintian, the AppStream
    # validator, the man page's source tool and man, the SVG icon's renderer;
    # Qt's Wayland platform plugin, and a headless Wayland compositor to start under
    dpkg-dev lintian appstream scdoc man-db librsvg2-bin qt6-wayland weston
    # fuzz targets: clang's libFuzzer, and GLib's desktop-entry reader they check against
    clang-14 libclang-rt-14-dev llvm-14 libglib2.0-dev
    # the sources' layout, checked against .clang-format
    clang-format-14
)

"$(dirname "$0")/install-packages.sh" "${packages[@]}"
