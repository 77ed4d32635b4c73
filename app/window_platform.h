#pragma once

#include <string>
#include <vector>

// The Qt platform plugin the window is shown with ("name[:options]"), chosen
// before any Qt object exists: the first of the plugins for this command
// line and environment (its -platform option, QT_QPA_PLATFORM, a Wayland
// session) that reaches its display; empty when none does, and the window
// cannot be shown. `arguments` is the whole command line, program name first.
std::string WindowPlatform(const std::vector<std::string>& arguments);
