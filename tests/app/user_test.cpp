// A user at the window: on an X server of the test's own, the built program is
// worked with the mouse and keys as a person would - a picture in the file
// browser, the add button, the new list row, an alignment, then "Zamknij i
// zapisz" - each click's effect awaited on the screen before the next.
#include "core/jpeg_fixtures.h"
#include "program_sandbox.h"
#include "support/session.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using platform::posix::ChildProcess;
using platform::posix::RunProcess;
using testing_support::ErrorsOf;
using testing_support::ProgramSandbox;
using testing_support::ReadFile;
using testing_support::VirtualDisplay;

namespace {

constexpr std::chrono::seconds kLimit(20);

// Runs one of the X tools and gives what it printed.
std::string Tool(const std::vector<std::string>& argv)
{
    const auto result = RunProcess(argv, std::chrono::seconds(10));
    if (!result.Succeeded())
        throw std::runtime_error(result.Describe(argv.front()));
    return result.output;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A rectangle in the window's client area.
struct Area {
    int x, y, width, height;
};

// The window on the screen, reached only through the X server: the pointer
// and keys through XTEST, the pixels through a screen grab.
class Window {
public:
    Window(int x, int y) : x_(x), y_(y) {}

    std::string Grab(const Area& area) const
    {
        std::ostringstream geometry;
        geometry << area.width << 'x' << area.height << '+' << x_ + area.x << '+' << y_ + area.y;
        return Tool({"import", "-silent", "-window", "root", "-crop", geometry.str(), "-depth", "8", "rgb:-"});
    }

    // The pointer then leaves the window, so that no tooltip comes up over
    // what the test watches, nor under the next click.
    void Click(int x, int y) const
    {
        Tool({"xdotool", "mousemove", std::to_string(x_ + x), std::to_string(y_ + y), "click", "1",
              "mousemove", "0", "0"});
    }

    // Clicks and waits until `changes` looks different.
    void ClickAndWatch(int x, int y, const Area& changes, const char* effect) const
    {
        const std::string before = Grab(changes);
        Click(x, y);
        if (!WaitUntil([&] { return Grab(changes) != before; }))
            throw std::runtime_error(std::string("no sign on the screen that ") + effect);
    }

private:
    int x_;
    int y_;
};

// The program's windows that are on the screen.
std::vector<std::string> VisibleWindows(pid_t program)
{
    const auto found = RunProcess({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program)});
    std::vector<std::string> windows;
    std::istringstream lines(found.output);
    for (std::string line; std::getline(lines, line);)
        windows.push_back(line);
    return windows;
}

// Distinct pixels in a grab: text drawn on a plain background gives several.
std::size_t Colours(const std::string& rgb)
{
    std::set<std::string> colours;
    for (std::size_t at = 0; at + 3 <= rgb.size(); at += 3)
        colours.insert(rgb.substr(at, 3));
    return colours.size();
}

// "KEY=value" lines, as xdotool --shell prints them.
int ShellValue(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, key.size() + 1, key + "=") == 0)
            return std::stoi(line.substr(key.size() + 1));
    }
    throw std::runtime_error("xdotool gave no " + key);
}

// Where the controls are in the client area. The file browser and the list
// start 1 pixel inside their frames; files are 13 pixels a row.
constexpr int kFileRowHeight = 13;
constexpr Area kFileRow1{258, 233 + kFileRowHeight, 130, 11};
constexpr Area kListRow0{418, 235, 130, 9};
constexpr Area kAlignmentText{418, 208, 70, 14};
constexpr int kAddButtonX = 378 + 12, kAddButtonY = 200 + 12;
constexpr int kAlignmentX = 416 + 44, kAlignmentY = 206 + 9;
constexpr int kCloseAndSaveX = 496 + 48, kCloseAndSaveY = 147 + 12;

TEST(User, AddsAPictureSetsItsAlignmentAndSavesOnClosing)
{
    const VirtualDisplay display(1024, 768);
    ProgramSandbox program(display.name());
    const std::string pictures = program.sandbox / "pics";
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        program.sandbox.Write(std::string("pics/") + name, testing_support::MakeJpeg(64, 48));
    program.sandbox.Write("pics/notes.txt", "not a picture");
    program.WriteSettings("[MainForm]\nStatus=1\nKatalog=" + pictures + "\n");

    ChildProcess run = program.Start({});
    ASSERT_TRUE(run) << "cannot start " << program.Program();
    int status = 0;
    std::string window;
    ASSERT_TRUE(WaitUntil([&] {
        const auto found = RunProcess({"xdotool", "search", "--onlyvisible", "--name", "^Morvelant 1\\.0"});
        window = found.output.substr(0, found.output.find('\n'));
        return !window.empty() || run.Wait(std::chrono::milliseconds(0), status);
    })) << "no window appeared";
    ASSERT_FALSE(window.empty()) << "the program ended: " << ErrorsOf(run);

    // Without a window manager the window stands where the program put it.
    const std::string geometry = Tool({"xdotool", "getwindowgeometry", "--shell", window});
    EXPECT_EQ(ShellValue(geometry, "X"), 251);
    EXPECT_EQ(ShellValue(geometry, "Y"), 209);
    EXPECT_EQ(ShellValue(geometry, "WIDTH"), 598);
    EXPECT_EQ(ShellValue(geometry, "HEIGHT"), 408);
    const Window mainWindow(ShellValue(geometry, "X"), ShellValue(geometry, "Y"));
    ASSERT_TRUE(WaitUntil([&] { return Colours(mainWindow.Grab(kFileRow1)) > 1; }))
        << "the file browser never showed the pictures' folder";

    // The second file, b.jpg, then the add button: a row appears in the list.
    mainWindow.ClickAndWatch(kFileRow1.x + 30, kFileRow1.y + 5, kFileRow1, "the file was selected");
    mainWindow.ClickAndWatch(kAddButtonX, kAddButtonY, kListRow0, "a list row was added");
    mainWindow.ClickAndWatch(kListRow0.x + 30, kListRow0.y + 4, kListRow0, "the list row was selected");

    // The alignment selector's list drops down as a window of its own; the
    // keys pick its third item and close it.
    const std::string alignmentBefore = mainWindow.Grab(kAlignmentText);
    mainWindow.Click(kAlignmentX, kAlignmentY);
    ASSERT_TRUE(WaitUntil([&] { return VisibleWindows(run.pid()).size() == 2; })) << "the alignments did not drop down";
    Tool({"xdotool", "key", "Down", "Down", "Return"});
    ASSERT_TRUE(WaitUntil([&] {
        return VisibleWindows(run.pid()) == std::vector<std::string>{window}
            && mainWindow.Grab(kAlignmentText) != alignmentBefore;
    })) << "the alignment picked did not show";

    mainWindow.Click(kCloseAndSaveX, kCloseAndSaveY);
    ASSERT_TRUE(run.Wait(kLimit, status)) << "the program did not end after \"Zamknij i zapisz\"";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ErrorsOf(run);

    EXPECT_EQ(program.Setting("MainForm", "Status"), "1");
    EXPECT_EQ(program.Setting("MainForm", "Katalog"), pictures);
    EXPECT_EQ(program.Setting("Tapety", "0"), "2" + pictures + "/b.jpg");
    EXPECT_EQ(program.Setting("Tapety", "1"), std::nullopt);

    // The autostart entry runs this copy of the program with the switch.
    const std::string entry = ReadFile(program.AutostartEntryPath());
    EXPECT_NE(entry.find("\nExec=" + program.Program() + " /zmien\n"), std::string::npos) << entry;
}

} // namespace
