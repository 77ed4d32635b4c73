#include "platform/folder.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::vector<FolderEntry> ListFolder(const std::string& folder, int& error)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    std::vector<FolderEntry> entries;
    // Names go through char8_t: MinGW's narrow conversion ignores the UTF-8
    // code page, and on POSIX the bytes pass unchanged either way.
    const fs::path path(std::u8string(folder.begin(), folder.end()));
    for (fs::directory_iterator it(path, failure), end; !failure && it != end; it.increment(failure)) {
        const std::u8string utf8 = it->path().filename().u8string();
        std::string name(utf8.begin(), utf8.end());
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
