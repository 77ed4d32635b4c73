// The registry itself, in a key of the test's own under HKEY_CURRENT_USER,
// removed afterwards; and the autostart entry, a value of the test's own name
// under the local machine's Run key.
#include "platform/autostart.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::CreateRegistryKey;
using platform::OpenRegistryKey;
using platform::RegistryRoot;

namespace {

class Registry : public testing::Test {
protected:
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey.c_str()); }

    const std::string kTestKey = "Software\\Morvelant tests " + std::to_string(GetCurrentProcessId());
};

TEST_F(Registry, ValuesAreWrittenReadAndDeleted)
{
    const auto key = CreateRegistryKey(RegistryRoot::CurrentUser, kTestKey + "\\Desktop\\");
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->SetString("Wallpaper", "C:\\zażółć gęślą.bmp"));
    ASSERT_TRUE(key->SetString("Empty", ""));
    EXPECT_TRUE(key->Flush());

    const auto again = OpenRegistryKey(RegistryRoot::CurrentUser, kTestKey + "\\Desktop");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetString("wallpaper"), "C:\\zażółć gęślą.bmp") << "names ignore letter case";
    EXPECT_EQ(again->GetString("Empty"), "");
    EXPECT_EQ(again->GetString("Missing"), std::nullopt);

    EXPECT_TRUE(again->DeleteValue("Wallpaper"));
    EXPECT_FALSE(again->DeleteValue("Wallpaper")) << "nothing left to delete";
    EXPECT_EQ(key->GetString("Wallpaper"), std::nullopt);
}

TEST_F(Registry, ValueOfAnotherTypeReadsAsMissing)
{
    const auto key = CreateRegistryKey(RegistryRoot::CurrentUser, kTestKey);
    ASSERT_TRUE(key);
    HKEY raw = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey.c_str(), 0, KEY_SET_VALUE, &raw), ERROR_SUCCESS);
    const DWORD number = 7;
    RegSetValueExA(raw, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(raw);
    EXPECT_EQ(key->GetString("Number"), std::nullopt);
}

TEST_F(Registry, MissingKeyIsNotOpenedAndBadNamesAreRefused)
{
    EXPECT_FALSE(OpenRegistryKey(RegistryRoot::CurrentUser, kTestKey + "\\Missing"));
    EXPECT_FALSE(CreateRegistryKey(RegistryRoot::CurrentUser, "\\" + kTestKey)) << "a leading backslash";
    HKEY raw = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey.c_str(), 0, KEY_READ, &raw), ERROR_SUCCESS)
        << "a refused name creates nothing";
}

class AutostartEntry : public testing::Test {
protected:
    void TearDown() override { RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kRunKey, kName.c_str()); }

    // The value as the system reads it at log-on.
    std::optional<std::string> RunValue() const
    {
        char data[512] = {};
        DWORD type = 0;
        DWORD size = sizeof data;
        if (RegGetValueA(HKEY_LOCAL_MACHINE, kRunKey, kName.c_str(), RRF_RT_ANY, &type, data, &size) != ERROR_SUCCESS
            || type != REG_SZ)
            return std::nullopt;
        return std::string(data);
    }

    static constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    const std::string kName = "Morvelant tests " + std::to_string(GetCurrentProcessId());
};

TEST_F(AutostartEntry, IsAStringValueOfTheRunKeyThatDeletingRemoves)
{
    ASSERT_TRUE(platform::WriteAutostartEntry(kName, "C:\\old\\morvelant.exe", {"/zmien"}));
    ASSERT_TRUE(platform::WriteAutostartEntry(kName, "C:\\Program Files\\Morvelant\\morvelant.exe", {"/zmien"}));
    EXPECT_EQ(RunValue(), "\"C:\\Program Files\\Morvelant\\morvelant.exe\" /zmien");
    platform::DeleteAutostartEntry(kName);
    EXPECT_EQ(RunValue(), std::nullopt);
    platform::DeleteAutostartEntry(kName);
}

std::wstring Wide(const std::string& utf8)
{
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

std::string Utf8(const wchar_t* wide)
{
    std::string utf8(std::wcslen(wide) * 3, '\0');
    utf8.resize(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(std::wcslen(wide)), utf8.data(),
                                                     static_cast<int>(utf8.size()), nullptr, nullptr)));
    return utf8;
}

// The program and arguments the system's parser takes from a command line,
// as the program started from the entry receives them.
std::vector<std::string> ParsedCommandLine(const std::string& commandLine)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> words(CommandLineToArgvW(Wide(commandLine).c_str(), &count),
                                                              &LocalFree);
    std::vector<std::string> parsed;
    for (int i = 0; words && i < count; ++i)
        parsed.push_back(Utf8(words.get()[i]));
    return parsed;
}

TEST_F(AutostartEntry, ProgramAndArgumentsReachTheProgramAsGiven)
{
    const std::string program = "C:\\Program Files\\Morvelant ąę\\morvelant.exe";
    const std::vector<std::string> arguments{"/zmien",    "two words", "",         "say \"hi\"",
                                             "tab\there", "end\\",     "a\\\\\"b", "c:\\plain\\path"};
    ASSERT_TRUE(platform::WriteAutostartEntry(kName, program, arguments));
    std::vector<std::string> expected{program};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(ParsedCommandLine(RunValue().value_or("")), expected) << RunValue().value_or("");
}

} // namespace
