#include "change_run.h"

#include "platform/ascii.h"
#include "set_wallpaper.h"
#include "settings.h"
#include "wallpaper_list.h"

#include <chrono>
#include <ctime>
#include <random>

namespace core {

namespace {

std::int32_t RandomPosition()
{
    std::mt19937 generator(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return std::uniform_int_distribution<std::int32_t>(0, WallpaperCount - 1)(generator);
}

} // namespace

bool IsChangeSwitch(std::string_view firstArgument)
{
    return platform::EqualsIgnoringCase(firstArgument, "/ZMIEN");
}

int TodaysDay()
{
    const std::time_t now = std::time(nullptr);
    return std::localtime(&now)->tm_mday;
}

void PerformChangeRun(bool listOrder, bool eachNewDay, int today, const Desktop& desktop)
{
    // Each-new-day mode applies nothing on a second run the same day; the list
    // position then stays, so that no picture is passed over.
    const bool apply = !eachNewDay || ReadSettingInteger("MainForm", "KiedyOstatnio", today) != today;

    std::int32_t position = 0;
    if (listOrder) {
        position = ReadSettingInteger("MainForm", "NrOstTapety", 0);
        // A position outside the list (hand-edited, or the list got shorter) starts over.
        if (position < 0 || position >= WallpaperCount)
            position = 0;
        if (apply)
            WriteSettingInteger("MainForm", "NrOstTapety", position == WallpaperCount - 1 ? 0 : position + 1);
    } else {
        position = RandomPosition();
    }

    if (apply)
        SetWallpaper(WallpaperList[static_cast<std::size_t>(position)], desktop);
    WriteSettingInteger("MainForm", "KiedyOstatnio", today);
    CloseSettings();
}

} // namespace core
