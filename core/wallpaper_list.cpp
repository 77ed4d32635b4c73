#include "wallpaper_list.h"

#include "error.h"
#include "settings.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/system.h"


namespace core {

std::vector<std::string> WallpaperList;
std::int32_t WallpaperCount = 0;
std::vector<std::string> RememberedWallpapers;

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

void AppendWallpaperEntry(const std::string& entry)
{
    ++WallpaperCount;
    WallpaperList.resize(static_cast<std::size_t>(WallpaperCount));
    WallpaperList.back() = entry;
}

void RemoveWallpaperEntry(std::int32_t position)
{
    --WallpaperCount;
    for (std::int32_t i = position; i < WallpaperCount; ++i)
        WallpaperList[static_cast<std::size_t>(i)] = WallpaperList[static_cast<std::size_t>(i) + 1];
}

void LoadWallpaperList(const std::function<void(const std::string&)>& onEntry)
{
    const platform::ProfileBatch snapshot(SettingsIni->ReadPath());
    RememberedWallpapers.clear();
    for (int n = 0;; ++n) {
        const std::string value = ReadSettingString("Tapety", std::to_string(n), "");
        if (value.empty())
            return;
        const std::string path = value.substr(1);
        if (IsPictureFile(path)) {
            AppendWallpaperEntry(value);
            onEntry(WallpaperDisplayName(value));
        } else if (FolderIsMissing(path)) {
            RememberedWallpapers.push_back(value);
        }
    }
}

void SaveSettings(int opacity, bool listOrder, bool eachNewDay, const std::optional<std::string>& directory)
{
    OpenSettings();
    SettingsIni->PrepareWrite();
    platform::ProfileBatch batch(SettingsIni->WritePath());
    EraseSettingSection("Tapety");
    for (std::int32_t i = 0; i < WallpaperCount; ++i)
        WriteSettingString("Tapety", std::to_string(i), WallpaperList[static_cast<std::size_t>(i)]);
    std::int32_t key = WallpaperCount;
    for (const std::string& entry : RememberedWallpapers)
        WriteSettingString("Tapety", std::to_string(key++), entry);
    WriteSettingInteger("MainForm", "Status", 1);
    WriteSettingInteger("MainForm", "Przezroczystosc", opacity);
    WriteSettingBool("MainForm", "Kolejnosc", listOrder);
    WriteSettingBool("MainForm", "Czestotliwosc", eachNewDay);
    if (directory)
        WriteSettingString("MainForm", "Katalog", *directory);
    if (!batch.Commit())
        throw Error(FormatMessage("Unable to write to %s", {SettingsIni->WritePath()}));
}

} // namespace core
