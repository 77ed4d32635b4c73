// Two change runs at once, as when the daily timer fires at the log-on that
// also starts the autostart entry: the built program, twice at a time, round
// after round, on GNOME through GSettings' keyfile back end. The runs take
// turns, so no run's work is lost, a new day gets one picture, and the
// desktop never names a picture that one of them has removed.
#include "platform/profile.h"
#include "program_sandbox.h"
#include "support/percent_decode.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using platform::posix::ChildProcess;
using platform::posix::RunProcess;
using testing_support::ErrorsOf;
using testing_support::ProgramSandbox;
using testing_support::ScopedEnv;

namespace {

constexpr int kPictures = 3;
constexpr int kRounds = 10;

// The file a file:// URI as gsettings prints it ('file:///a%20b.bmp') names.
std::string PathOfUri(std::string uri)
{
    while (!uri.empty() && (uri.back() == '\n' || uri.back() == '\''))
        uri.pop_back();
    const std::string prefix = "'file://";
    if (uri.compare(0, prefix.size(), prefix) != 0)
        return uri;
    return testing_support::PercentDecode(uri.substr(prefix.size()));
}

struct RaceCase {
    const char* name;
    const char* frequency; // "Czestotliwosc"
    int applied;           // pictures the two runs apply, each moving the list on by one
};

class Race : public testing::TestWithParam<RaceCase> {
protected:
    Race()
    {
        // The real gsettings, each picture it is told logged on the way.
        program.sandbox.Write("bin/gsettings",
                              "#!/bin/sh\n"
                              "[ \"$1 $3\" != \"set picture-uri\" ] || echo \"$4\" >>\"$0.log\"\n"
                              "exec /usr/bin/gsettings \"$@\"\n");
        std::filesystem::permissions(program.sandbox / "bin/gsettings", std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    }

    // The pictures the desktop was told so far.
    int Applied() const
    {
        std::ifstream log(program.sandbox / "bin/gsettings.log");
        return static_cast<int>(std::count(std::istreambuf_iterator<char>(log), {}, '\n'));
    }

    ProgramSandbox program{ProgramSandbox::kNoDisplay};
    ScopedEnv desktop{"XDG_CURRENT_DESKTOP", "GNOME"};
    ScopedEnv gsettingsBackend{"GSETTINGS_BACKEND", "keyfile"};
    ScopedEnv path{"PATH", (program.sandbox / "bin") + ":" + std::getenv("PATH")};
};

// Each round starts on a new day: in each-new-day mode exactly one of the
// two applies a picture, in each-start mode both do, one after the other.
TEST_P(Race, RunsTakeTurns)
{
    std::string settings = "[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=" + std::string(GetParam().frequency)
                           + "\nNrOstTapety=0\n[Tapety]\n";
    for (int i = 0; i < kPictures; ++i) {
        const std::string picture = program.sandbox.Write("pics/" + std::to_string(i) + ".bmp", "BM");
        settings += std::to_string(i) + "=1" + picture + "\n";
    }
    program.WriteSettings(settings);
    const int today = testing_support::TodaysDay();
    const std::string otherDay = std::to_string(today <= 15 ? today + 10 : today - 10);

    int lost = 0;
    int wrongCount = 0;
    int missing = 0;
    int position = 0;
    for (int round = 1; round <= kRounds; ++round) {
        ASSERT_TRUE(platform::WriteIniString("MainForm", "KiedyOstatnio", otherDay, program.SettingsPath()));
        const int appliedBefore = Applied();
        ChildProcess first = program.Start({"/zmien"});
        ChildProcess second = program.Start({"/zmien"});
        for (ChildProcess* run : {&first, &second}) {
            int status = 0;
            ASSERT_TRUE(run->Wait(std::chrono::seconds(30), status)) << "a change run did not end";
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ErrorsOf(*run);
        }
        const int moved = std::stoi(program.Setting("MainForm", "NrOstTapety").value_or("-1"));
        lost += moved != (position + GetParam().applied) % kPictures;
        position = moved;
        wrongCount += Applied() - appliedBefore != GetParam().applied;
        const auto uri = RunProcess({"gsettings", "get", "org.gnome.desktop.background", "picture-uri"});
        missing += !std::filesystem::exists(PathOfUri(uri.output));
    }
    EXPECT_EQ(lost, 0) << "rounds whose runs did not move the list on by " << GetParam().applied;
    EXPECT_EQ(wrongCount, 0) << "rounds that did not apply " << GetParam().applied << " pictures";
    EXPECT_EQ(missing, 0) << "rounds after which the desktop named a picture that is gone";
}

INSTANTIATE_TEST_SUITE_P(ChangeRun, Race, testing::Values(
    RaceCase{"EachStartBothApply", "0", 2},
    RaceCase{"EachNewDayOnlyOneApplies", "1", 1}
), testing_support::RowName());

} // namespace
