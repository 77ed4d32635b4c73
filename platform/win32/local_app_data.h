#pragma once

#include <string>

namespace platform {

// The program's own folder in the user's local application data,
// %LOCALAPPDATA%\Morvelant, which holds what the user may not keep where the
// program would put it for everyone. Empty when the system does not say
// where that is.
std::string LocalProgramFolder();

} // namespace platform
