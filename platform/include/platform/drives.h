#pragma once

#include <string>
#include <vector>

namespace platform {

// The volumes a user browses, as the root folders of their file systems: the
// system's drives, or on POSIX the root and the real mounted volumes (no
// pseudo file systems). The first is where a path without a drive lies.
std::vector<std::string> BrowsableDrives();

} // namespace platform
