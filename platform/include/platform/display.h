#pragma once

#include <string>

namespace platform {

// Whether a window's display server answers now. The window's toolkit ends
// the program with a core dump when it cannot reach its display, so the
// program asks first.

// An X server: `display` as named on the command line, else DISPLAY's;
// reached with its authorisation, as a window would reach it.
bool X11DisplayReachable(const std::string& display);

// A Wayland compositor: the socket WAYLAND_DISPLAY names, below
// XDG_RUNTIME_DIR unless it is an absolute path, answers.
bool WaylandDisplayReachable();

} // namespace platform
