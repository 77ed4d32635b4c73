// The registry itself, in a key of the test's own under HKEY_CURRENT_USER,
// removed afterwards; and the autostart entry, a value of the test's own name
// under the Run keys of the local machine, which has the security Windows
// gives it, and of the user, written by an elevated user and by a standard
// one.
#include "core/autostart.h"
#include "platform/autostart.h"
#include "platform/registry.h"
#include "support/errors.h"
#include "support/rights_win32.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using platform::CreateRegistryKey;
using testing_support::ErrorOf;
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

const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A value of a Run key as the system reads it at log-on.
std::optional<std::string> ReadRunValue(HKEY root, const std::string& name)
{
    char data[512] = {};
    DWORD type = 0;
    DWORD size = sizeof data;
    if (RegGetValueA(root, kRunKey, name.c_str(), RRF_RT_ANY, &type, data, &size) != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    return std::string(data);
}

// The Run keys have the security Windows gives them; the value of the test's
// own name is removed from both afterwards.
class AutostartEntry : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(machineKey_.applied() && userKey_.applied()); }
    void TearDown() override
    {
        RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kRunKey, kName.c_str());
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kRunKey, kName.c_str());
    }

    std::optional<std::string> RunValue(HKEY root = HKEY_LOCAL_MACHINE) const { return ReadRunValue(root, kName); }

    // Puts a value in place as an earlier save would have.
    void WriteRunValue(HKEY root, const char* program) const
    {
        if (const auto command = Command(program)) {
            ASSERT_EQ(RegSetKeyValueA(root, kRunKey, kName.c_str(), REG_SZ, command->c_str(),
                                      static_cast<DWORD>(command->size() + 1)),
                      ERROR_SUCCESS);
        }
    }

    // The command that starts a program's change run, or nothing for no program.
    static std::optional<std::string> Command(const char* program)
    {
        if (!program)
            return std::nullopt;
        return "\"" + std::string(program) + "\" /zmien";
    }

    const std::string kName = "Morvelant tests " + std::to_string(GetCurrentProcessId());

private:
    testing_support::KeySecurity machineKey_{HKEY_LOCAL_MACHINE, kRunKey, testing_support::kRunKeySecurity};
    testing_support::KeySecurity userKey_{HKEY_CURRENT_USER, kRunKey, testing_support::UserRunKeySecurity().c_str()};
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

const char* const kProgram = "C:\\Program Files\\Morvelant\\morvelant.exe";
const char* const kOtherCopy = "C:\\Users\\ala\\Morvelant\\morvelant.exe";

enum class Action { Save, Remove };

// Which Run key holds the value, before and after a save or a removal: the
// program each starts, or null for none.
struct RunKeysCase {
    const char* name;
    Action action;
    bool standardUser;
    const char* machineBefore;
    const char* userBefore;
    const char* machineAfter;
    const char* userAfter;
};

void PrintTo(const RunKeysCase& row, std::ostream* out)
{
    *out << row.name;
}

class AutostartRunKeys : public AutostartEntry, public testing::WithParamInterface<RunKeysCase> {};

// One log-on, one change run: a save writes the machine's value where the
// user may, and then clears his own; else his own, unless the machine's
// already starts the program. A removal clears every key the user may change.
TEST_P(AutostartRunKeys, HoldTheValueWhereTheUserMayWriteIt)
{
    WriteRunValue(HKEY_LOCAL_MACHINE, GetParam().machineBefore);
    WriteRunValue(HKEY_CURRENT_USER, GetParam().userBefore);
    {
        std::optional<testing_support::AsStandardUser> standard;
        if (GetParam().standardUser) {
            ASSERT_TRUE(standard.emplace().acting());
        }
        if (GetParam().action == Action::Save)
            EXPECT_TRUE(platform::WriteAutostartEntry(kName, kProgram, {"/zmien"}));
        else
            platform::DeleteAutostartEntry(kName);
    }
    EXPECT_EQ(RunValue(HKEY_LOCAL_MACHINE), Command(GetParam().machineAfter));
    EXPECT_EQ(RunValue(HKEY_CURRENT_USER), Command(GetParam().userAfter));
}

INSTANTIATE_TEST_SUITE_P(Registry, AutostartRunKeys, testing::Values(
    RunKeysCase{"ElevatedSaveWritesTheMachinesKeyAndClearsTheUsers", Action::Save, false, kOtherCopy, kOtherCopy, kProgram, nullptr},
    RunKeysCase{"StandardUserSavesToHisOwnKey", Action::Save, true, nullptr, kOtherCopy, nullptr, kProgram},
    RunKeysCase{"StandardUserLeavesTheMachinesValueOfAnotherCopy", Action::Save, true, kOtherCopy, nullptr, kOtherCopy, kProgram},
    RunKeysCase{"StandardUserNeedsNoValueWhereTheMachinesStartsTheProgram", Action::Save, true, kProgram, kOtherCopy, kProgram, nullptr},
    RunKeysCase{"ElevatedRemovalClearsBothKeys", Action::Remove, false, kProgram, kProgram, nullptr, nullptr},
    RunKeysCase{"StandardUsersRemovalClearsHisOwnKeyTheMachinesRefusing", Action::Remove, true, kProgram, kProgram, kProgram, nullptr}
), [](const auto& info) { return std::string(info.param.name); });

// Where the user's own key refuses too, the save raises the registry error
// and writes nothing.
TEST_F(AutostartEntry, RefusedByBothKeysRaisesTheRegistryError)
{
    const testing_support::KeySecurity userKeyRefusing(HKEY_CURRENT_USER, kRunKey, testing_support::kRunKeySecurity);
    ASSERT_TRUE(userKeyRefusing.applied());
    std::optional<std::string> error;
    {
        const testing_support::AsStandardUser standard;
        ASSERT_TRUE(standard.acting());
        error = ErrorOf([] { core::RegisterAutostart(); });
    }
    EXPECT_EQ(error, "Failed to set data for 'Morvelant'");
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        EXPECT_EQ(ReadRunValue(root, "Morvelant"), std::nullopt);
        RegDeleteKeyValueA(root, kRunKey, "Morvelant");
    }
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
