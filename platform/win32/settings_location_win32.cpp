#include "platform/settings_location.h"

namespace platform {

// Windows itself sends the writes of a program in a protected folder to a
// per-user copy, and its reads to that copy once it exists.
SettingsLocation::SettingsLocation(std::string besideProgram)
    : read_(std::move(besideProgram)), write_(read_)
{
}

bool SettingsLocation::PrepareWrite()
{
    return true;
}

} // namespace platform
