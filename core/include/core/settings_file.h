#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace core {

// What the settings file holds and every read and write of it the program
// makes: its sections and keys are named here and nowhere else.

// What the start-up sequence reads, in its order, for the window or for a
// change run without one.
struct StartupSettings {
    // The window's opacity, read only when the settings were ever saved.
    std::optional<std::int32_t> opacity;
    // List order rather than random.
    bool listOrder = true;
    // Each new day rather than each log-on.
    bool eachNewDay = true;
    // The folder last shown in the folder browser.
    std::string directory;
};

// Opens the settings file and reads the start-up settings. When the settings
// were ever saved the wallpaper list is loaded, each display name handed to
// `listed`; otherwise the list is left empty.
StartupSettings ReadStartupSettings(const std::function<void(const std::string&)>& listed);

// Replaces WallpaperList with the stored entries, read from the first up to
// the first empty or missing one, all from one version of the settings file,
// opening the settings when they are not open; WallpaperListType::AddStored
// decides which are listed, and the display name of each listed one is handed
// to `onEntry`.
void LoadWallpaperList(const std::function<void(const std::string&)>& onEntry);

// Writes the list, then the remembered entries after it, and the window's
// settings in one go: the settings file is replaced whole, or left as it was
// when "Unable to write to %s" is raised. The folder is written only when
// given. The file stays open.
void SaveSettings(int opacity, bool listOrder, bool eachNewDay,
                  const std::optional<std::string>& directory = std::nullopt);

// The change run's state, which saving never touches: the list position the
// next change run in list order applies (0 when not stored), and the day of
// the month of the last change run (`today` when not stored). The writes
// raise "Unable to write to %s".
std::int32_t ReadChangeRunPosition();
void WriteChangeRunPosition(std::int32_t position);
int ReadLastChangeRunDay(int today);
void WriteLastChangeRunDay(int day);

} // namespace core
