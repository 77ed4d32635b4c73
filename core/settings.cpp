/*
 * Reads and writes the settings through one shared location, SettingsIni, which is opened on first
 * use and dropped by CloseSettings. Single reads and writes go straight to the profile functions,
 * with integers and booleans carried as text. A SettingsBatch instead takes its path once, when it
 * is made, and its changes need a final Commit. Writes that fail raise an Error naming the path.
 */
#include "core/settings.h"

#include "core/error.h"
#include "platform/profile.h"
#include "platform/system.h"

#include <limits>

namespace core {

std::optional<platform::SettingsLocation> SettingsIni;

namespace {

// Being a function-local static, the override is constructed on first use, whatever the order in
// which other files' globals are initialised.
std::optional<std::string>& SettingsPathOverride()
{
    static std::optional<std::string> path;
    return path;
}

// After CloseSettings the next access lands here and opens the settings again, at the path then in
// force.
platform::SettingsLocation& Settings()
{
    if (!SettingsIni)
        OpenSettings();
    return *SettingsIni;
}

[[noreturn]] void RaiseUnableToWrite(const std::string& path)
{
    throw Error(FormatMessage("Unable to write to %s", {path}));
}

// The file to write, readied for the write.
const std::string& PreparedWritePath()
{
    platform::SettingsLocation& settings = Settings();
    if (!settings.PrepareWrite())
        RaiseUnableToWrite(settings.WritePath());
    return settings.WritePath();
}

std::string IntegerText(std::int32_t value)
{
    return std::to_string(value);
}

const char* BoolText(bool value)
{
    return value ? "1" : "0";
}

// Gives -1 for a character that is no hex digit, on which ParseSettingInteger rejects the whole
// text.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string SettingsPathFor(std::string_view executablePath)
{
    const auto dot = executablePath.rfind('.');
    const auto folder = executablePath.find_last_of(platform::kPathDelimiters);
    // A dot counts only when it is in the last path component. With '/' as a delimiter,
    // "/opt/app.d/tool" becomes "/opt/app.d/tool.ini", while "/opt/tool.exe" becomes
    // "/opt/tool.ini".
    const bool hasExtension = dot != std::string_view::npos && (folder == std::string_view::npos || dot > folder);
    std::string path(hasExtension ? executablePath.substr(0, dot) : executablePath);
    return path + ".ini";
}

std::string SettingsFilePath()
{
    if (SettingsPathOverride())
        return *SettingsPathOverride();
    return SettingsPathFor(platform::ExecutablePath());
}

// Takes effect at the next OpenSettings; a SettingsIni already open keeps its location.
void SetSettingsFilePath(std::string path)
{
    SettingsPathOverride() = std::move(path);
}

void OpenSettings()
{
    SettingsIni.emplace(SettingsFilePath());
}

std::string ReadSettingString(std::string_view section, std::string_view key, std::string_view defaultValue)
{
    return platform::ReadIniString(section, key, defaultValue, platform::kProfileReadSize, Settings().ReadPath());
}

std::int32_t ReadSettingInteger(std::string_view section, std::string_view key, std::int32_t defaultValue)
{
    // The empty default makes a missing key fail to parse, so absent and malformed values both end
    // as defaultValue.
    return ParseSettingInteger(ReadSettingString(section, key, "")).value_or(defaultValue);
}

// Any non-zero number is true. Text such as "true" is not a number and gives the default.
bool ReadSettingBool(std::string_view section, std::string_view key, bool defaultValue)
{
    return ReadSettingInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void WriteSettingString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string& path = PreparedWritePath();
    if (!platform::WriteIniString(section, key, value, path))
        RaiseUnableToWrite(path);
}

void WriteSettingInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    WriteSettingString(section, key, IntegerText(value));
}

void CloseSettings()
{
    if (SettingsIni)
        platform::FlushIniFile(SettingsIni->WritePath());
    SettingsIni.reset();
}

SettingsBatch SettingsBatch::ForReading()
{
    return SettingsBatch(Settings().ReadPath());
}

SettingsBatch SettingsBatch::ForWriting()
{
    return SettingsBatch(PreparedWritePath());
}

std::string SettingsBatch::ReadString(std::string_view section, std::string_view key,
                                      std::string_view defaultValue) const
{
    return batch_.Read(section, key, defaultValue, platform::kProfileReadSize);
}

void SettingsBatch::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    if (!batch_.Write(section, key, value))
        RaiseUnableToWrite(path_);
}

void SettingsBatch::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    WriteString(section, key, IntegerText(value));
}

void SettingsBatch::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, BoolText(value));
}

void SettingsBatch::EraseSection(std::string_view section)
{
    if (!batch_.EraseSection(section))
        RaiseUnableToWrite(path_);
}

void SettingsBatch::Commit()
{
    if (!batch_.Commit())
        RaiseUnableToWrite(path_);
}

// Accepts leading spaces, one optional sign, then decimal digits, or hex digits after "$", "x" or
// "0x". Nothing may follow the digits, so "12 " gives nothing rather than 12.
std::optional<std::int32_t> ParseSettingInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    const std::string_view rest = text.substr(i);
    std::size_t prefix = 0;
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X'))
        prefix = 1;
    else if (rest.starts_with("0x") || rest.starts_with("0X"))
        prefix = 2;

    if (prefix > 0) {
        const std::string_view digits = rest.substr(prefix);
        if (digits.empty())
            return std::nullopt;
        std::uint64_t pattern = 0;
        for (char c : digits) {
            const int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            pattern = pattern * 16 + static_cast<unsigned>(digit);
            // Checking after each digit keeps the 64-bit pattern from overflowing, however long
            // the text is.
            if (pattern > std::numeric_limits<std::uint32_t>::max())
                return std::nullopt;
        }
        const auto bits = static_cast<std::uint32_t>(pattern);
        // Hex digits are taken as a 32-bit pattern, so "$FFFFFFFF" is -1. The negation is done
        // unsigned, where it wraps: "-$80000000" gives -2147483648 without signed overflow.
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }

    if (rest.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // One more than the maximum may pass here because the sign is applied later: "-2147483648"
        // is valid, while "2147483648" is caught by the check after the negation.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace core
