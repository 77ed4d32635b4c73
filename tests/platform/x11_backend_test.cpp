// The bare X11 back end on X servers of the test's own, with neither feh nor
// hsetroot on PATH: the root window's pixels read back with ImageMagick's
// import, its properties with xprop, and the server's pixmaps counted through
// X-Resource. feh itself, started by its full path, shows what the same
// picture should look like.
#include "bitmap_fixtures.h"
#include "posix/process.h"
#include "posix/wallpaper/desktops/backend.h"
#include "support/row_names.h"
#include "support/sandbox.h"
#include "support/session.h"

#include <gtest/gtest.h>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace platform::posix;
using namespace testing_support;

namespace {

// What the test's own tools are run as, whatever PATH holds.
constexpr const char* kXprop = "/usr/bin/xprop";
constexpr const char* kXrandr = "/usr/bin/xrandr";
constexpr const char* kFeh = "/usr/bin/feh";

// Throws where a test would assert, because GoogleTest's ASSERT macros cannot be used in
// constructors or in functions that return a value. GoogleTest reports the exception as a failure
// of the test.
std::string Tool(const std::vector<std::string>& argv)
{
    const ProcessResult result = RunProcess(argv, std::chrono::seconds(20));
    if (!result.Succeeded())
        throw std::runtime_error(result.Describe(argv.front()) + " " + result.errors);
    return result.output;
}

struct ServerGeometry {
    int width = 64;
    int height = 48;
    int depth = 24;
    // The width of the left one of two monitors side by side; 0 for one.
    int leftMonitor = 0;
};

// An X server of the test's own, on which the back end runs with an empty
// PATH.
class X11Screen : public testing::Test {
protected:
    // The body runs once all members are set up, so the server is up and DISPLAY names it when
    // xrandr is called. PATH is already replaced by then, hence the tools' full paths.
    explicit X11Screen(ServerGeometry geometry = {}, std::size_t addressSpaceBytes = 0)
        : geometry_(geometry), display(geometry.width, geometry.height, geometry.depth, addressSpaceBytes)
    {
        std::filesystem::create_directories(sandbox / "runtime");
        std::filesystem::create_directories(sandbox / "home");
        // Stays empty, which is what hides feh and hsetroot from the back end.
        std::filesystem::create_directories(sandbox / "bin");
        if (geometry.leftMonitor > 0) {
            // Writes a monitor as xrandr wants it, width/mm x height/mm + x + y, with 1 mm as a
            // filler. For kTwoMonitors that gives 60/1x48/1+0+0 and 68/1x48/1+60+0.
            const auto monitor = [&](int x, int width) {
                return std::to_string(width) + "/1x" + std::to_string(geometry.height) + "/1+" + std::to_string(x)
                       + "+0";
            };
            // Xvfb has one output, "screen", which goes to the left monitor. The right one is made
            // with "none", that is without an output.
            Tool({kXrandr, "--setmonitor", "left", monitor(0, geometry.leftMonitor), "screen"});
            Tool({kXrandr, "--setmonitor", "right",
                  monitor(geometry.leftMonitor, geometry.width - geometry.leftMonitor), "none"});
        }
    }

    ApplyResult Apply(const std::string& path, WallpaperLayout layout) const
    {
        // A new back end for each call, so no object carries anything from one change to the next.
        // What an earlier change left has to be found on the server.
        return MakeX11Backend()->Apply(path, layout);
    }

    Picture Screen() const
    {
        const ProcessResult grab = display.RootWindowRgb();
        if (!grab.Succeeded())
            throw std::runtime_error(grab.Describe("import") + " " + grab.errors);
        const std::string& rgb = grab.output;
        // Three bytes make a pixel, row by row from the top: 64 x 48 pixels arrive as 9216 bytes
        // and give 3072 colours.
        Picture screen{geometry_.width, geometry_.height, std::vector<Colour>(rgb.size() / 3)};
        // The casts are needed because char may be signed, and the braces refuse a narrowing
        // conversion.
        for (std::size_t i = 0; i < screen.pixels.size(); ++i)
            screen.pixels[i] = {static_cast<unsigned char>(rgb[3 * i]), static_cast<unsigned char>(rgb[3 * i + 1]),
                                static_cast<unsigned char>(rgb[3 * i + 2])};
        return screen;
    }

