/*
 * Loads the window's settings and the wallpaper list at startup, saves them together as one batch,
 * and keeps the change run's position and day as single values. WallpaperList is the shared state:
 * loading fills it from numbered keys, and saving writes those keys anew from it, so the list has
 * to be loaded before a save or the stored entries are lost.
 */
#include "core/settings_file.h"

#include "core/settings.h"
#include "core/wallpaper_entry.h"
#include "core/wallpaper_list.h"

namespace core {

namespace {

// The window's settings and the change run's state.
constexpr const char* kMainForm = "MainForm";
// Non-zero once the settings were saved; it gates the opacity and the list.
constexpr const char* kStatus = "Status";
constexpr const char* kOpacity = "Przezroczystosc";
constexpr const char* kListOrder = "Kolejnosc";
constexpr const char* kEachNewDay = "Czestotliwosc";
constexpr const char* kDirectory = "Katalog";
constexpr const char* kChangeRunPosition = "NrOstTapety";
constexpr const char* kLastChangeRunDay = "KiedyOstatnio";

// The wallpaper entries, under the keys "0", "1", ... in list order.
constexpr const char* kWallpapers = "Tapety";

std::string WallpaperKey(std::int32_t position)
{
    return std::to_string(position);
}

} // namespace

StartupSettings ReadStartupSettings(const std::function<void(const std::string&)>& listed)
{
    StartupSettings settings;
    OpenSettings();
    WallpaperList.Reset();
    // With a zero or missing status the list stays empty and the opacity keeps its initial value;
    // the settings below are read either way.
    if (ReadSettingInteger(kMainForm, kStatus, 0) != 0) {
        settings.opacity = ReadSettingInteger(kMainForm, kOpacity, 255);
        LoadWallpaperList(listed);
    }
    settings.listOrder = ReadSettingBool(kMainForm, kListOrder, true);
    settings.eachNewDay = ReadSettingBool(kMainForm, kEachNewDay, true);
    settings.directory = ReadSettingString(kMainForm, kDirectory, "");
    return settings;
}

void LoadWallpaperList(const std::function<void(const std::string&)>& onEntry)
{
    const SettingsBatch snapshot = SettingsBatch::ForReading();
    WallpaperList.Reset();
    // The first gap ends the load: with keys 0, 1 and 3 stored, the entry under 3 is not read.
    for (std::int32_t n = 0;; ++n) {
        const std::string entry = snapshot.ReadString(kWallpapers, WallpaperKey(n), "");
        if (entry.empty())
            return;
        if (WallpaperList.AddStored(entry))
            onEntry(WallpaperDisplayName(entry));
    }
}

void SaveSettings(int opacity, bool listOrder, bool eachNewDay, const std::optional<std::string>& directory)
{
    OpenSettings();
    SettingsBatch batch = SettingsBatch::ForWriting();
    // Without this, saving two entries over five would leave keys 2 to 4 for the next load to pick
    // up.
    batch.EraseSection(kWallpapers);
    std::int32_t key = 0;
    for (; key < WallpaperList.Count(); ++key)
        batch.WriteString(kWallpapers, WallpaperKey(key), WallpaperList.At(key));
    // The numbering runs on from the list, since a gap would hide these entries from the next
    // load.
    for (const std::string& entry : WallpaperList.Remembered())
        batch.WriteString(kWallpapers, WallpaperKey(key++), entry);
    batch.WriteInteger(kMainForm, kStatus, 1);
    batch.WriteInteger(kMainForm, kOpacity, opacity);
    batch.WriteBool(kMainForm, kListOrder, listOrder);
    batch.WriteBool(kMainForm, kEachNewDay, eachNewDay);
    // When no directory is given the stored one remains, as only the wallpaper section was erased.
    if (directory)
        batch.WriteString(kMainForm, kDirectory, *directory);
    batch.Commit();
}

std::int32_t ReadChangeRunPosition()
{
    return ReadSettingInteger(kMainForm, kChangeRunPosition, 0);
}

void WriteChangeRunPosition(std::int32_t position)
{
    WriteSettingInteger(kMainForm, kChangeRunPosition, position);
}

// With no day stored, the last run counts as having been today.
int ReadLastChangeRunDay(int today)
{
    return ReadSettingInteger(kMainForm, kLastChangeRunDay, today);
}

void WriteLastChangeRunDay(int day)
{
    WriteSettingInteger(kMainForm, kLastChangeRunDay, day);
}

} // namespace core
