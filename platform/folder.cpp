#include "platform/folder.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::vector<FolderEntry> ListFolder(const std::string& folder, int& error)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    std::vector<FolderEntry> entries;
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        std::string name = it->path().filename().string();
        if (name.front() == '.')
            continue;
        // The entry's cached type answers without a further call, but for links.
        std::error_code typeError;
        FolderEntry::Kind kind = FolderEntry::Kind::Other;
        if (it->is_regular_file(typeError))
            kind = FolderEntry::Kind::File;
        else if (it->is_directory(typeError))
            kind = FolderEntry::Kind::Folder;
        entries.push_back({std::move(name), kind});
    }
    error = failure.value();
    return entries;
}

} // namespace platform
