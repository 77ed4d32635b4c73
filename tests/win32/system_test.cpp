// What the Windows build takes from the system: its error texts, its paths,
// the read-only attribute and its own wallpaper service.
#include "core/error.h"
#include "core/jpeg_fixtures.h"
#include "core/picture/picture_file.h"
#include "core/set_wallpaper.h"
#include "platform/ascii.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/wallpaper_service.h"
#include "support/errors.h"
#include "support/rights_win32.h"
#include "support/sandbox.h"
#include "wine.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <optional>

using testing_support::ErrorOf;
using testing_support::ReadFile;
using testing_support::Sandbox;

namespace {

// FormatMessage's own text, as Windows or Wine words it.
std::string SystemText(DWORD code)
{
    // The returned length sets the string's size. A failed call returns 0 and so gives an empty
    // text, which no non-empty message can be a prefix of.
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        text, sizeof text, nullptr);
    return std::string(text, length);
}

class SystemErrorText : public testing::TestWithParam<DWORD> {};

TEST_P(SystemErrorText, IsTheSystemsOwnWithoutItsEnding)
{
    const std::string message = platform::SystemErrorMessage(static_cast<int>(GetParam()));
    ASSERT_FALSE(message.empty());
    // The message has to be a prefix of the system's text; the next two checks make sure that the
    // line break and the full stop were cut off.
    EXPECT_TRUE(SystemText(GetParam()).starts_with(message)) << message;
    EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(message.back(), '.');
}

INSTANTIATE_TEST_SUITE_P(System, SystemErrorText,
                         testing::Values(ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                                         ERROR_SHARING_VIOLATION),
                         [](const auto& info) { return "Code" + std::to_string(info.param); });

TEST(SystemErrorText, MissingPictureIsReportedInTheSystemsWords)
{
    Sandbox sandbox;
    const std::string missing = sandbox / "missing.jpg";
    EXPECT_EQ(ErrorOf([&] { core::OpenPictureFile(missing); }),
              "Cannot open file \"" + missing + "\". " + platform::SystemErrorMessage(ERROR_FILE_NOT_FOUND));
}

TEST(SystemPaths, BackslashesAndTheProgramsOwnPath)
{
    EXPECT_EQ(platform::kPathSeparator, '\\');
    const std::string self = platform::ExecutablePath();
    EXPECT_TRUE(self.ends_with("\\win32_tests.exe")) << self;
    EXPECT_TRUE(platform::IsRegularFile(self));
    EXPECT_EQ(platform::ConvertedBitmapPath(), "c:\\tapeta.bmp");
}

TEST(ReadOnlyAttribute, SettingsWriteIsRefusedAndTheFileKept)
{
    Sandbox sandbox;
    const auto path = sandbox.Write("a.ini", "[s]\r\nk=1\r\n");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    // Tries whether the attribute is enforced here at all. If the file opens for writing, the
    // check below would prove nothing, so the test skips under Wine and fails elsewhere.
    const HANDLE probe = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        // Cleared on this way out too, since Windows refuses to delete a read-only file and the
        // sandbox has to be removed.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (testing_support::RunsUnderWine())
            GTEST_SKIP() << "Wine run by root writes files that have the read-only attribute";
        FAIL() << "a read-only file was opened for writing";
    }
    EXPECT_FALSE(platform::WriteIniString("s", "k", "2", path));
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadFile(path), "[s]\r\nk=1\r\n");
}

