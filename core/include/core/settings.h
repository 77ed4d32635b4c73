#pragma once

#include "platform/profile.h"
#include "platform/settings_location.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Where the settings file in use lies, and nothing of its contents: each
// operation below touches the file itself. OpenSettings replaces it,
// CloseSettings releases it.
extern std::optional<platform::SettingsLocation> SettingsIni;

// The settings file of a program at `executablePath`: the path with its
// extension replaced by ".ini", or ".ini" appended when the name has none.
std::string SettingsPathFor(std::string_view executablePath);

// Where the settings file belongs: beside the executable, unless
// SetSettingsFilePath pointed it elsewhere. OpenSettings reads and writes it
// there, or in a per-user copy when the folder denies writing.
std::string SettingsFilePath();
void SetSettingsFilePath(std::string path);

// The operations open the settings when they are not open.
void OpenSettings();
std::string ReadSettingString(std::string_view section, std::string_view key, std::string_view defaultValue);
std::int32_t ReadSettingInteger(std::string_view section, std::string_view key, std::int32_t defaultValue);
bool ReadSettingBool(std::string_view section, std::string_view key, bool defaultValue);
// Writes raise "Unable to write to %s" with the full path of the file written.
void WriteSettingString(std::string_view section, std::string_view key, std::string_view value);
void WriteSettingInteger(std::string_view section, std::string_view key, std::int32_t value);
void CloseSettings();

// A run of settings operations on one version of the file, for a load that
// reads many keys or a save that writes them all at once. Reads see that
// version with the run's own writes; Commit() puts the writes in the file
// together, replacing it whole, or raises "Unable to write to %s" and leaves
// it as it was. Writes not committed are dropped.
class SettingsBatch {
public:
    // On the file the settings are read from, for a run of reads.
    static SettingsBatch ForReading();
    // On the file written, readied for the write as a single write would be.
    static SettingsBatch ForWriting();

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Raise "Unable to write to %s" when the value cannot be stored.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void EraseSection(std::string_view section);
    void Commit();

private:
    explicit SettingsBatch(const std::string& path) : path_(path), batch_(path) {}

    std::string path_;
    platform::ProfileBatch batch_;
};

// A stored integer: optional leading blanks and sign, then decimal digits or
// hexadecimal ones after "$", "0x", "0X", "x" or "X", and nothing after them.
// Hexadecimal values are 32-bit patterns. Nothing for any other text or for a
// decimal number outside the 32-bit range.
std::optional<std::int32_t> ParseSettingInteger(std::string_view text);

} // namespace core
