#include "core/wallpaper_list.h"

#include "core/settings.h"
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

std::string WallpaperDisplayName(std::string_view entry)
{
    const auto separator = entry.rfind(platform::kPathSeparator);
    return std::string(separator == std::string_view::npos ? entry : entry.substr(separator + 1));
}

void WallpaperListType::Append(const std::string& entry)
{
    ++count_;
    entries_.resize(static_cast<std::size_t>(count_));
    entries_.back() = entry;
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

void LoadWallpaperList(const std::function<void(const std::string&)>& onEntry)
{
    const SettingsBatch snapshot = SettingsBatch::ForReading();
    WallpaperList.Reset();
    for (int n = 0;; ++n) {
        const std::string value = snapshot.ReadString("Tapety", std::to_string(n), "");
        if (value.empty())
            return;
        const std::string path = value.substr(1);
        if (IsPictureFile(path)) {
            WallpaperList.Append(value);
            onEntry(WallpaperDisplayName(value));
        } else if (FolderIsMissing(path)) {
            WallpaperList.Remember(value);
        }
    }
}

void SaveSettings(int opacity, bool listOrder, bool eachNewDay, const std::optional<std::string>& directory)
{
    OpenSettings();
    SettingsBatch batch = SettingsBatch::ForWriting();
    batch.EraseSection("Tapety");
    for (std::int32_t i = 0; i < WallpaperList.Count(); ++i)
        batch.WriteString("Tapety", std::to_string(i), WallpaperList.At(i));
    std::int32_t key = WallpaperList.Count();
    for (const std::string& entry : WallpaperList.Remembered())
        batch.WriteString("Tapety", std::to_string(key++), entry);
    batch.WriteInteger("MainForm", "Status", 1);
    batch.WriteInteger("MainForm", "Przezroczystosc", opacity);
    batch.WriteBool("MainForm", "Kolejnosc", listOrder);
    batch.WriteBool("MainForm", "Czestotliwosc", eachNewDay);
    if (directory)
        batch.WriteString("MainForm", "Katalog", *directory);
    batch.Commit();
}

} // namespace core
