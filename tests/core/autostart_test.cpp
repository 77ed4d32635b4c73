/*
 * Checks that registering autostart writes a desktop entry that starts this executable with the
 * /zmien switch, and that removing it deletes that entry alone. Each test points XDG_CONFIG_HOME
 * into a sandbox of its own before calling the core functions, so the real user's autostart folder
 * is not touched. Results are read both as raw text and through AutostartFolder, which gives the
 * command back as arguments. The remaining tests put obstacles in the way and expect saving to
 * raise an error while removal stays silent.
 */
#include "core/autostart.h"
#include "core/error.h"
#include "platform/system.h"
#include "posix/autostart_folder.h"
#include "support/errors.h"
#include "support/row_names.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using core::RegisterAutostart;
using core::RemoveAutostart;
using testing_support::ErrorOf;
using testing_support::ReadFile;
using testing_support::Sandbox;
using testing_support::ScopedEnv;

namespace fs = std::filesystem;

namespace {

class Autostart : public testing::Test {
protected:
    // Members are initialised in the order declared, and the two below use the sandbox's path, so
    // it has to come first.
    Sandbox sandbox;
    ScopedEnv config{"XDG_CONFIG_HOME", sandbox / "config"};
    std::string entry = sandbox / "config/autostart/Morvelant.desktop";

    // The command the entry runs.
    std::optional<std::vector<std::string>> EntryCommand() const
    {
        // Reads the entry back as a list of arguments, or an empty optional when there is no
        // entry.
        return platform::posix::AutostartFolder(sandbox / "config/autostart").Command("Morvelant");
    }
};

TEST_F(Autostart, SaveWritesTheExecutableAndTheSwitch)
{
    RegisterAutostart();
    EXPECT_EQ(EntryCommand(), (std::vector<std::string>{platform::ExecutablePath(), "/zmien"}));
    const std::string text = ReadFile(entry);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the group header and these keys must open the file in this order.
    EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\nName=Morvelant\nExec=", 0), 0u) << text;
    EXPECT_NE(text.find("\nExec=" + platform::ExecutablePath() + " /zmien\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nTerminal=false\n"), std::string::npos) << text;
    // The entry is no value of the registry file.
    EXPECT_FALSE(fs::exists(sandbox / "config/morvelant/registry.reg"));
}

TEST_F(Autostart, SaveReplacesAnEntryForAnOldPlace)
{
    sandbox.Write("config/autostart/Morvelant.desktop",
                  "[Desktop Entry]\nType=Application\nName=Morvelant\nExec=/old/place/morvelant /zmien\n");
    RegisterAutostart();
    EXPECT_EQ(EntryCommand(), (std::vector<std::string>{platform::ExecutablePath(), "/zmien"}));
    // The raw text is searched as well, since a stale line left elsewhere in the file need not
    // show in the parsed command.
    EXPECT_EQ(ReadFile(entry).find("/old/place"), std::string::npos);
}

TEST_F(Autostart, RemoveDeletesTheEntryAndSavingWritesItAgain)
{
    // Another program's entry in the same folder, which must survive the removal.
    const std::string other = sandbox.Write("config/autostart/other.desktop", "[Desktop Entry]\n");
    RegisterAutostart();
    RemoveAutostart();
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(EntryCommand());
    EXPECT_TRUE(fs::exists(other));
    RegisterAutostart();
    EXPECT_TRUE(fs::exists(entry));
}

TEST_F(Autostart, RemoveWithoutAnEntryOrFolderSaysNothingAndMakesNothing)
{
    EXPECT_NO_THROW(RemoveAutostart());
    // Removal must not create the folder as a side effect. The second call then covers a folder
    // that exists but holds no entry.
    EXPECT_FALSE(fs::exists(sandbox / "config/autostart"));
    fs::create_directories(sandbox / "config/autostart");
    EXPECT_NO_THROW(RemoveAutostart());
}

struct BlockedCase {
    const char* name;
    // A place that stops the write for root as well: the folder is a file,
    // or the entry's name is taken by a folder.
    const char* obstacle;
    // True creates a folder at the obstacle's path, false a plain file with some text.
    bool obstacleIsFolder;
};

// Does not build on the Autostart fixture. The test sets up its own sandbox, with the obstacle in
// place before anything is saved.
class AutostartBlocked : public testing::TestWithParam<BlockedCase> {};

TEST_P(AutostartBlocked, SaveRaisesTheRegistryError)
{
    Sandbox sandbox;
    ScopedEnv config("XDG_CONFIG_HOME", sandbox / "config");
    if (GetParam().obstacleIsFolder)
        fs::create_directories(sandbox / GetParam().obstacle);
    else
        sandbox.Write(GetParam().obstacle, "in the way");
    EXPECT_EQ(ErrorOf(RegisterAutostart), "Failed to set data for 'Morvelant'");
    EXPECT_NO_THROW(RemoveAutostart());
    // Removal has to leave the obstacle alone. This matters most for the folder bearing the
    // entry's name: it is empty, so a plain fs::remove would delete it.
    EXPECT_TRUE(fs::exists(sandbox / GetParam().obstacle));
}

// The rows block different steps: the autostart folder cannot be used, its parent cannot be used,
// or the folder is fine but the entry's own name is taken.
INSTANTIATE_TEST_SUITE_P(Autostart, AutostartBlocked, testing::Values(
    BlockedCase{"FolderIsAFile", "config/autostart", false},
    BlockedCase{"ConfigFolderIsAFile", "config", false},
    BlockedCase{"EntryNameTakenByAFolder", "config/autostart/Morvelant.desktop", true}
), testing_support::RowName());

TEST(AutostartReadOnly, SaveIntoAFolderWithoutWriteAccessRaisesTheRegistryError)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder; the other cases block root too";
    Sandbox sandbox;
    ScopedEnv config("XDG_CONFIG_HOME", sandbox / "config");
    fs::create_directories(sandbox / "config/autostart");
    // Read and execute let the owner list and enter the folder, but without write permission no
    // file can be created in it.
    fs::permissions(sandbox / "config/autostart", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ErrorOf(RegisterAutostart), "Failed to set data for 'Morvelant'");
}

} // namespace