    // The pixmap a property of the root window names; 0 without one.
    unsigned long RootProperty(const char* name) const
    {
        // The display is named outright and not taken from DISPLAY, so the NoXServer row, which
        // changes that variable, still asks the test's own server.
        const ProcessResult result = RunProcess({kXprop, "-display", display.name(), "-root", name});
        const auto at = result.output.find("pixmap id # ");
        // Twelve is the length of "pixmap id # ". The number after it is hexadecimal, and base 16
        // accepts its 0x. No real pixmap has the id 0.
        return at == std::string::npos ? 0 : std::stoul(result.output.substr(at + 12), nullptr, 16);
    }

    // Every pixmap the X server holds for its clients, those kept after their
    // client ended included.
    int ServerPixmaps() const
    {
        // A connection of its own, by the display's name as in RootProperty. It creates no pixmap,
        // so it does not add to the count, and it is closed on a throw as well.
        const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(
            xcb_connect(display.name().c_str(), nullptr), xcb_disconnect);
        // xcb hands out replies allocated with malloc, so they are released with free and not
        // delete.
        const auto reply = [](auto* pointer) {
            return std::unique_ptr<std::remove_pointer_t<decltype(pointer)>, decltype(&std::free)>(pointer, std::free);
        };
        // X-Resource names the types of resources by atoms, so the count is found by comparing
        // with the atom PIXMAP, whose name is 6 characters long.
        const auto atom = reply(xcb_intern_atom_reply(c.get(), xcb_intern_atom(c.get(), 0, 6, "PIXMAP"), nullptr));
        const auto clients = reply(xcb_res_query_clients_reply(c.get(), xcb_res_query_clients(c.get()), nullptr));
        if (!atom || !clients)
            throw std::runtime_error("X-Resource cannot be asked");
        int pixmaps = 0;
        for (auto client = xcb_res_query_clients_clients_iterator(clients.get()); client.rem;
             xcb_res_client_next(&client)) {
            // The base of a client's range of ids is enough to name that client in the request.
            const auto resources = reply(xcb_res_query_client_resources_reply(
                c.get(), xcb_res_query_client_resources(c.get(), client.data->resource_base), nullptr));
            // A client that has left since the list was taken gives an error and no reply, and it
            // holds nothing to count.
            if (!resources)
                continue;
            for (auto type = xcb_res_query_client_resources_types_iterator(resources.get()); type.rem;
                 xcb_res_type_next(&type)) {
                if (type.data->resource_type == atom->atom)
                    pixmaps += static_cast<int>(type.data->count);
            }
        }
        return pixmaps;
    }

    // feh's own result for the same picture, by the option for `layout`.
    Picture FehScreen(const std::string& path, WallpaperLayout layout) const
    {
        const char* option = layout == WallpaperLayout::Centred     ? "--bg-center"
                             : layout == WallpaperLayout::Stretched ? "--bg-scale"
                                                                    : "--bg-tile";
        // The option --no-fehbg keeps feh from writing its script for restoring the background
        // into the home directory. feh finds the server through DISPLAY.
        Tool({kFeh, "--no-fehbg", option, path});
        return Screen();
    }

    // The order of the members matters: the sandbox comes before the variables that point into it,
    // and the display before the variable that names it. PATH is replaced last, so the server is
    // started under the real one. Destruction goes the other way round.
    ServerGeometry geometry_;
    Sandbox sandbox;
    ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", sandbox / "runtime"};
    ScopedEnv home{"HOME", sandbox / "home"};
    VirtualDisplay display;
    ScopedEnv displayName{"DISPLAY", display.name()};
    // Neither feh nor hsetroot, nor anything else.
    ScopedEnv path{"PATH", sandbox / "bin"};
};

struct Sample {
    int x;
    int y;
    Colour colour;
};

struct LayoutCase {
    const char* name;
    WallpaperLayout layout;
    ServerGeometry geometry;
    std::vector<Sample> samples;
};

class Layout : public X11Screen, public testing::WithParamInterface<LayoutCase> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so it can be read here, where
    // the server needs its size. SetUp would be too late, as the base class has already started
    // the server.
    Layout() : X11Screen(GetParam().geometry) {}
};