// The user's wallpaper and its style values are put back afterwards.
class SystemWallpaper : public testing::Test {
protected:
    // Records the state that TearDown puts back: the wallpaper's path, both style values and
    // whether the converted bitmap already existed.
    void SetUp() override
    {
        char previous[MAX_PATH] = {};
        SystemParametersInfoA(SPI_GETDESKWALLPAPER, sizeof previous, previous, 0);
        previous_ = previous;
        desktop_ = platform::CreateRegistryKey(platform::RegistryRoot::CurrentUser, "Control Panel\\Desktop");
        ASSERT_TRUE(desktop_);
        tile_ = desktop_->GetString("TileWallpaper");
        style_ = desktop_->GetString("WallpaperStyle");
        bitmapWasThere_ = platform::IsRegularFile(platform::ConvertedBitmapPath());
    }
    void TearDown() override
    {
        // The style values go back before the wallpaper, because the system reads them when it is
        // told of a wallpaper.
        Restore("TileWallpaper", tile_);
        Restore("WallpaperStyle", style_);
        SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, previous_.data(), SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
        // Deletes the bitmap just when the test brought it into being; one that was there before
        // stays.
        if (!bitmapWasThere_)
            DeleteFileA(platform::ConvertedBitmapPath().c_str());
    }
    // An empty optional means the value did not exist before the test, so it is deleted rather
    // than set to an empty text.
    void Restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            desktop_->SetString(name, *value);
        else
            desktop_->DeleteValue(name);
    }

    std::unique_ptr<platform::RegistryKey> desktop_;

private:
    std::string previous_;
    std::optional<std::string> tile_;
    std::optional<std::string> style_;
    bool bitmapWasThere_ = false;
};

TEST_F(SystemWallpaper, JpegIsConvertedToTheBitmapTheSystemIsToldOf)
{
    Sandbox sandbox;
    const auto service = platform::CreateWallpaperService();
    const auto picture = sandbox.Write("zażółć gęślą.jpg", testing_support::MakeJpeg(20, 10));
    // An entry is a style digit followed by the picture's path. Digit 1 is expected to end as
    // TileWallpaper 0 and WallpaperStyle 2, checked below.
    ASSERT_EQ(ErrorOf([&] { core::SetWallpaper("1" + picture, core::Desktop{*service, 32}); }), std::nullopt);

    const std::string bitmap = platform::ConvertedBitmapPath();
    // 54 bytes of headers, then 10 rows of 20 pixels at 4 bytes: 54 + 80 * 10 = 854. The 4 bytes
    // come from the depth of 32 given to Desktop.
    EXPECT_EQ(ReadFile(bitmap).size(), 54u + 80 * 10);
    char shown[MAX_PATH] = {};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETDESKWALLPAPER, sizeof shown, shown, 0));
    // Compared without regard to case, as Windows paths are.
    EXPECT_TRUE(platform::EqualsIgnoringCase(shown, bitmap)) << shown;
    EXPECT_EQ(desktop_->GetString("TileWallpaper"), "0");
    EXPECT_EQ(desktop_->GetString("WallpaperStyle"), "2");
}

// The root of drive C: as a standard user meets it: no new files there. Wine
// keeps a folder's security as its Unix permissions, so the root of the
// tests' own prefix loses its write permissions meanwhile (and Wine, run as
// root, would still write there: only the check can tell).
class DriveRootRefusingFiles : public SystemWallpaper {
protected:
    // The order matters: the skip comes before anything is changed, the old bitmap is placed while
    // the root still takes files, and the standard user's rights apply last, so that the
    // preparation runs without them.
    void SetUp() override
    {
        if (!testing_support::RunsUnderWine())
            GTEST_SKIP() << "changes the security of C:\\, done only in the tests' own Wine prefix";
        SystemWallpaper::SetUp();
        const char* localAppData = std::getenv("LOCALAPPDATA");
        ASSERT_TRUE(localAppData);
        perUserBitmap_ = std::string(localAppData) + "\\Morvelant\\tapeta.bmp";
        // Removes a bitmap left by an earlier run, so that one found later was made by this test.
        DeleteFileA(perUserBitmap_.c_str());
        // The fixed bitmap of an earlier, elevated run, which this one must leave.
        fixedBitmap_ = sandbox_.Write("earlier.bmp", "earlier");
        ASSERT_TRUE(CopyFileA(fixedBitmap_.c_str(), "c:\\tapeta.bmp", FALSE));
        root_.emplace("c:\\");
        ASSERT_TRUE(root_->applied());
        ASSERT_TRUE(standard_.emplace().acting());
    }
    // Undoes SetUp in reverse: the user's rights first, then the root's, and the base class last,
    // which may have to delete the bitmap in the root.
    void TearDown() override
    {
        // TearDown runs after a skip in SetUp too, when the base class has recorded nothing that
        // could be put back.
        if (IsSkipped())
            return;
        standard_.reset();
        root_.reset();
        // A test leaves either a folder or a file under this name. The call that does not fit
        // simply fails, so both are made.
        RemoveDirectoryA(perUserBitmap_.c_str());
        DeleteFileA(perUserBitmap_.c_str());
        SystemWallpaper::TearDown();
    }

