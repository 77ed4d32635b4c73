/*
 * Makes hard links under random names and clears them away by folder and name prefix, with no list
 * kept of them. Link comes first; its result then goes to Keep once the desktop shows it, or to
 * Discard if it was refused. Both delete only what IsOurs accepts, so a picture's own path, which
 * Link may return, is left alone when it lies in another folder.
 */
#include "posix/wallpaper/desktops/shown_links.h"

#include "platform/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

namespace platform::posix {

namespace {

// The picture's extension, which some desktops go by; kept only when short
// and plain.
std::string ExtensionOf(const std::string& picture)
{
    const std::string name = std::filesystem::path(picture).filename().string();
    const auto dot = name.rfind('.');
    // The size counts the dot: .jpeg makes 5 and passes, .abcdef makes 7 and is dropped. A leading
    // dot marks a hidden file, not an extension.
    if (dot == std::string::npos || dot == 0 || name.size() - dot > 6)
        return {};
    for (std::size_t i = dot + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return {};
    }
    return name.substr(dot);
}

std::string RandomHex()
{
    static std::mt19937_64 generator{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::uint64_t value = generator();
    std::string text(16, '0');
    // Sixteen digits of four bits use up the whole 64-bit value, lowest first.
    for (char& c : text) {
        c = digits[value & 0xF];
        value >>= 4;
    }
    return text;
}

} // namespace

std::string ShownLinks::Link(const std::string& picture) const
{
    if (!MakeFolders(folder_))
        return picture;
    const std::string extension = ExtensionOf(picture);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string link = folder_ + "/" + prefix_ + RandomHex() + extension;
        // Follows a symbolic link, so the new name refers to the picture's file itself and
        // outlives the symlink.
        if (linkat(AT_FDCWD, picture.c_str(), AT_FDCWD, link.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return link;
        // Only a name already taken is worth another try with new digits.
        if (errno != EEXIST)
            break;
    }
    return picture;
}

void ShownLinks::Keep(const std::string& shown) const
{
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder_, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string path = it->path().string();
        if (path != shown && IsOurs(path))
            unlink(path.c_str());
    }
}

void ShownLinks::Discard(const std::string& shown) const
{
    if (IsOurs(shown))
        unlink(shown.c_str());
}

bool ShownLinks::IsOurs(const std::string& path) const
{
    const std::filesystem::path file(path);
    // The folder is compared as text, so `folder_` must be spelt without a trailing slash.
    return file.parent_path().string() == folder_ && file.filename().string().rfind(prefix_, 0) == 0;
}

} // namespace platform::posix
