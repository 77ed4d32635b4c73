#include "platform/environment.h"

#include <cstdlib>

namespace platform {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace platform
