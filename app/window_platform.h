#pragma once

#include <string>
#include <vector>

// Whether the window can be shown, judged before any Qt object exists: the
// platform plugins Qt will try for this command line and environment (its
// -platform option, QT_QPA_PLATFORM, a Wayland session), and whether one of
// them reaches its display. `arguments` is the whole command line, program
// name first.
bool WindowCanBeShown(const std::vector<std::string>& arguments);