TEST_P(Layout, RootWindowShowsThePicture)
{
    // The name has a space, quotes, a dollar and a percent sign, and the file itself starts with a
    // dash, so the path has to reach the back end's reader unchanged.
    const std::string picture = sandbox.Write("pics/My \"Best\" $x 100%/-bg.bmp",
                                              BmpFile(TwoColourPicture(16, 16), 24));
    // A fresh server has no such property, so an id found after Apply can only come from it.
    EXPECT_EQ(RootProperty("_XROOTPMAP_ID"), 0u);
    const ApplyResult result = Apply(picture, GetParam().layout);
    ASSERT_TRUE(result.shown) << result.failure;
    const unsigned long pixmap = RootProperty("_XROOTPMAP_ID");
    EXPECT_NE(pixmap, 0u);
    // Both properties have to name the same pixmap: programs that imitate transparency read the
    // first, and programs that set a background compare the two to find the old pixmap to free.
    EXPECT_EQ(RootProperty("ESETROOT_PMAP_ID"), pixmap);
    const Picture screen = Screen();
    for (const Sample& sample : GetParam().samples) {
        EXPECT_EQ(screen.At(sample.x, sample.y), sample.colour) << sample.x << "," << sample.y;
    }
}

// These rows share their samples with those of depth 24, so the colours have to read back the same
// although depth 16 keeps fewer bits of each channel.
constexpr ServerGeometry kDepth16{64, 48, 16, 0};
// Monitors of 60 and 68 pixels: the second one's tiles start at 60, not at a
// multiple of 16.
constexpr ServerGeometry kTwoMonitors{128, 48, 24, 60};

// The samples stand on both sides of the edges: columns 23 and 24, 31 and 32, 39 and 40, and rows
// 15 and 16, 31 and 32.
const std::vector<Sample> kCentred{// 16 x 16 in the middle of 64 x 48: from (24, 16), black around it.
                                   {0, 0, kBlack},   {23, 20, kBlack}, {24, 16, kRed},
                                   {31, 31, kRed},   {32, 16, kBlue},  {39, 31, kBlue},
                                   {40, 20, kBlack}, {30, 15, kBlack}, {30, 32, kBlack}};
// The colours meet at column 32. The samples keep 12 columns or more away from it, so blending at
// the seam does not matter.
const std::vector<Sample> kStretched{{0, 0, kRed}, {20, 40, kRed}, {44, 5, kBlue}, {63, 47, kBlue}};

// In TiledOnTwoMonitors the left monitor cuts its last tile after column 59, in the blue half.
// Column 60 is red because tiles start afresh there; carried on from 0 it would be blue, 60 being
// 12 past a multiple of 16. Column 124 is 64 past 60, so a tile starts there too.
INSTANTIATE_TEST_SUITE_P(X11, Layout, testing::Values(
    LayoutCase{"Centred", WallpaperLayout::Centred, {}, kCentred},
    LayoutCase{"Stretched", WallpaperLayout::Stretched, {}, kStretched},
    // Tiles from the top-left corner: red, blue every 8 pixels.
    LayoutCase{"Tiled", WallpaperLayout::Tiled, {},
               {{0, 0, kRed}, {7, 0, kRed}, {8, 0, kBlue}, {17, 20, kRed}, {25, 33, kBlue}, {49, 47, kRed}}},
    LayoutCase{"CentredAtDepth16", WallpaperLayout::Centred, kDepth16, kCentred},
    LayoutCase{"StretchedAtDepth16", WallpaperLayout::Stretched, kDepth16, kStretched},
    // Each monitor has the picture in the middle: from 22 in the left one,
    // from 60 + 26 in the right one.
    LayoutCase{"CentredOnTwoMonitors", WallpaperLayout::Centred, kTwoMonitors,
               {{21, 20, kBlack}, {22, 20, kRed}, {37, 20, kBlue}, {38, 20, kBlack}, {60, 20, kBlack},
                {85, 20, kBlack}, {86, 20, kRed}, {101, 20, kBlue}, {102, 20, kBlack}}},
    LayoutCase{"StretchedOnTwoMonitors", WallpaperLayout::Stretched, kTwoMonitors,
               {{0, 0, kRed}, {27, 40, kRed}, {33, 5, kBlue}, {59, 47, kBlue},
                {60, 0, kRed}, {91, 40, kRed}, {97, 5, kBlue}, {127, 47, kBlue}}},
    LayoutCase{"TiledOnTwoMonitors", WallpaperLayout::Tiled, kTwoMonitors,
               {{48, 0, kRed}, {56, 0, kBlue}, {59, 30, kBlue}, {60, 0, kRed}, {67, 30, kRed}, {68, 0, kBlue},
                {124, 47, kRed}}}
), testing_support::RowName());

