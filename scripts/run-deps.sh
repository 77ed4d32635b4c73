#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need,
# skipping those already present: all that scripts/run.sh waits for. The
# tests, benchmarks and checks need more: scripts/deps.sh.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-qpa-plugins libjpeg62-turbo-dev
    # the X server: its pixel formats, for the converted bitmap's depth,
    # whether the window can be shown at all before Qt would abort, and the
    # root window's picture on a bare window manager, one per RandR monitor
    libxcb1-dev libxcb-randr0-dev
    # the man page's source tool: the page is built with the program; and
    # dpkg-shlibdeps, which the Debian package is made with (cpack -G DEB)
    scdoc dpkg-dev
    # free stand-ins for the windows' faces: DejaVu Sans for Verdana,
    # Liberation for Arial and the MS faces, Lato Black for Arial Black
    fonts-dejavu-core fontconfig fonts-liberation2 fonts-lato
    # Qt's Wayland platform plugin: without it a Wayland session shows the
    # window through XWayland
    qt6-wayland
    # running without a display: a virtual X server, and the window found
    # and its screenshot taken
    xvfb xdotool imagemagick
)

"$(dirname "$0")/install-packages.sh" "${packages[@]}"
