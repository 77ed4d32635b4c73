#include "platform/display.h"

namespace platform {

// The Windows desktop is there for every interactive session.
bool DisplayReachable(const std::string&, const std::string&)
{
    return true;
}

} // namespace platform
