/*
 * Splits the system's list of drive roots into strings; a failed call gives none.
 */
#include "platform/drives.h"

#include <windows.h>

#include <cstring>

namespace platform {

std::vector<std::string> BrowsableDrives()
{
    std::vector<std::string> drives;
    // Room for 26 roots of four bytes, "C:\" and its null, plus a final null.
    char names[26 * 4 + 1] = {};
    const DWORD length = GetLogicalDriveStringsA(sizeof names - 1, names);
    for (const char* name = names; name < names + length && *name; name += std::strlen(name) + 1)
        drives.emplace_back(name);
    return drives;
}

} // namespace platform
