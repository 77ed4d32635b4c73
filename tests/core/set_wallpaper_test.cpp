/*
 * Tests SetWallpaper from a list entry, a style code followed by a picture path, to what it leaves
 * behind: style values in the registry file, a converted bitmap and a call to the desktop. The
 * checks rely on that order: style values come first, a JPEG is then converted to the fixed bitmap
 * path, and the desktop is told last, so a failing step leaves the later ones undone. The fixture
 * points HOME and the XDG folders into a sandbox and records the desktop's calls. Helpers damage
 * valid JPEGs to provoke specific decoder errors.
 */
#include "core/error.h"
#include "core/set_wallpaper.h"
#include "jpeg_fixtures.h"
#include "platform/system.h"
#include "support/errors.h"
#include "support/recording_wallpaper_service.h"
#include "support/sandbox.h"
#include "support/style_value.h"

#include <gtest/gtest.h>

#include <jerror.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

using core::SetWallpaper;
using platform::WallpaperLayout;
using testing_support::ErrorOf;
using testing_support::MakeJpeg;
using testing_support::ReadFile;
using testing_support::Sandbox;
using testing_support::ScopedEnv;
using testing_support::ShownWallpaper;
using testing_support::StyleValue;

namespace fs = std::filesystem;

namespace {

// Offset of the first marker `code` (0xFF, code) in a JPEG.
std::size_t MarkerOffset(const std::string& jpeg, unsigned char code)
{
    const auto offset = jpeg.find(std::string{'\xFF', static_cast<char>(code)});
    EXPECT_NE(offset, std::string::npos);
    return offset;
}

// Overwrites the size in the frame header and leaves the picture data alone, so the header claims
// more than the file holds. After the two marker bytes come a two-byte length and one byte of
// precision, then height and width, high byte first: 65500 is stored as FF DC. The marker is 0xC0
// for a baseline and 0xC2 for a progressive picture.
std::string WithSize(std::string jpeg, unsigned char frameMarker, int width, int height)
{
    const std::size_t frame = MarkerOffset(jpeg, frameMarker);
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width);
    return jpeg;
}

// A Huffman table whose code counts add up to far more than 256 codes.
std::string WithCorruptHuffmanTable(std::string jpeg)
{
    // The 16 counts, one per code length, start after the marker, a two-byte length and a table id
    // byte. Filling them with 255 gives 4080 codes.
    const std::size_t table = MarkerOffset(jpeg, 0xC4);
    for (std::size_t i = 0; i < 16; ++i)
        jpeg[table + 5 + i] = '\xFF';
    return jpeg;
}

std::string JpegErrorText(int code)
{
    return "JPEG error #" + std::to_string(code);
}

std::uint32_t BitmapField(const std::string& bitmap, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bitmap.at(offset + static_cast<std::size_t>(i)));
    return value;
}

class SetWallpaperTest : public testing::Test {
protected:
    std::string Bitmap() const { return sandbox / "data/morvelant/tapeta.bmp"; }
    std::string BitmapFolder() const { return sandbox / "data/morvelant"; }

    std::optional<std::string> Apply(const std::string& entry)
    {
        return ErrorOf([&] { SetWallpaper(entry, desktop); });
    }

    // Files in the bitmap's folder, so that a temporary file left behind shows.
    std::vector<std::string> BitmapFolderFiles() const
    {
        // Directory order is unspecified, so the result suits comparison with a single name; a
        // missing folder throws.
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(BitmapFolder()))
            names.push_back(item.path().filename().string());
        return names;
    }

    // Later members take earlier ones: the variables need the sandbox's path, service needs calls
    // and desktop needs service. The environment is in place before the test body starts.
    Sandbox sandbox;
    ScopedEnv home{"HOME", sandbox / "home"};
    ScopedEnv config{"XDG_CONFIG_HOME", sandbox / "config"};
    ScopedEnv data{"XDG_DATA_HOME", sandbox / "data"};
    std::shared_ptr<std::vector<ShownWallpaper>> calls = std::make_shared<std::vector<ShownWallpaper>>();
    testing_support::RecordingWallpaperService service{calls};
    core::Desktop desktop{service, 24};
};

struct StyleCase {
    const char* name;
    char code;
    const char* tileWallpaper;
    const char* wallpaperStyle;
    WallpaperLayout layout;
};

class SetWallpaperStyle : public SetWallpaperTest, public testing::WithParamInterface<StyleCase> {};

