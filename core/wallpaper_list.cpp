#include "wallpaper_list.h"

#include "error.h"
#include "settings.h"
#include "platform/profile.h"
#include "platform/system.h"

#include <filesystem>
#include <system_error>

namespace core {

std::vector<std::string> WallpaperList;
std::int32_t WallpaperCount = 0;

namespace {

bool IsPictureFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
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
    const platform::ProfileBatch snapshot(SettingsIni->Path());
    for (int n = 0;; ++n) {
        const std::string value = ReadSettingString("Tapety", std::to_string(n), "");
        if (value.empty())
            return;
        if (!IsPictureFile(value.substr(1)))
            continue;
        AppendWallpaperEntry(value);
        onEntry(WallpaperDisplayName(value));
    }
}

void SaveSettings(int opacity, bool listOrder, bool eachNewDay, const std::optional<std::string>& directory)
{
    OpenSettings();
    platform::ProfileBatch batch(SettingsIni->Path());
    EraseSettingSection("Tapety");
    for (std::int32_t i = 0; i < WallpaperCount; ++i)
        WriteSettingString("Tapety", std::to_string(i), WallpaperList[static_cast<std::size_t>(i)]);
    WriteSettingInteger("MainForm", "Status", 1);
    WriteSettingInteger("MainForm", "Przezroczystosc", opacity);
    WriteSettingBool("MainForm", "Kolejnosc", listOrder);
    WriteSettingBool("MainForm", "Czestotliwosc", eachNewDay);
    if (directory)
        WriteSettingString("MainForm", "Katalog", *directory);
    if (!batch.Commit())
        throw Error(FormatMessage("Unable to write to %s", {SettingsIni->Path()}));
}

} // namespace core
