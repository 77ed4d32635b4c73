// A bare X11 session (i3, openbox, fluxbox...) keeps its wallpaper on the X
// server's root window, which goes with the server at log-out. The built
// program's change run at two log-ons on one day, in the each-new-day mode,
// each on an X server of its own, its screen read back: the first log-on
// shows the day's picture, the second applies none and shows the last one
// again.
#include "program_sandbox.h"
#include "support/desktop_session.h"
#include "support/session.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>

using platform::posix::ChildProcess;
using testing_support::ErrorsOf;
using testing_support::NearColour;
using testing_support::ProgramSandbox;
using testing_support::ScopedEnv;
using testing_support::TwoColourBitmap;
using testing_support::VirtualDisplay;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr std::uint32_t kLeft = 0xe03030;
constexpr std::uint32_t kRight = 0x3060f0;

// The colour at x, y of the screen's pixels, as 0xRRGGBB.
std::uint32_t PixelAt(const std::string& rgb, int x, int y)
{
    const std::size_t at = static_cast<std::size_t>(y * kWidth + x) * 3;
    if (rgb.size() < at + 3)
        return 0xFFFFFFFF;
    std::uint32_t colour = 0;
    for (std::size_t c = 0; c < 3; ++c)
        colour = colour << 8 | static_cast<unsigned char>(rgb[at + c]);
    return colour;
}

// The picture, stretched over the screen: its left half on the left.
bool ShowsThePicture(const VirtualDisplay& display)
{
    const auto screen = display.RootWindowRgb();
    return screen.Succeeded() && NearColour(PixelAt(screen.output, kWidth / 4, kHeight / 2), kLeft)
           && NearColour(PixelAt(screen.output, kWidth * 3 / 4, kHeight / 2), kRight);
}

void ChangeRun(const ProgramSandbox& program)
{
    ChildProcess run = program.Start({"/zmien"});
    ASSERT_TRUE(run) << "cannot start " << program.Program();
    int status = 0;
    ASSERT_TRUE(run.Wait(std::chrono::seconds(30), status)) << "the change run did not end by itself";
    const std::string errors = ErrorsOf(run);
    ASSERT_TRUE(WIFEXITED(status)) << errors;
    EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
    EXPECT_EQ(errors.find("morvelant:"), std::string::npos) << errors;
}

TEST(LogOn, BareX11SecondLogOnTheSameDayShowsTheLastPictureAgain)
{
    std::optional<VirtualDisplay> display(std::in_place, kWidth, kHeight);
    ProgramSandbox program(display->name());
    const std::string picture = program.sandbox.Write("pics/a.bmp", TwoColourBitmap(kWidth, kHeight, kLeft, kRight));
    const int today = testing_support::TodaysDay();
    program.WriteSettings("[MainForm]\nStatus=1\nCzestotliwosc=1\nKiedyOstatnio="
                          + std::to_string(today <= 15 ? today + 10 : today - 10) + "\n[Tapety]\n0=1" + picture + "\n");
    ChangeRun(program);
    ASSERT_TRUE(ShowsThePicture(*display)) << "the first log-on of the day showed no picture";

    // Log-out, and a new session's X server.
    display.emplace(kWidth, kHeight);
    const ScopedEnv secondSession("DISPLAY", display->name());
    ASSERT_FALSE(ShowsThePicture(*display));
    ChangeRun(program);
    EXPECT_TRUE(ShowsThePicture(*display)) << "the second log-on left the desktop without its picture";
    EXPECT_EQ(program.Setting("MainForm", "KiedyOstatnio"), std::to_string(today));
}

} // namespace
