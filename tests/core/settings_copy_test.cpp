// Saving when the folder of the settings file denies writing, as for a
// program installed system-wide: the settings go to a per-user copy.
#include "core/error.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/wallpaper_list.h"
#include "support/row_names.h"
#include "support/sandbox.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace core;
using testing_support::ReadFile;
using testing_support::Sandbox;
using testing_support::ScopedEnv;
using testing_support::kNobody;
using testing_support::kNogroup;

namespace fs = std::filesystem;

namespace {

struct CopyCase {
    const char* name;
    const char* copyBefore; // null: no per-user copy yet
    bool configWritable;    // whether the user may write the per-user folder
    const char* copyAfter;  // {a} is the saved entry; null: no copy
    const char* reported;   // what the save and a load after it report; {copy} is the copy's path
};

class SettingsCopy : public testing::TestWithParam<CopyCase> {
protected:
    SettingsCopy() : config_("XDG_CONFIG_HOME", sandbox / "config") {}

    std::string Beside() const { return sandbox / "app/morvelant.ini"; }
    std::string Copy() const { return sandbox / "config/morvelant/morvelant.ini"; }

    std::string Filled(std::string text) const
    {
        for (const auto& [placeholder, value] : {std::pair<std::string, std::string>{"{a}", entry},
                                                 std::pair<std::string, std::string>{"{copy}", Copy()}}) {
            for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder))
                text.replace(at, placeholder.size(), value);
        }
        return text;
    }

    // Runs `body` in a child process that may not write to the folder "app"
    // (nor "config" unless `configWritable`); what it returns comes back.
    std::string RunDenied(const std::function<std::string()>& body, bool configWritable)
    {
        std::vector<fs::path> denied{sandbox.path() / "app"};
        if (!configWritable)
            denied.push_back(sandbox.path() / "config");
        testing_support::DenyWriting(sandbox, denied);
        const bool root = testing_support::RunsAsRoot();
        int channel[2];
        if (pipe(channel) != 0)
            return "no pipe";
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            if (root && (setgroups(0, nullptr) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0))
                _exit(2);
            const std::string report = body();
            const bool sent = write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
            _exit(sent ? 0 : 3);
        }
        close(channel[1]);
        std::string report;
        char buffer[4096];
        for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<std::size_t>(got));
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        return report;
    }

    Sandbox sandbox;
    std::string entry = "1" + sandbox.Write("pics/a.jpg", "picture");

private:
    ScopedEnv config_;
};

TEST_P(SettingsCopy, SaveGoesWhereTheUserMayWrite)
{
    const std::string shipped = "[MainForm]\nNrOstTapety=3\n; shipped\n[Tapety]\n0=0/usr/share/a.jpg\n";
    sandbox.Write("app/morvelant.ini", shipped);
    fs::create_directories(sandbox / "config");
    if (GetParam().copyBefore)
        sandbox.Write("config/morvelant/morvelant.ini", GetParam().copyBefore);
    SetSettingsFilePath(Beside());

    const std::string report = RunDenied(
        [this] {
            WallpaperList.Reset();
            WallpaperList.Append(entry);
            try {
                SaveSettings(200, true, true);
            } catch (const Error& error) {
                return std::string(error.what());
            }
            CloseSettings();
            std::string loaded = "loaded";
            OpenSettings();
            LoadWallpaperList([&](const std::string& name) { loaded += " " + name; });
            return loaded;
        },
        GetParam().configWritable);

    EXPECT_EQ(report, Filled(GetParam().reported));
    EXPECT_EQ(ReadFile(Beside()), shipped);
    if (GetParam().copyAfter)
        EXPECT_EQ(ReadFile(Copy()), Filled(GetParam().copyAfter));
    else
        EXPECT_FALSE(fs::exists(Copy()));
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsCopy, testing::Values(
    // The copy starts as the file beside the program: what the save does not
    // write is kept.
    CopyCase{"FirstSaveCopiesTheFileBeside", nullptr, true,
             "[MainForm]\nNrOstTapety=3\n; shipped\nStatus=1\nPrzezroczystosc=200\nKolejnosc=1\nCzestotliwosc=1\n"
             "[Tapety]\n0={a}\n",
             "loaded a.jpg"},
    CopyCase{"CopyThereIsReadAndWritten", "[MainForm]\nKiedyOstatnio=9\n", true,
             "[MainForm]\nKiedyOstatnio=9\nStatus=1\nPrzezroczystosc=200\nKolejnosc=1\nCzestotliwosc=1\n"
             "[Tapety]\n0={a}\n",
             "loaded a.jpg"},
    CopyCase{"CopyCannotBeMade", nullptr, false, nullptr, "Unable to write to {copy}"}
), testing_support::RowName());

} // namespace
