// Back ends whose tools cannot run here: sway refuses to run as root, swaybg
// needs a Wayland compositor, and LXQt's and LXDE's file managers need their
// desktops. Stand-in programs of the same names, first on PATH, record the
// argument vectors they are started with, which is what those tools act on.
#include "posix/wallpaper/backend.h"
#include "posix/wallpaper/sway_backend.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

using namespace platform::posix;
using testing_support::ReadFile;
using testing_support::Sandbox;
using testing_support::ScopedEnv;

namespace {

using Arguments = std::vector<std::string>;

class StandIns : public testing::Test {
protected:
    Sandbox sandbox;
    ScopedEnv path{"PATH", (sandbox / "bin") + ":/usr/bin:/bin"};
    std::string record = sandbox / "record";
    ScopedEnv recordVariable{"RECORD", record};
    std::string picture = sandbox.Write("pics/My \"Best\" $x 100%/a b.bmp", "x");

    // A program that appends its arguments, NUL-separated and ended by a
    // line break, to $RECORD, then runs `then`.
    void StandIn(const std::string& name, const std::string& then) const
    {
        const std::string file = sandbox.Write("bin/" + name,
            "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" >> \"$RECORD\"\necho >> \"$RECORD\"\n" + then + "\n");
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }

    std::vector<Arguments> Calls() const
    {
        std::vector<Arguments> calls;
        const std::string text = ReadFile(record);
        std::size_t start = 0;
        while (start < text.size()) {
            const auto end = text.find('\n', start);
            Arguments arguments;
            const std::string line = text.substr(start, end - start);
            for (std::size_t at = 0; at < line.size();) {
                const auto nul = line.find('\0', at);
                arguments.push_back(line.substr(at, nul - at));
                at = nul + 1;
            }
            arguments[0] = std::filesystem::path(arguments[0]).filename().string();
            calls.push_back(arguments);
            start = end + 1;
        }
        return calls;
    }
};

struct ModeCase {
    WallpaperLayout layout;
    const char* mode;
};

const ModeCase kModes[] = {
    {WallpaperLayout::Centred, "center"},
    {WallpaperLayout::Stretched, "stretch"},
    {WallpaperLayout::Tiled, "tile"},
};

class SwayMode : public StandIns, public testing::WithParamInterface<ModeCase> {};

TEST_P(SwayMode, SendsTheBackgroundCommandForEveryOutput)
{
    StandIn("swaymsg", "echo '[ { \"success\": true } ]'");
    const ApplyResult result = MakeSwayBackend()->Apply(picture, GetParam().layout);
    ASSERT_TRUE(result.shown) << result.failure;
    const std::string command = *SwayBackgroundCommand(picture, GetParam().layout);
    EXPECT_EQ(command, "output * bg \"" + (sandbox.path().string()) + "/pics/My\\ \\\"Best\\\"\\ \\$x\\ 100\\%/a\\ b.bmp\" "
                           + GetParam().mode);
    EXPECT_EQ(Calls(), (std::vector<Arguments>{{"swaymsg", "--", command}}));
}

INSTANTIATE_TEST_SUITE_P(Sway, SwayMode, testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.mode); });

TEST_F(StandIns, SwayRefusingTheCommandIsAFailureWithItsError)
{
    StandIn("swaymsg", "echo 'Error: Unable to access background file' >&2; exit 2");
    const ApplyResult result = MakeSwayBackend()->Apply(picture, WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure, "swaymsg failed: Error: Unable to access background file");
}

TEST_F(StandIns, SwayPathWithLineBreakIsNotSent)
{
    StandIn("swaymsg", "");
    const ApplyResult result = MakeSwayBackend()->Apply(sandbox.Write("pics/a\nb.bmp", "x"), WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_TRUE(Calls().empty());
}

struct FileManagerCase {
    const char* program;
    std::unique_ptr<DesktopBackend> (*make)();
};

class FileManager : public StandIns,
                    public testing::WithParamInterface<std::tuple<FileManagerCase, ModeCase>> {};

TEST_P(FileManager, TakesThePictureAndModeAsSeparateArguments)
{
    const auto& [manager, mode] = GetParam();
    StandIn(manager.program, "");
    const ApplyResult result = manager.make()->Apply(picture, mode.layout);
    ASSERT_TRUE(result.shown) << result.failure;
    EXPECT_EQ(Calls(), (std::vector<Arguments>{
                           {manager.program, "--set-wallpaper=" + picture, std::string("--wallpaper-mode=") + mode.mode}}));
}

INSTANTIATE_TEST_SUITE_P(Lxqt, FileManager,
                         testing::Combine(testing::Values(FileManagerCase{"pcmanfm-qt", MakeLxqtBackend},
                                                          FileManagerCase{"pcmanfm", MakeLxdeBackend}),
                                          testing::ValuesIn(kModes)),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).program;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name + "_" + std::get<1>(info.param).mode;
                         });

TEST_F(StandIns, MissingFileManagerIsAFailureNamingIt)
{
    ScopedEnv narrow("PATH", sandbox / "bin");
    const ApplyResult result = MakeLxqtBackend()->Apply(picture, WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure, "pcmanfm-qt is not installed");
}

class Swaybg : public StandIns {
protected:
    std::string state = sandbox / "runtime/morvelant";

    void TearDown() override
    {
        // End the stand-ins this test left running, by the ids they recorded.
        for (const Arguments& call : Calls()) {
            const pid_t pid = std::stoi(call.back());
            if (kill(pid, SIGTERM) == 0)
                waitpid(pid, nullptr, 0);
        }
    }

    // Records its process id after its arguments, then runs `then`.
    void SwaybgStandIn(const std::string& then) const
    {
        const std::string file = sandbox.Write("bin/swaybg",
            "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" \"$$\" >> \"$RECORD\"\necho >> \"$RECORD\"\n" + then + "\n");
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }

    static bool Running(pid_t pid)
    {
        // Reaps it first when it has ended as our child.
        waitpid(pid, nullptr, WNOHANG);
        return kill(pid, 0) == 0;
    }
};

TEST_F(Swaybg, NewOneRunsAndThePreviousOneEnds)
{
    // Stays, as swaybg does.
    SwaybgStandIn("exec sleep 600");

    ASSERT_TRUE(MakeSwaybgBackend(state)->Apply(picture, WallpaperLayout::Tiled).shown);
    ASSERT_TRUE(MakeSwaybgBackend(state)->Apply(picture, WallpaperLayout::Stretched).shown);

    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(Arguments(calls[0].begin(), calls[0].end() - 1),
              (Arguments{"swaybg", "-o", "*", "-i", picture, "-m", "tile"}));
    EXPECT_EQ(Arguments(calls[1].begin(), calls[1].end() - 1),
              (Arguments{"swaybg", "-o", "*", "-i", picture, "-m", "stretch"}));
    EXPECT_FALSE(Running(std::stoi(calls[0].back())));
    EXPECT_TRUE(Running(std::stoi(calls[1].back())));
}

TEST_F(Swaybg, OneThatEndsAtOnceIsAFailure)
{
    SwaybgStandIn("exit 1");
    const ApplyResult result = MakeSwaybgBackend(state)->Apply(picture, WallpaperLayout::Centred);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure, "swaybg ended at once with exit status 1");
}

} // namespace
