/*
 * Builds, splits and edits wallpaper entries, each a style character followed by the picture's
 * path. The layout and the style index are both worked out from that first character, so changing
 * it is enough to restyle an entry.
 */
#include "core/wallpaper_entry.h"

#include "platform/system.h"

namespace core {

namespace {

char StyleCodeOf(std::string_view entry)
{
    return entry.empty() ? '\0' : entry.front();
}

char StyleCodeFor(int index)
{
    return static_cast<char>('0' + index);
}

} // namespace

std::string NewWallpaperEntry(std::string_view path)
{
    return StyleCodeFor(0) + std::string(path);
}

std::string WallpaperEntryPath(std::string_view entry)
{
    return std::string(entry.empty() ? entry : entry.substr(1));
}

// Anything but '0' and '1' is tiled, an empty entry included.
platform::WallpaperLayout WallpaperEntryLayout(std::string_view entry)
{
    switch (StyleCodeOf(entry)) {
    case '0':
        return platform::WallpaperLayout::Centred;
    case '1':
        return platform::WallpaperLayout::Stretched;
    default:
        return platform::WallpaperLayout::Tiled;
    }
}

int WallpaperEntryStyleIndex(std::string_view entry)
{
    const char code = StyleCodeOf(entry);
    return code >= '0' && code <= '9' ? code - '0' : 0;
}

// The entry must not be empty, and the index has to be 0 to 9 for the code to be a digit.
void SetWallpaperEntryStyle(std::string& entry, int index)
{
    entry.front() = StyleCodeFor(index);
}

std::string WallpaperDisplayName(std::string_view entry)
{
    const auto separator = entry.rfind(platform::kPathSeparator);
    return std::string(separator == std::string_view::npos ? entry : entry.substr(separator + 1));
}

} // namespace core
