#pragma once

#include <functional>
#include <string>

namespace platform::posix {

enum class DesktopFamily { None, Gnome, Cinnamon, Mate, Xfce, Plasma, Lxqt, Lxde, Sway, Wayland, X11 };

struct DetectedDesktop {
    DesktopFamily family = DesktopFamily::None;
    // The desktop's name for messages; for None, what XDG_CURRENT_DESKTOP said.
    std::string name;
};

// The value of an environment variable, or null when it is unset.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Tells the running desktop from the session's environment: the names in
// XDG_CURRENT_DESKTOP in order, then the compositors' own variables (SWAYSOCK,
// HYPRLAND_INSTANCE_SIGNATURE, WAYLAND_DISPLAY), then DESKTOP_SESSION and
// KDE_SESSION_VERSION, and last a bare X11 display.
DetectedDesktop DetectDesktop(const EnvironmentLookup& environment);

} // namespace platform::posix
