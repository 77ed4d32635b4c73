// The registry itself, in a key of the test's own under HKEY_CURRENT_USER,
// removed afterwards; and the autostart entry, a value of the test's own name
// under the local machine's Run key.
#include "platform/autostart.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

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
    const std::string command = "\"C:\\Program Files\\Morvelant\\morvelant.exe\" /zmien";
    ASSERT_TRUE(platform::WriteAutostartEntry(kName, "\"C:\\old\\morvelant.exe\" /zmien"));
    ASSERT_TRUE(platform::WriteAutostartEntry(kName, command));
    EXPECT_EQ(RunValue(), command);
    platform::DeleteAutostartEntry(kName);
    EXPECT_EQ(RunValue(), std::nullopt);
    platform::DeleteAutostartEntry(kName);
}

} // namespace
