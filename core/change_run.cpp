#include "core/change_run.h"

#include "platform/ascii.h"
#include "core/set_wallpaper.h"
#include "core/settings.h"
#include "core/wallpaper_list.h"

#include <chrono>
#include <ctime>
#include <random>

namespace core {

namespace {

std::int32_t RandomPosition()
{
    std::mt19937 generator(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return std::uniform_int_distribution<std::int32_t>(0, WallpaperCount() - 1)(generator);
}

} // namespace

StartupSettings ReadStartupSettings(const std::function<void(const std::string&)>& listed)
{
    StartupSettings settings;
    OpenSettings();
    WallpaperList.Reset();
    if (ReadSettingInteger("MainForm", "Status", 0) != 0) {
        settings.opacity = ReadSettingInteger("MainForm", "Przezroczystosc", 255);
        LoadWallpaperList(listed);
    }
    settings.listOrder = ReadSettingBool("MainForm", "Kolejnosc", true);
    settings.eachNewDay = ReadSettingBool("MainForm", "Czestotliwosc", true);
    settings.directory = ReadSettingString("MainForm", "Katalog", "");
    return settings;
}

bool ChangeRunAsked(std::string_view firstArgument)
{
    return IsChangeSwitch(firstArgument) && WallpaperCount() != 0;
}

bool IsChangeSwitch(std::string_view firstArgument)
{
    return platform::EqualsIgnoringCase(firstArgument, "/ZMIEN");
}

int TodaysDay()
{
    const std::time_t now = std::time(nullptr);
    return std::localtime(&now)->tm_mday;
}

bool PerformChangeRun(bool listOrder, bool eachNewDay, int today, const Desktop& desktop)
{
    // Each-new-day mode applies nothing on a second run the same day; the list
    // position then stays, so that no picture is passed over.
    const bool apply = !eachNewDay || ReadSettingInteger("MainForm", "KiedyOstatnio", today) != today;

    std::int32_t position = 0;
    if (listOrder) {
        position = ReadSettingInteger("MainForm", "NrOstTapety", 0);
        // A position outside the list (hand-edited, or the list got shorter) starts over.
        if (position < 0 || position >= WallpaperCount())
            position = 0;
        if (apply)
            WriteSettingInteger("MainForm", "NrOstTapety", position == WallpaperCount() - 1 ? 0 : position + 1);
    } else {
        position = RandomPosition();
    }

    const bool shown = !apply || SetWallpaper(WallpaperList.At(position), desktop);
    WriteSettingInteger("MainForm", "KiedyOstatnio", today);
    CloseSettings();
    return shown;
}

} // namespace core
