#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// The wallpaper entries (core/wallpaper_entry.h). Positions 0 to Count() - 1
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
    // Takes an entry read from the settings file: appends it when its picture
    // is there and returns true; remembers it when its picture's folder is
    // missing (a disk not mounted, a share not reached); drops it otherwise.
    bool AddStored(const std::string& entry);
    // Removes the entry at `position`: the later ones move down by one, and
    // the storage keeps its length.
    void Remove(std::int32_t position);
    // Empties the list, its storage and the remembered entries.
    void Reset();

    // Entries AddStored left out because their picture's folder was not
    // there, in their stored order. No reader of the list sees them; every
    // save writes them after the list, so they come back once their folder
    // does.
    const std::vector<std::string>& Remembered() const { return remembered_; }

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

} // namespace core
