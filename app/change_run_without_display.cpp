/*
 * Serves a start without a reachable display: a change switch leads to the change run, other
 * starts end with kExitNeedsDisplay. The settings are read before the second question,
 * ChangeRunAsked, and the desktop service is created once that is answered with yes. An exception
 * on the way becomes a line on standard error and kExitFailed.
 */
#include "change_run_without_display.h"

#include "core/change_lock.h"
#include "core/change_run.h"
#include "core/set_wallpaper.h"
#include "core/settings_file.h"
#include "platform/message_line.h"
#include "platform/wallpaper_service.h"

#include <exception>
#include <iostream>

namespace {

// Without a screen to ask, converted pictures take the depth of today's
// true-colour screens.
constexpr int kColorDepthWithoutScreen = 32;

int NeedsDisplay()
{
    platform::WriteMessageLine(std::cerr,
                               "the window needs a display (neither DISPLAY nor WAYLAND_DISPLAY reaches "
                               "one); \"morvelant /zmien\" changes the wallpaper without one");
    return core::kExitNeedsDisplay;
}

} // namespace

int RunWithoutDisplay(const std::string& firstArgument)
{
    using namespace core;
    // Nothing is read or written for a start that cannot go on.
    if (!IsChangeSwitch(firstArgument))
        return NeedsDisplay();
    try {
        // Held until the try block is left, by return or exception, so reading the settings and
        // PerformChangeRun happen under one hold of the lock.
        const ChangeLock turn;
        const StartupSettings startup = ReadStartupSettings([](const std::string&) {});
        if (!ChangeRunAsked(firstArgument))
            return NeedsDisplay();
        const std::unique_ptr<platform::WallpaperService> service = platform::CreateWallpaperService();
        return PerformChangeRun(startup.listOrder, startup.eachNewDay, TodaysDay(),
                                {*service, kColorDepthWithoutScreen})
                   ? kExitSucceeded
                   : kExitNotShown;
    } catch (const std::exception& error) {
        platform::WriteMessageLine(std::cerr, error.what());
        return kExitFailed;
    }
}
