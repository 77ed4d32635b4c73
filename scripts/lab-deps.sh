#!/usr/bin/env bash
# Installs what the desktop lab starts on top of scripts/deps.sh: each
# desktop's own drawing program, without recommends, and what it needs to run
# headless. Cinnamon's packages only with --cinnamon, since it draws no
# background here (see tests/desktops/harness.sh).
set -euo pipefail
here=$(dirname "$0")
"$here/deps.sh"

packages=(
    # XFCE, MATE (its settings through dconf on the session bus)
    xfdesktop4 caja dconf-service
    # KDE Plasma: the shell and the wallpaper plugin of the desktop containment
    plasma-workspace plasma-desktop
    # GNOME Shell in X11 mode on Mesa's software renderer
    gnome-shell gnome-settings-daemon libgl1-mesa-dri
)
[ "${1:-}" = --cinnamon ] && packages+=(cinnamon xserver-xorg-video-dummy)
"$here/install-packages.sh" "${packages[@]}"
