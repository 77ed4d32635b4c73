#include "core/change_run.h"

#include "core/set_wallpaper.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/wallpaper_list.h"
#include "platform/ascii.h"
#include "platform/wallpaper_service.h"

#include <chrono>
#include <ctime>
#include <random>
#include <string>

namespace core {

namespace {

std::int32_t RandomPosition()
{
    std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return std::uniform_int_distribution<std::int32_t>(0, WallpaperCount() - 1)(generator);
}

} // namespace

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
    const bool apply = !eachNewDay || ReadLastChangeRunDay(today) != today;

    std::int32_t position = 0;
    if (listOrder) {
        position = ReadChangeRunPosition();
        // A position outside the list (hand-edited, or the list got shorter) starts over.
        if (position < 0 || position >= WallpaperCount())
            position = 0;
        if (apply)
            WriteChangeRunPosition(position == WallpaperCount() - 1 ? 0 : position + 1);
    } else {
        position = RandomPosition();
    }

    // A desktop that forgot the wallpaper at the last log-out is shown it again.
    const bool shown = apply ? SetWallpaper(WallpaperList.At(position), desktop)
                             : desktop.service.ShowLastPictureAgain();
    WriteLastChangeRunDay(today);
    CloseSettings();
    return shown;
}

} // namespace core