TEST_P(SetWallpaperStyle, WritesTileThenStyleAndHandsThePictureOn)
{
    const auto picture = sandbox.Write("pics/a.bmp", "BM");
    ASSERT_EQ(Apply(GetParam().code + picture), std::nullopt);
    EXPECT_EQ(StyleValue("TileWallpaper"), GetParam().tileWallpaper);
    EXPECT_EQ(StyleValue("WallpaperStyle"), GetParam().wallpaperStyle);
    const std::string registry = ReadFile(sandbox / "config/morvelant/registry.reg");
    EXPECT_LT(registry.find("\"TileWallpaper\""), registry.find("\"WallpaperStyle\""));
    EXPECT_EQ(*calls, (std::vector<ShownWallpaper>{{picture, GetParam().layout}}));
    EXPECT_FALSE(fs::exists(Bitmap())) << "a BMP picture is not converted";
}

INSTANTIATE_TEST_SUITE_P(SetWallpaper, SetWallpaperStyle, testing::Values(
    StyleCase{"Centred", '0', "0", "0", WallpaperLayout::Centred},
    StyleCase{"Stretched", '1', "0", "2", WallpaperLayout::Stretched},
    StyleCase{"Tiled", '2', "1", "0", WallpaperLayout::Tiled},
    StyleCase{"OtherCodeTiles", '7', "1", "0", WallpaperLayout::Tiled}
), testing_support::RowName());

TEST_F(SetWallpaperTest, NewStyleReplacesTheOldValues)
{
    const auto picture = sandbox.Write("pics/a.bmp", "BM");
    // Tiling comes first so that both values have to change, from 1 to 0 and from 0 to 2.
    ASSERT_EQ(Apply("2" + picture), std::nullopt);
    ASSERT_EQ(Apply("1" + picture), std::nullopt);
    EXPECT_EQ(StyleValue("TileWallpaper"), "0");
    EXPECT_EQ(StyleValue("WallpaperStyle"), "2");
}

struct PathCase {
    const char* name;
    const char* path; // below the sandbox; a JPEG picture is written there
    bool converted;
};

class SetWallpaperJpegTest : public SetWallpaperTest, public testing::WithParamInterface<PathCase> {};

TEST_P(SetWallpaperJpegTest, ConvertsByTheFileNamesOwnExtension)
{
    // JPEG data is written under every name, even .bmp, so the name alone decides whether it is
    // converted.
    const auto picture = sandbox.Write(GetParam().path, MakeJpeg(8, 4));
    ASSERT_EQ(Apply("0" + picture), std::nullopt);
    if (GetParam().converted) {
        EXPECT_EQ(*calls, (std::vector<ShownWallpaper>{{Bitmap(), WallpaperLayout::Centred}}));
        // 8 pixels at 24 bits are 24 bytes, already a multiple of four; with 4 rows and 54 header
        // bytes that makes 150.
        EXPECT_EQ(fs::file_size(Bitmap()), 54u + 24 * 4);
    } else {
        EXPECT_EQ(*calls, (std::vector<ShownWallpaper>{{picture, WallpaperLayout::Centred}}));
        EXPECT_FALSE(fs::exists(Bitmap()));
    }
}

// What counts is the text after the last dot of the file name, in any case, and it must be exactly
// jpg or jpeg. In "x.jpg/picture" the dot belongs to the folder, and "a.jpg." ends in an empty
// extension, so neither is converted.
INSTANTIATE_TEST_SUITE_P(SetWallpaper, SetWallpaperJpegTest, testing::Values(
    PathCase{"Jpg", "pics/a.jpg", true},
    PathCase{"JpgAnyCase", "pics/a.JpG", true},
    PathCase{"Jpeg", "pics/photo.jpeg", true},
    PathCase{"JpegUpperCase", "pics/PHOTO.JPEG", true},
    PathCase{"DotInFolderName", "my.photos/a.jpg", true},
    PathCase{"LastExtensionCounts", "pics/a.bmp.jpg", true},
    PathCase{"JpgFolderBmpFile", "x.jpgs/a.bmp", false},
    PathCase{"JpgFolderNoExtension", "x.jpg/picture", false},
    PathCase{"LongerExtension", "pics/a.jpgx", false},
    PathCase{"ShorterExtension", "pics/a.jpe", false},
    PathCase{"JpgThenOtherExtension", "pics/a.jpg.bmp", false},
    PathCase{"TrailingDot", "pics/a.jpg.", false},
    PathCase{"NoDotStartingWithJpg", "pics/jpgpicture", false}
), testing_support::RowName());

