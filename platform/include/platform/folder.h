#pragma once

#include <string>
#include <vector>

namespace platform {

// One entry of a folder, its kind taken after any links.
struct FolderEntry {
    enum class Kind { File, Folder, Other };
    std::string name;
    Kind kind = Kind::Other;
};

// The entries of `folder`, in the system's order, leaving out hidden ones
// (names beginning with "."). When the folder cannot be read to its end,
// returns the entries read so far and sets `error` to a code for
// SystemErrorMessage; else sets it to 0.
std::vector<FolderEntry> ListFolder(const std::string& folder, int& error);

} // namespace platform
