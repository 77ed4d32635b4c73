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
    # KDE Plasma's compositors: KWin on X11, and on Wayland with XWayland
    kwin-x11 kwin-wayland
    # Plasma's shell and KDE's programs as Wayland clients: Qt 5's Wayland plugin
    qtwayland5
    # GNOME Shell in X11 mode and on Wayland (XWayland beside it) on Mesa's
    # software renderer
    gnome-shell gnome-settings-daemon libgl1-mesa-dri xwayland
    # Cinnamon: its session manager, which starts the shell and the settings
    # daemon that draws the background
    cinnamon cinnamon-session cinnamon-settings-daemon
)
"$here/install-packages.sh" "${packages[@]}"