struct FehCase {
    const char* name;
    WallpaperLayout layout;
    // Draws the picture for the row, called with its width and height.
    Picture (*make)(int width, int height);
    int width;
    int height;
    ServerGeometry geometry;
    // The largest difference allowed in any channel of any pixel.
    int tolerance;
};

class SameAsFeh : public X11Screen, public testing::WithParamInterface<FehCase> {
protected:
    SameAsFeh() : X11Screen(GetParam().geometry) {}
};

TEST_P(SameAsFeh, ScreenEqualsFehsOwn)
{
    const FehCase& param = GetParam();
    const std::string picture = sandbox.Write("pics/picture.bmp", BmpFile(param.make(param.width, param.height), 24));
    // feh's result is read before Apply runs, since both draw on the same root window.
    const Picture feh = FehScreen(picture, param.layout);
    const ApplyResult result = Apply(picture, param.layout);
    ASSERT_TRUE(result.shown) << result.failure;
    EXPECT_LE(LargestDifference(Screen(), feh), param.tolerance);
}

constexpr ServerGeometry kWide{160, 120, 24, 0};
constexpr ServerGeometry kWideTwoMonitors{160, 120, 24, 70};

// A picture of 37 x 21 leaves 27 pixels each way on 64 x 48, and one of 101 x 77 sticks out by 37
// and 29, so no margin halves evenly. Centring and tiling only copy pixels and must match exactly;
// scaling may round differently, hence the 3 on smooth pictures.
INSTANTIATE_TEST_SUITE_P(X11, SameAsFeh, testing::Values(
    // Odd margins: the half pixel goes right and down.
    FehCase{"CentredSmallerPicture", WallpaperLayout::Centred, NoisyPicture, 37, 21, {}, 0},
    FehCase{"CentredLargerPicture", WallpaperLayout::Centred, NoisyPicture, 101, 77, {}, 0},
    FehCase{"TiledSmallerPicture", WallpaperLayout::Tiled, NoisyPicture, 23, 17, {}, 0},
    FehCase{"TiledLargerPicture", WallpaperLayout::Tiled, NoisyPicture, 101, 77, {}, 0},
    FehCase{"CentredOnTwoMonitors", WallpaperLayout::Centred, NoisyPicture, 37, 21, kTwoMonitors, 0},
    FehCase{"StretchedDown", WallpaperLayout::Stretched, SmoothPicture, 640, 400, kWide, 3},
    FehCase{"StretchedUp", WallpaperLayout::Stretched, SmoothPicture, 100, 75, kWide, 3},
    FehCase{"StretchedOnTwoMonitors", WallpaperLayout::Stretched, SmoothPicture, 300, 200, kWideTwoMonitors, 3}
), testing_support::RowName());

TEST_F(X11Screen, RepeatedChangesKeepOnePixmapInTheServer)
{
    const std::string picture = sandbox.Write("pics/picture.bmp", BmpFile(NoisyPicture(40, 30), 24));
    // What feh leaves, the first of them.
    FehScreen(picture, WallpaperLayout::Stretched);
    // feh has ended by now and its pixmap is still there, so the first Apply has to free one that
    // another program left behind.
    ASSERT_EQ(ServerPixmaps(), 1);
    unsigned long before = RootProperty("_XROOTPMAP_ID");
    for (const WallpaperLayout layout :
         {WallpaperLayout::Centred, WallpaperLayout::Stretched, WallpaperLayout::Tiled, WallpaperLayout::Centred}) {
        ASSERT_TRUE(Apply(picture, layout).shown);
        // Two would mean that the old pixmap was kept, none that the new one went away with the
        // back end's connection.
        EXPECT_EQ(ServerPixmaps(), 1);
        const unsigned long now = RootProperty("_XROOTPMAP_ID");
        // Another id shows that a new pixmap was put in place, not the old one drawn over.
        EXPECT_NE(now, before);
        EXPECT_EQ(RootProperty("ESETROOT_PMAP_ID"), now);
        before = now;
    }
}

struct FailureCase {
    const char* name;
    // Writes the picture into the fixture's sandbox and gives its path. Lambdas fit here as long
    // as they capture nothing.
    std::string (*make)(const Sandbox& sandbox);
    const char* failure;
};