// What the desktop is expected to be handed: nothing, the converted bitmap or the picture's own
// path.
enum class Call { None, Bitmap, Picture };

struct BadInputCase {
    const char* name;
    // Makes the picture and returns its path; an empty path gives an entry of
    // only the style code.
    std::function<std::string(const Sandbox&)> makePicture;
    // The error text for the picture's and the bitmap's paths; null for none.
    std::function<std::string(const std::string&, const std::string&)> error;
    Call call;
};

class SetWallpaperBadInput : public SetWallpaperTest, public testing::WithParamInterface<BadInputCase> {};

// Each bad input gives its error text or the wallpaper call, the style values
// are written first, and the bitmap on the desktop survives every failure.
TEST_P(SetWallpaperBadInput, FailsCleanlyOrIsUsed)
{
    // Text that no conversion could write, so an untouched bitmap is told apart from a new one.
    const std::string previous = "the bitmap on the desktop";
    sandbox.Write("data/morvelant/tapeta.bmp", previous);
    const std::string picture = GetParam().makePicture(sandbox);

    const auto error = Apply("1" + picture);

    EXPECT_EQ(StyleValue("TileWallpaper"), "0");
    EXPECT_EQ(StyleValue("WallpaperStyle"), "2");
    if (GetParam().error)
        EXPECT_EQ(error, GetParam().error(picture, Bitmap()));
    else
        EXPECT_EQ(error, std::nullopt);
    switch (GetParam().call) {
    case Call::None:
        EXPECT_TRUE(calls->empty());
        EXPECT_EQ(ReadFile(Bitmap()), previous);
        break;
    case Call::Picture:
        EXPECT_EQ(*calls, (std::vector<ShownWallpaper>{{picture, WallpaperLayout::Stretched}}));
        EXPECT_EQ(ReadFile(Bitmap()), previous);
        break;
    case Call::Bitmap:
        EXPECT_EQ(*calls, (std::vector<ShownWallpaper>{{Bitmap(), WallpaperLayout::Stretched}}));
        EXPECT_EQ(ReadFile(Bitmap()).substr(0, 2), "BM");
        break;
    }
    EXPECT_EQ(BitmapFolderFiles(), std::vector<std::string>{"tapeta.bmp"}) << "no temporary file is left behind";
}

std::string CannotOpen(const std::string& picture, const char* reason)
{
    return "Cannot open file \"" + picture + "\". " + reason;
}

// Decoder errors appear by message number, file errors with the path and the system's reason. A
// missing BMP and an empty path are handed on without an error. The picture of 65500 by 65500
// pixels would need about 12.9 billion bytes at 24 bits, more than a 32-bit size field can hold.
INSTANTIATE_TEST_SUITE_P(SetWallpaper, SetWallpaperBadInput, testing::Values(
    BadInputCase{"EmptyFile", [](const Sandbox& s) { return s.Write("pics/empty.jpg", ""); },
                 [](auto&, auto&) { return JpegErrorText(42); }, Call::None},
    BadInputCase{"TextNamedJpg", [](const Sandbox& s) { return s.Write("pics/notes.jpg", "not a picture\n"); },
                 [](auto&, auto&) { return JpegErrorText(53); }, Call::None},
    BadInputCase{"TruncatedJpegUsedAsDecoded",
                 [](const Sandbox& s) {
                     const std::string jpeg = MakeJpeg(64, 48);
                     // Half the data still includes the header; libjpeg treats the early end as a
                     // warning and fills in the rest, so a bitmap results.
                     return s.Write("pics/cut.jpg", jpeg.substr(0, jpeg.size() / 2));
                 },
                 nullptr, Call::Bitmap},
    BadInputCase{"CorruptHuffmanTable",
                 [](const Sandbox& s) { return s.Write("pics/huff.jpg", WithCorruptHuffmanTable(MakeJpeg(16, 16))); },
                 [](auto&, auto&) { return JpegErrorText(JERR_BAD_HUFF_TABLE); }, Call::None},
    BadInputCase{"HeaderClaims65500Square",
                 [](const Sandbox& s) { return s.Write("pics/huge.jpg", WithSize(MakeJpeg(16, 16), 0xC0, 65500, 65500)); },
                 [](auto&, auto&) { return std::string("Out of system resources"); }, Call::None},
    // Fits the bitmap's size fields, but a progressive picture of that size
    // would need gigabytes of decoder memory.
    BadInputCase{"ProgressiveHeaderClaimsHugeSize",
                 [](const Sandbox& s) {
                     // 120000 bytes a row times 25000 rows is 3 billion, below the 4294967295 a
                     // size field can hold. A progressive decoder must keep the coefficients of
                     // the whole picture between scans, so it is the one to give up.
                     return s.Write("pics/prog.jpg", WithSize(MakeJpeg(16, 16, false, true), 0xC2, 40000, 25000));
                 },
                 [](auto&, auto&) { return JpegErrorText(JERR_NO_BACKING_STORE); }, Call::None},
    BadInputCase{"FolderNamedJpg",
                 [](const Sandbox& s) { fs::create_directories(s / "pics/x.jpg"); return s / "pics/x.jpg"; },
                 [](auto& picture, auto&) { return CannotOpen(picture, "Is a directory"); }, Call::None},
    BadInputCase{"MissingJpeg", [](const Sandbox& s) { return s / "pics/missing.jpg"; },
                 [](auto& picture, auto&) { return CannotOpen(picture, "No such file or directory"); }, Call::None},
    BadInputCase{"MissingBmpHandedOn", [](const Sandbox& s) { return s / "pics/missing.bmp"; }, nullptr, Call::Picture},
    BadInputCase{"SpacesQuotesNewlineInJpegPath",
                 [](const Sandbox& s) { return s.Write("it's \"my\"\nfolder/a picture.jpg", MakeJpeg(5, 5)); },
                 nullptr, Call::Bitmap},
    BadInputCase{"SpacesQuotesNewlineInBmpPath",
                 [](const Sandbox& s) { return s.Write("it's \"my\"\nfolder/a picture.bmp", "BM"); },
                 nullptr, Call::Picture},
    BadInputCase{"OnlyTheStyleCode", [](const Sandbox&) { return std::string(); }, nullptr, Call::Picture}
), testing_support::RowName());

