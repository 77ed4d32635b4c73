// A user at the window: on an X server of the test's own, the built program is
// worked with the mouse and keys as a person would - a picture in the file
// browser, the add button, the new list row, an alignment, then "Zamknij i
// zapisz" - each click's effect awaited on the screen before the next. Also
// the keys that stand for the tool buttons, the bitmap made for the screen's
// depth, and the windows' places on screens too small for them.
#include "core/jpeg_fixtures.h"
#include "platform/program_lock.h"
#include "program_sandbox.h"
#include "support/row_names.h"
#include "support/session.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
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
using testing_support::ScopedEnv;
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
        Tool({"xdotool", "mousemove", std::to_string(x_ + x), std::to_string(y_ + y), "click", "1", "mousemove", "0",
              "0"});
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

// The first visible window of the program whose title matches `title`; empty
// when the program ended first.
std::string WaitForWindow(ChildProcess& run, const char* title)
{
    std::string window;
    int status = 0;
    WaitUntil([&] {
        const auto found = RunProcess(
            {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(run.pid()), "--name", title});
        window = found.output.substr(0, found.output.find('\n'));
        return !window.empty() || run.Wait(std::chrono::milliseconds(0), status);
    });
    return window;
}

// Keys typed on the X server's keyboard, to the window given the input focus.
void Type(const std::string& window, const std::vector<std::string>& keys)
{
    std::vector<std::string> argv{"xdotool", "windowfocus", "--sync", window, "key"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    Tool(argv);
}

// Where the controls are in the client area. The file browser and the list
// start 1 pixel inside their frames; files are 13 pixels a row.
constexpr int kFileRowHeight = 13;
constexpr Area kFileRow0{258, 233, 130, 11};
constexpr Area kFileRow1{258, 233 + kFileRowHeight, 130, 11};
constexpr Area kListRow0{418, 235, 130, 9};
constexpr Area kAlignmentText{418, 208, 70, 14};
constexpr int kAddButtonX = 378 + 12, kAddButtonY = 200 + 12;
constexpr int kAlignmentX = 416 + 44, kAlignmentY = 206 + 9;
constexpr int kCloseAndSaveX = 496 + 48, kCloseAndSaveY = 147 + 12;
constexpr int kCloseX = 496 + 48, kCloseY = 80 + 12;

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
    const std::string window = WaitForWindow(run, "^Morvelant 1\\.0");
    ASSERT_FALSE(window.empty()) << "no window appeared, or the program ended: " << ErrorsOf(run);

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

namespace {

// A program started on `display` with three pictures in its folder.
struct ProgramWithPictures {
    explicit ProgramWithPictures(const VirtualDisplay& display) : program(display.name())
    {
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            program.sandbox.Write(std::string("pics/") + name, testing_support::MakeJpeg(64, 48));
        program.WriteSettings("[MainForm]\nStatus=1\nKatalog=" + pictures() + "\n");
        run = program.Start({});
    }
    std::string pictures() const { return program.sandbox / "pics"; }

    // The main window, once the file browser shows the pictures.
    Window Open()
    {
        window = WaitForWindow(run, "^Morvelant 1\\.0");
        if (window.empty())
            throw std::runtime_error("the program ended: " + ErrorsOf(run));
        const std::string geometry = Tool({"xdotool", "getwindowgeometry", "--shell", window});
        const Window shown(ShellValue(geometry, "X"), ShellValue(geometry, "Y"));
        if (!WaitUntil([&] { return Colours(shown.Grab(kFileRow1)) > 1; }))
            throw std::runtime_error("the file browser never showed the pictures' folder");
        return shown;
    }

    void Close(const Window& shown)
    {
        shown.Click(kCloseX, kCloseY);
        int status = 0;
        EXPECT_TRUE(run.Wait(kLimit, status)) << "the program did not end after \"Zamknij\"";
    }

    ProgramSandbox program;
    ChildProcess run;
    std::string window;
};

TEST(User, InsertCtrlSAndDeleteWorkTheToolButtons)
{
    const VirtualDisplay display(1024, 768);
    ProgramWithPictures user(display);
    const Window shown = user.Open();

    shown.ClickAndWatch(kFileRow1.x + 30, kFileRow1.y + 5, kFileRow1, "the file was selected");
    const std::string emptyList = shown.Grab(kListRow0);
    Type(user.window, {"Insert"});
    ASSERT_TRUE(WaitUntil([&] { return shown.Grab(kListRow0) != emptyList; })) << "Insert added no row";

    shown.ClickAndWatch(kListRow0.x + 30, kListRow0.y + 4, kListRow0, "the list row was selected");
    Type(user.window, {"ctrl+s"});
    ASSERT_TRUE(WaitUntil([&] { return user.program.Setting("Tapety", "0") == "0" + user.pictures() + "/b.jpg"; }))
        << "Ctrl+S saved nothing";

    Type(user.window, {"Delete"});
    ASSERT_TRUE(WaitUntil([&] { return shown.Grab(kListRow0) == emptyList; })) << "Delete removed no row";
    Type(user.window, {"ctrl+s"});
    ASSERT_TRUE(WaitUntil([&] { return user.program.Setting("Tapety", "0") == std::nullopt; }))
        << "the removal was not saved";
    user.Close(shown);
}

// A save while a change run (the daily timer's, say) holds the lock: the
// change run is held inside it by strace, which delays its return from
// flock until strace is killed; the window runs under strace too, whose
// trace shows its save asking for the lock in vain meanwhile. The save waits,
// then writes the window's list and settings, and the change run's position
// and day stay as it wrote them.
TEST(User, SaveWaitsForAChangeRunThatHoldsTheLock)
{
    if (!testing_support::StraceCanTrace())
        GTEST_SKIP() << "strace cannot trace here";
    const VirtualDisplay display(1024, 768);
    ProgramSandbox program(display.name());
    const std::string pictures = program.sandbox / "pics";
    for (const char* name : {"a.jpg", "b.jpg"})
        program.sandbox.Write(std::string("pics/") + name, testing_support::MakeJpeg(64, 48));
    program.WriteSettings("[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\nNrOstTapety=0\nKatalog=" + pictures
                          + "\n[Tapety]\n0=0" + pictures + "/a.jpg\n1=0" + pictures + "/b.jpg\n");

    const std::string windowTrace = program.sandbox / "window.trace";
    ChildProcess run = ChildProcess::Start(
        testing_support::Traced(windowTrace, {"--seccomp-bpf", "-e", "trace=flock"}, {program.Program()}));
    ASSERT_TRUE(run) << "cannot start strace";
    std::string window;
    ASSERT_TRUE(WaitUntil([&] {
        window = RunProcess({"xdotool", "search", "--onlyvisible", "--name", "^Morvelant 1\\.0"}).output;
        window = window.substr(0, window.find('\n'));
        return !window.empty();
    })) << "no window appeared";
    const std::string geometry = Tool({"xdotool", "getwindowgeometry", "--shell", window});
    const Window shown(ShellValue(geometry, "X"), ShellValue(geometry, "Y"));
    ASSERT_TRUE(WaitUntil([&] { return Colours(shown.Grab(kFileRow1)) > 1; })) << "the file browser showed nothing";
    shown.ClickAndWatch(kFileRow1.x + 30, kFileRow1.y + 5, kFileRow1, "the file was selected");
    const Area list{kListRow0.x, kListRow0.y, kListRow0.width, 60};
    const std::string twoRows = shown.Grab(list);
    Type(window, {"Insert"});
    ASSERT_TRUE(WaitUntil([&] { return shown.Grab(list) != twoRows; })) << "Insert added no row";
    // Ctrl+S saves while a list entry is selected.
    shown.ClickAndWatch(kListRow0.x + 30, kListRow0.y + 4, kListRow0, "the list row was selected");

    // Without a display: the change run of a timer.
    ChildProcess changeRun = ChildProcess::Start(testing_support::Traced(
        program.sandbox / "run.trace", {"-e", "trace=flock", "-e", "inject=flock:delay_exit=60000000"},
        {"env", "-u", "DISPLAY", program.Program(), "/zmien"}));
    ASSERT_TRUE(WaitUntil([] {
        int error = 0;
        return !platform::TakeProgramLock(std::chrono::milliseconds(0), error) && error == 0;
    })) << "the change run never held the lock";

    Type(window, {"ctrl+s"});
    ASSERT_TRUE(WaitUntil([&] {
        return ReadFile(windowTrace).find("/morvelant/lock>, LOCK_EX|LOCK_NB) = -1 EAGAIN") != std::string::npos;
    })) << "the save did not wait for the lock:\n"
        << ReadFile(windowTrace) << ReadFile(program.sandbox / "run.trace");
    EXPECT_EQ(program.Setting("Tapety", "2"), std::nullopt) << "the save wrote while the change run held the lock";

    // strace ends, and the change run goes on without it.
    kill(changeRun.pid(), SIGKILL);
    ASSERT_TRUE(WaitUntil([&] { return program.Setting("Tapety", "2") == "0" + pictures + "/b.jpg"; }))
        << "the save never wrote";
    EXPECT_EQ(program.Setting("Tapety", "0"), "0" + pictures + "/a.jpg");
    EXPECT_EQ(program.Setting("Tapety", "1"), "0" + pictures + "/b.jpg");
    EXPECT_EQ(program.Setting("MainForm", "NrOstTapety"), "1");
    EXPECT_EQ(program.Setting("MainForm", "KiedyOstatnio"), std::to_string(testing_support::TodaysDay()));
}

struct DepthCase {
    const char* name;
    int depth;
    int bitsPerPixel;
};

class UserAtDepth : public testing::TestWithParam<DepthCase> {};

// The bits per pixel field of a BMP file, once one has been written whole.
int BitmapBitsPerPixel(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string header(54, '\0');
    if (!file.read(header.data(), 54))
        return 0;
    return static_cast<unsigned char>(header[28]) | static_cast<unsigned char>(header[29]) << 8;
}

TEST_P(UserAtDepth, EnterOnAPictureSetsItInTheScreensBitsPerPixel)
{
    const VirtualDisplay display(1024, 768, GetParam().depth);
    ProgramWithPictures user(display);
    const Window shown = user.Open();
    shown.ClickAndWatch(kFileRow0.x + 30, kFileRow0.y + 5, kFileRow0, "the file was selected");
    Type(user.window, {"Return"});
    ASSERT_TRUE(WaitUntil([&] { return BitmapBitsPerPixel(user.program.BitmapPath()) != 0; }))
        << "Enter set no wallpaper: " << ErrorsOf(user.run);
    EXPECT_EQ(BitmapBitsPerPixel(user.program.BitmapPath()), GetParam().bitsPerPixel);
    user.Close(shown);
}

INSTANTIATE_TEST_SUITE_P(User, UserAtDepth, testing::Values(
    DepthCase{"Depth24StoresThirtyTwoBits", 24, 32},
    DepthCase{"Depth16", 16, 16}
), testing_support::RowName());

struct ScreenCase {
    const char* name;
    int width, height;
    const char* scale;  // QT_SCALE_FACTOR
    int x, y;           // the main window, in screen pixels
    int aboutX, aboutY; // the about dialog
};

class UserOnSmallScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(UserOnSmallScreen, WindowsOpenWhollyOnTheScreen)
{
    const VirtualDisplay display(GetParam().width, GetParam().height);
    const ScopedEnv scale("QT_SCALE_FACTOR", GetParam().scale);
    ProgramWithPictures user(display);
    user.window = WaitForWindow(user.run, "^Morvelant 1\\.0");
    ASSERT_FALSE(user.window.empty()) << "the program ended: " << ErrorsOf(user.run);
    const std::string geometry = Tool({"xdotool", "getwindowgeometry", "--shell", user.window});
    EXPECT_EQ(ShellValue(geometry, "X"), GetParam().x);
    EXPECT_EQ(ShellValue(geometry, "Y"), GetParam().y);

    // The about button may lie off a screen smaller than the window: its key.
    Type(user.window, {"alt+o"});
    const std::string about = WaitForWindow(user.run, "^O programie$");
    ASSERT_FALSE(about.empty()) << "the about dialog did not open";
    const std::string aboutGeometry = Tool({"xdotool", "getwindowgeometry", "--shell", about});
    EXPECT_EQ(ShellValue(aboutGeometry, "X"), GetParam().aboutX);
    EXPECT_EQ(ShellValue(aboutGeometry, "Y"), GetParam().aboutY);
}

INSTANTIATE_TEST_SUITE_P(User, UserOnSmallScreen, testing::Values(
    ScreenCase{"Narrow640x480", 640, 480, "1", 42, 72, 184, 326},
    ScreenCase{"Tiny500x300", 500, 300, "1", 0, 0, 79, 146},
    ScreenCase{"Doubled1280x800", 1280, 800, "2", 84, 0, 368, 492}
), testing_support::RowName());

} // namespace