class Failure : public X11Screen, public testing::WithParamInterface<FailureCase> {};

TEST_P(Failure, ChangesNothing)
{
    const std::string picture = GetParam().make(sandbox);
    const ApplyResult result = Apply(picture, WallpaperLayout::Stretched);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure, GetParam().failure);
    // Neither a property nor a pixmap may remain, so a refused picture leaves the server as it
    // was.
    EXPECT_EQ(RootProperty("_XROOTPMAP_ID"), 0u);
    EXPECT_EQ(ServerPixmaps(), 0);
}

INSTANTIATE_TEST_SUITE_P(X11, Failure, testing::Values(
    FailureCase{"NotABitmap", [](const Sandbox& sandbox) { return sandbox.Write("pics/text.bmp", "just text"); },
                "the picture is not a BMP file"},
    FailureCase{"CutShort",
                [](const Sandbox& sandbox) {
                    const std::string whole = BmpFile(NoisyPicture(40, 30), 24);
                    // A single missing byte at the end is enough for the file to be refused.
                    return sandbox.Write("pics/cut.bmp", whole.substr(0, whole.size() - 1));
                },
                "the picture is not a complete BMP file"},
    // As ImageMagick compresses one, which Windows can show but we cannot.
    FailureCase{"RunLengthCompressed",
                [](const Sandbox& sandbox) {
                    const std::string ppm = sandbox.Write("pics/picture.ppm", PpmFile(NoisyPicture(40, 30)));
                    const std::string bmp = sandbox / "pics/rle.bmp";
                    // Run-length coding in a BMP needs a palette of at most 256 colours, so the
                    // noisy picture is first reduced to 200.
                    Tool({"/usr/bin/convert", ppm, "-colors", "200", "-type", "palette", "-compress", "RLE",
                          "BMP3:" + bmp});
                    return bmp;
                },
                "the picture is a compressed BMP file, which cannot be shown"},
    FailureCase{"NoXServer",
                [](const Sandbox& sandbox) {
                    // The fixture has set DISPLAY by now, so this value replaces it for the back
                    // end alone; the checks afterwards name the display themselves.
                    setenv("DISPLAY", ":65000", 1);
                    return sandbox.Write("pics/picture.bmp", BmpFile(NoisyPicture(40, 30), 24));
                },
                "cannot connect to the X display \":65000\""}
), testing_support::RowName());

// The address space an X server of this size takes once started.
std::size_t StartedServerSize(int width, int height)
{
    // A server only for measuring, ended when the function returns.
    const VirtualDisplay server(width, height);
    std::ifstream status("/proc/" + std::to_string(server.pid()) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The line reads "VmSize:", blanks, a number and "kB". Seven characters drop the label,
        // stoul skips the blanks and stops at the unit, and 1024 turns the number into bytes.
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoul(line.substr(7)) * 1024;
    }
    throw std::runtime_error("no VmSize for Xvfb");
}

// A pixmap of this size takes 2000 x 2000 x 4 = 16,000,000 bytes, as a pixel of depth 24 is stored
// in four.
constexpr ServerGeometry kLarge{2000, 2000, 24, 0};
// Half a pixmap of the screen's size more than the server needs to start.
constexpr std::size_t kLargePixmapBytes = std::size_t{kLarge.width} * kLarge.height * 4;

class ServerShortOfMemory : public X11Screen {
protected:
    // The limit leaves 8,000,000 bytes beyond what a started server takes: enough for it to run,
    // too little for the pixmap. The measuring server is gone before this one starts, since
    // arguments are evaluated before the base class is built.
    ServerShortOfMemory() : X11Screen(kLarge, StartedServerSize(kLarge.width, kLarge.height) + kLargePixmapBytes / 2) {}
};

TEST_F(ServerShortOfMemory, RefusedPixmapIsAFailure)
{
    // The picture is small, so it is the pixmap of the screen's size that does not fit, not the
    // file.
    const std::string picture = sandbox.Write("pics/picture.bmp", BmpFile(NoisyPicture(40, 30), 24));
    const ApplyResult result = Apply(picture, WallpaperLayout::Stretched);
    EXPECT_FALSE(result.shown);
    EXPECT_EQ(result.failure, "the X server cannot hold a picture of 2000 x 2000 pixels: out of memory");
    EXPECT_EQ(RootProperty("_XROOTPMAP_ID"), 0u);
}

} // namespace