TEST_F(SetWallpaperTest, TheBitmapsFolderIsMadeByTheFirstConversionOnly)
{
    EXPECT_EQ(platform::ConvertedBitmapPath(), Bitmap());
    ASSERT_EQ(Apply("0" + sandbox.Write("pics/a.bmp", "BM")), std::nullopt);
    EXPECT_FALSE(fs::exists(BitmapFolder())) << "asking where the bitmap goes, or showing a BMP, makes nothing";
    ASSERT_EQ(Apply("0" + sandbox.Write("pics/a.jpg", MakeJpeg(8, 8))), std::nullopt);
    EXPECT_TRUE(fs::is_regular_file(Bitmap()));
}

TEST_F(SetWallpaperTest, BitmapFolderThatCannotBeMade)
{
    sandbox.Write("data/morvelant", "a file where the folder belongs");
    const auto picture = sandbox.Write("pics/a.jpg", MakeJpeg(8, 8));
    EXPECT_EQ(Apply("0" + picture), "Cannot create file \"" + Bitmap() + "\". Not a directory");
    EXPECT_TRUE(calls->empty());
    // The style values are written before the folder is needed, so TileWallpaper is stored
    // although the conversion fails.
    EXPECT_EQ(StyleValue("TileWallpaper"), "0");
}

TEST_F(SetWallpaperTest, ReadOnlyBitmapFolderKeepsThePreviousBitmap)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    sandbox.Write("data/morvelant/tapeta.bmp", "previous");
    // Takes away write permission on the folder but not on the bitmap in it. The error therefore
    // shows that a conversion creates a new file beside the old one and does not write over it in
    // place.
    fs::permissions(BitmapFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    const auto picture = sandbox.Write("pics/a.jpg", MakeJpeg(8, 8));
    EXPECT_EQ(Apply("0" + picture), "Cannot create file \"" + Bitmap() + "\". Permission denied");
    EXPECT_EQ(ReadFile(Bitmap()), "previous");
}

TEST_F(SetWallpaperTest, BitmapPathTakenByAFolder)
{
    // The bitmap's name is already a directory, so the finished file cannot take it; the folder
    // listing then shows that nothing else stayed behind.
    fs::create_directories(Bitmap());
    const auto picture = sandbox.Write("pics/a.jpg", MakeJpeg(8, 8));
    EXPECT_EQ(Apply("0" + picture), "Cannot create file \"" + Bitmap() + "\". Is a directory");
    EXPECT_TRUE(fs::is_directory(Bitmap()));
    EXPECT_EQ(BitmapFolderFiles(), std::vector<std::string>{"tapeta.bmp"});
}

