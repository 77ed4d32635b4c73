#include "platform/display.h"

namespace platform {

// Windows shows windows on its own desktop, which every interactive session
// has; it runs neither display server.

bool X11DisplayReachable(const std::string&)
{
    return false;
}

bool WaylandDisplayReachable()
{
    return false;
}

} // namespace platform
