#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The wallpaper entries: each is its style code ('0' centred, '1' stretched,
// '2' tiled) followed by the picture's full path. Positions 0 to
// WallpaperCount - 1 form the list; the storage may hold stale entries beyond.
extern std::vector<std::string> WallpaperList;
extern std::int32_t WallpaperCount;

// Entries the load left out because their picture's folder was not there (a
// disk not mounted, a share not reached), in their stored order. No reader of
// the list sees them; every save writes them after the list, so they come
// back once their folder does.
extern std::vector<std::string> RememberedWallpapers;

// The text after the entry's last path separator; the whole entry when it has
// none.
std::string WallpaperDisplayName(std::string_view entry);

// Appends an entry at position WallpaperCount; the storage becomes as long as
// the list.
void AppendWallpaperEntry(const std::string& entry);

// Removes the entry at `position`: the later ones move down by one, and the
// storage keeps its length.
void RemoveWallpaperEntry(std::int32_t position);

// Reads section "Tapety" from key "0" up to the first empty or missing key,
// keeping the entries whose picture file exists and handing the display name
// of each to `onEntry`; the entries whose folder is missing become the
// RememberedWallpapers, the others are dropped. Expects WallpaperCount to be 0.
void LoadWallpaperList(const std::function<void(const std::string&)>& onEntry);

// Writes the list, then the RememberedWallpapers under the following numbers,
// and the window's settings in one go: the settings file is replaced whole, or
// left as it was when "Unable to write to %s" is raised.
// "Katalog" is written only when a directory is given. The file stays open.
void SaveSettings(int opacity, bool listOrder, bool eachNewDay,
                  const std::optional<std::string>& directory = std::nullopt);

} // namespace core