// Stands in for a full disk: writes past the file size limit fail as they
// would on a disk without room.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        // Lowers just the soft limit; the hard limit stays, since an ordinary process may not
        // raise it again and the destructor has to restore the old value.
        const rlimit limit{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error code instead.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, so that no write meets the low limit with the old signal
        // handler in place.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(SetWallpaperTest, WriteFailingPartWayKeepsThePreviousBitmap)
{
    sandbox.Write("data/morvelant/tapeta.bmp", "previous");
    // 300 pixels take 900 bytes a row, so 200 rows make 180054 bytes with the headers, well past
    // the 65536 allowed.
    const auto picture = sandbox.Write("pics/a.jpg", MakeJpeg(300, 200));
    std::optional<std::string> error;
    {
        // The limit holds for the whole process, so it covers just the call; the checks and the
        // test's own output run after it is lifted.
        const FileSizeLimit limit(64 * 1024);
        error = Apply("0" + picture);
    }
    EXPECT_EQ(error, "Stream write error");
    EXPECT_EQ(ReadFile(Bitmap()), "previous");
    EXPECT_EQ(BitmapFolderFiles(), std::vector<std::string>{"tapeta.bmp"});
    EXPECT_TRUE(calls->empty());
}

TEST_F(SetWallpaperTest, RegistryThatCannotBeWrittenStopsAtTheFirstValue)
{
    // A file at the folder's path keeps the registry file from being created. Style values come
    // before the picture, so no bitmap is made either.
    sandbox.Write("config/morvelant", "a file where the folder belongs");
    const auto picture = sandbox.Write("pics/a.jpg", MakeJpeg(8, 8));
    EXPECT_EQ(Apply("0" + picture), "Failed to set data for 'TileWallpaper'");
    EXPECT_TRUE(calls->empty());
    EXPECT_FALSE(fs::exists(Bitmap()));
}

TEST_F(SetWallpaperTest, SecondJpegReplacesTheFirstBitmapAtTheDisplaysDepth)
{
    desktop.colorDepth = 16;
    ASSERT_EQ(Apply("0" + sandbox.Write("pics/a.jpg", MakeJpeg(10, 10))), std::nullopt);
    ASSERT_EQ(Apply("2" + sandbox.Write("pics/b.jpg", MakeJpeg(30, 20))), std::nullopt);
    EXPECT_EQ(*calls,
              (std::vector<ShownWallpaper>{{Bitmap(), WallpaperLayout::Centred}, {Bitmap(), WallpaperLayout::Tiled}}));
    const std::string bitmap = ReadFile(Bitmap());
    EXPECT_EQ(BitmapField(bitmap, 18), 30u);
    EXPECT_EQ(BitmapField(bitmap, 22), 20u);
    EXPECT_EQ(bitmap[28], 16);
    // 30 pixels at 16 bits are 60 bytes a row with no padding; 20 rows and the headers make 1254.
    EXPECT_EQ(bitmap.size(), 54u + 60 * 20);
}

TEST_F(SetWallpaperTest, EndToEndWithTheSystemsService)
{
    // What this service does depends on the session the tests run in, so the checks stop at no
    // error, the bitmap's size and the style value.
    const auto system = platform::CreateWallpaperService();
    const core::Desktop here{*system, 32};
    const auto picture = sandbox.Write("pics/a.jpg", MakeJpeg(20, 10));
    EXPECT_EQ(ErrorOf([&] { SetWallpaper("1" + picture, here); }), std::nullopt);
    EXPECT_EQ(fs::file_size(Bitmap()), 54u + 80 * 10);
    EXPECT_EQ(StyleValue("WallpaperStyle"), "2");
}

TEST_F(SetWallpaperTest, WithoutXdgVariablesFilesGoUnderHome)
{
    // Unsets both variables for this test; HOME still points into the sandbox, so the default
    // folders below it do too.
    const ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnv noData("XDG_DATA_HOME", std::nullopt);
    const auto picture = sandbox.Write("pics/a.jpg", MakeJpeg(8, 8));
    ASSERT_EQ(Apply("0" + picture), std::nullopt);
    EXPECT_EQ(*calls, (std::vector<ShownWallpaper>{
                          {sandbox / "home/.local/share/morvelant/tapeta.bmp", WallpaperLayout::Centred}}));
    EXPECT_TRUE(fs::is_regular_file(sandbox / "home/.config/morvelant/registry.reg"));
}

} // namespace
