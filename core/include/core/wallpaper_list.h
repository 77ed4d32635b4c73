#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The wallpaper entries: each is its style code ('0' centred, '1' stretched,
// '2' tiled) followed by the picture's full path. Positions 0 to Count() - 1
// form the list; the storage may hold stale entries beyond.
class WallpaperListType {
public:
    std::int32_t Count() const { return count_; }
    // Positions 0 to Count() - 1 hold the list.
    std::string& At(std::int32_t position) { return entries_[static_cast<std::size_t>(position)]; }
    const std::string& At(std::int32_t position) const { return entries_[static_cast<std::size_t>(position)]; }
    // The whole storage, stale entries included.
    const std::vector<std::string>& Storage() const { return entries_; }

    // Appends an entry at position Count(); the storage becomes as long as the
    // list.
    void Append(const std::string& entry);
    // Removes the entry at `position`: the later ones move down by one, and
    // the storage keeps its length.
    void Remove(std::int32_t position);
    // Empties the list, its storage and the remembered entries.
    void Reset();

    // Entries the load left out because their picture's folder was not there
    // (a disk not mounted, a share not reached), in their stored order. No
    // reader of the list sees them; every save writes them after the list, so
    // they come back once their folder does.
    const std::vector<std::string>& Remembered() const { return remembered_; }
    void Remember(const std::string& entry) { remembered_.push_back(entry); }

private:
    std::vector<std::string> entries_;
    std::int32_t count_ = 0;
    std::vector<std::string> remembered_;
};

// The list of the running program.
extern WallpaperListType WallpaperList;

// The number of entries that form the list.
inline std::int32_t WallpaperCount()
{
    return WallpaperList.Count();
}

// The text after the entry's last path separator; the whole entry when it has
// none.
std::string WallpaperDisplayName(std::string_view entry);

// Replaces WallpaperList with section "Tapety" read from key "0" up to the
// first empty or missing key, all from one version of the settings file,
// opening the settings when they are not open: the entries whose picture file
// exists are listed, and the display name of each handed to `onEntry`; the
// entries whose folder is missing are remembered, the others dropped.
void LoadWallpaperList(const std::function<void(const std::string&)>& onEntry);

// Writes the list, then the remembered entries under the following numbers,
// and the window's settings in one go: the settings file is replaced whole, or
// left as it was when "Unable to write to %s" is raised.
// "Katalog" is written only when a directory is given. The file stays open.
void SaveSettings(int opacity, bool listOrder, bool eachNewDay,
                  const std::optional<std::string>& directory = std::nullopt);

} // namespace core
