#pragma once

#include <string>

namespace platform {

// Whether a window can be shown through the Qt platform plugins named in
// `plugins` (Qt's list "name[:options];name...", empty for the system's
// default), each tried in turn as Qt does: true when one of them can reach its
// display now. Qt ends the program with a core dump when none can, so this is
// asked before the application object exists. `x11Display` is an X display
// named on the command line, else empty for DISPLAY. Plugins that need no
// display server (offscreen, minimal) are taken as reachable.
bool DisplayReachable(const std::string& plugins, const std::string& x11Display);

} // namespace platform
