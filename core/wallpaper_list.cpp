#include "core/wallpaper_list.h"

#include "core/wallpaper_entry.h"
#include "platform/file.h"
#include "platform/system.h"

namespace core {

WallpaperListType WallpaperList;

namespace {

bool IsPictureFile(const std::string& path)
{
    return !path.empty() && platform::IsRegularFile(path);
}

// A picture whose folder is gone may be on a disk that is not there now; one
// missing from a folder that is there was deleted.
bool FolderIsMissing(const std::string& path)
{
    const auto folder = path.find_last_of(platform::kPathDelimiters);
    if (folder == std::string::npos)
        return false;
    return !platform::IsDirectory(path.substr(0, folder + 1));
}

} // namespace

void WallpaperListType::Append(const std::string& entry)
{
    ++count_;
    entries_.resize(static_cast<std::size_t>(count_));
    entries_.back() = entry;
}

bool WallpaperListType::AddStored(const std::string& entry)
{
    const std::string path = WallpaperEntryPath(entry);
    if (IsPictureFile(path)) {
        Append(entry);
        return true;
    }
    if (FolderIsMissing(path))
        remembered_.push_back(entry);
    return false;
}

void WallpaperListType::Remove(std::int32_t position)
{
    --count_;
    for (std::int32_t i = position; i < count_; ++i)
        At(i) = At(i + 1);
}

void WallpaperListType::Reset()
{
    entries_.clear();
    count_ = 0;
    remembered_.clear();
}

} // namespace core
