#!/usr/bin/env bash
# Installs what the desktop lab starts on top of scripts/deps.sh: each
# desktop's own drawing program, without recommends, and what it needs to run
# headless.
set -euo pipefail
here=$(dirname "$0")
"$here/deps.sh"

packages=(
    # XFCE with its window manager, MATE (its settings through dconf on the session bus)
    xfdesktop4 xfwm4 caja dconf-service
    # two outputs on X11: Xorg with its dummy driver
    xserver-xorg-video-dummy
    # KDE Plasma: the shell and the wallpaper plugin of the desktop containment
    plasma-workspace plasma-desktop
    # GNOME Shell in X11 mode on Mesa's software renderer
    gnome-shell gnome-settings-daemon libgl1-mesa-dri
)
"$here/install-packages.sh" "${packages[@]}"