    // Applies an entry, as the program's user: its error, if any.
    std::optional<std::string> Apply(const std::string& entry)
    {
        return ErrorOf([&] { core::SetWallpaper(entry, core::Desktop{*service_, 32}); });
    }

    std::string Shown() const
    {
        char shown[MAX_PATH] = {};
        SystemParametersInfoA(SPI_GETDESKWALLPAPER, sizeof shown, shown, 0);
        return shown;
    }

    Sandbox sandbox_;
    std::string perUserBitmap_;
    std::string fixedBitmap_;

private:
    // Created with the fixture, before SetUp runs, and so before the standard user's rights apply.
    std::unique_ptr<platform::WallpaperService> service_ = platform::CreateWallpaperService();
    std::optional<testing_support::NoNewFiles> root_;
    std::optional<testing_support::AsStandardUser> standard_;
};

TEST_F(DriveRootRefusingFiles, JpegIsConvertedIntoTheUsersOwnFolder)
{
    const auto first = sandbox_.Write("first.jpg", testing_support::MakeJpeg(20, 10));
    const auto second = sandbox_.Write("second.jpg", testing_support::MakeJpeg(30, 10));
    // Its content is the text "earlier", not a real bitmap; the test looks at which path the
    // system is told of, not at the picture.
    const auto bitmap = sandbox_.Write("tiles.bmp", ReadFile(fixedBitmap_));

    ASSERT_EQ(Apply("1" + first), std::nullopt);
    EXPECT_TRUE(platform::EqualsIgnoringCase(Shown(), perUserBitmap_)) << Shown();
    EXPECT_EQ(ReadFile(perUserBitmap_).size(), 54u + 80 * 10);
    EXPECT_EQ(desktop_->GetString("TileWallpaper"), "0");
    EXPECT_EQ(desktop_->GetString("WallpaperStyle"), "2");

    ASSERT_EQ(Apply("2" + bitmap), std::nullopt);
    // A BMP is shown from its own path, without a conversion.
    EXPECT_EQ(Shown(), bitmap);
    EXPECT_EQ(ReadFile(perUserBitmap_).size(), 54u + 80 * 10) << "a BMP picture leaves the bitmap";

    ASSERT_EQ(Apply("0" + second), std::nullopt);
    // The second picture is 30 pixels wide, so its rows take 120 bytes and the file 54 + 1200 =
    // 1254 bytes instead of 854. The size alone shows that the bitmap was replaced.
    EXPECT_EQ(ReadFile(perUserBitmap_).size(), 54u + 120 * 10) << "each conversion replaces it";
    EXPECT_TRUE(ReadFile("c:\\tapeta.bmp") == "earlier") << "c:\\tapeta.bmp was replaced";
}

TEST_F(DriveRootRefusingFiles, BitmapTheUserCannotMakeEitherIsNamedInTheError)
{
    const auto picture = sandbox_.Write("a.jpg", testing_support::MakeJpeg(20, 10));
    // A folder under the bitmap's name makes creating the file fail, while the root refuses new
    // files as well, so neither place can take the bitmap.
    ASSERT_TRUE(CreateDirectoryA(perUserBitmap_.c_str(), nullptr)) << "a folder in the bitmap's place";
    const auto error = Apply("1" + picture);
    ASSERT_TRUE(error);
    // Compares the start alone, because the reason that follows is worded by the system.
    EXPECT_TRUE(error->starts_with("Cannot create file \"" + perUserBitmap_ + "\". ")) << *error;
    EXPECT_TRUE(ReadFile("c:\\tapeta.bmp") == "earlier") << "c:\\tapeta.bmp was replaced";
}

} // namespace
