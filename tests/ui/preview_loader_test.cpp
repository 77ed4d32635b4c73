/*
 * Checks loading a picture by path and drawing it small: which kind an extension selects, which
 * message a bad file raises, and how much decoding a JPEG may cost. The input is encoded in memory
 * with Qt, in places patched byte by byte, and written into a sandbox that each test makes for
 * itself. Loading settles the size and reports a bad header, while JPEG pixel data is read at the
 * first Render, so damage there surfaces only when drawing.
 */
#include "core/error.h"
#include "preview_loader.h"
#include "preview_picture.h"
#include "ui_support.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::Sandbox;

namespace {

std::string Encode(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // This matters only for formats with a progressive mode, here JPEG; the bitmap and icon rows
    // leave it false.
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes.toStdString();
}

// Gives each channel its own repeatable variation, so the encoded data is not one flat colour. At
// x 40, y 10, red is 280 % 256 = 24, green 50 and blue 40 ^ 10 = 34.
QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x ^ y) % 256));
    }
    return image;
}

// A progressive JPEG whose header reads fine but whose Huffman table for a
// later scan is broken, so the damage shows only while decoding.
std::string WithDamagedLaterScan()
{
    std::string jpeg = Encode(Pattern(64, 48), "JPG", true);
    const auto firstScan = jpeg.find("\xFF\xDA");
    // Searching from the first scan marker passes over the tables in front of it; a progressive
    // file brings further tables between its scans.
    const auto laterTable = jpeg.find("\xFF\xC4", firstScan);
    EXPECT_NE(laterTable, std::string::npos);
    // The marker takes two bytes, the segment length two and the table's class and number one, so
    // the 16 code-length counts start at offset 5. At 255 each they add up to 4080 codes, while a
    // table may hold at most 256.
    for (int i = 0; i < 16; ++i)
        jpeg[laterTable + 5 + i] = '\xFF';
    return jpeg;
}

struct LoadCase {
    const char* name;
    const char* file;     // below the sandbox
    std::string contents; // written unless the row names a missing file or a folder
    const char* error;    // "" when the load succeeds; %s is the file's path
    QSize size;
};

class PreviewLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(PreviewLoad, ReadsKindByExtensionWithItsMessages)
{
    Sandbox sandbox;
    const LoadCase& row = GetParam();
    std::string path = row.file ? sandbox / row.file : std::string();
    // The two bracketed words are instructions, not contents. Empty contents still write an empty
    // file, which the empty bitmap and JPEG rows rely on; a null file writes nothing and leaves
    // the path empty.
    if (row.contents == "<folder>")
        std::filesystem::create_directories(path);
    else if (row.contents != "<missing>" && row.file)
        sandbox.Write(row.file, row.contents);

    // The sandbox's path is known only at run time, so the rows carry %s in its place.
    const std::string expected = core::FormatMessage(row.error, {path});
    try {
        const auto picture = LoadPreviewPicture(QString::fromStdString(path));
        // Both ways out compare with the same text: a load that succeeds where a message was due
        // fails here, and one that throws in a row without a message fails in the catch.
        EXPECT_EQ(expected, "");
        EXPECT_EQ(picture->Size(), row.size);
    } catch (const core::Error& error) {
        EXPECT_EQ(std::string(error.what()), expected);
    }
}

// The cut bitmap keeps 100 bytes: its 54 bytes of headers are whole and the pixel rows run short.
// In the row with the oversized info header, 14 bytes form the file header, and the next four, all
// 0xFF, claim an info header of 4294967295 bytes.
INSTANTIATE_TEST_SUITE_P(Preview, PreviewLoad, testing::Values(
    LoadCase{"Jpeg", "a.jpg", Encode(Pattern(40, 30), "JPG"), "", {40, 30}},
    LoadCase{"JpegLongExtensionCapitals", "a.JPEG", Encode(Pattern(40, 30), "JPG"), "", {40, 30}},
    LoadCase{"Bitmap", "b.bmp", Encode(Pattern(20, 10), "BMP"), "", {20, 10}},
    LoadCase{"EmptyBitmap", "e.bmp", "", "", {0, 0}},
    LoadCase{"Icon", "i.ico", Encode(Pattern(16, 16), "ICO"), "", {16, 16}},
    LoadCase{"MetafileDrawsNothing", "m.wmf", "metafile", "", {0, 0}},
    LoadCase{"GifUnknown", "a.gif", "GIF89a", "Unknown picture file extension (.gif)", {}},
    LoadCase{"NoExtension", "picture", "x", "Unknown picture file extension (.)", {}},
    LoadCase{"DotOnlyInFolder", "v1.0/picture", "x", "Unknown picture file extension (.)", {}},
    LoadCase{"EmptyPath", nullptr, "", "Unknown picture file extension (.)", {}},
    LoadCase{"MissingJpeg", "gone.jpg", "<missing>", "Cannot open file \"%s\". No such file or directory", {}},
    LoadCase{"FolderNamedJpeg", "x.jpg", "<folder>", "Cannot open file \"%s\". Is a directory", {}},
    LoadCase{"TextNamedBitmap", "t.bmp", "This text only has a bitmap's name.", "Bitmap image is not valid", {}},
    LoadCase{"BitmapCutShort", "s.bmp", Encode(Pattern(20, 10), "BMP").substr(0, 100), "Stream read error", {}},
    LoadCase{"BitmapShorterThanHeader", "h.bmp", "BM", "Stream read error", {}},
    LoadCase{"BitmapInfoHeaderPastEveryFile", "f.bmp", std::string("BM") + std::string(12, '\0') + std::string(18, '\xff'),
             "Stream read error", {}},
    LoadCase{"TextNamedJpeg", "t.jpg", "not a picture", "JPEG error #53", {}},
    LoadCase{"EmptyJpeg", "e.jpg", "", "JPEG error #42", {}},
    LoadCase{"TextNamedIcon", "t.ico", "not an icon", "Icon image is not valid", {}}
), testing_support::RowName());

TEST(PreviewLoad, JpegDataIsDecodedOnlyWhenDrawnAtTheSmallestCoveringScale)
{
    Sandbox sandbox;
    const std::string path = sandbox.Write("big.jpg", Encode(Pattern(1600, 1200), "JPG"));
    const auto picture = LoadPreviewPicture(QString::fromStdString(path));
    std::filesystem::remove(path);
    EXPECT_THROW(picture->Render({145, 108}), core::Error) << "the data is read at the first drawing";

    // A failed drawing must not spoil the picture: with the file back, the same object decodes it.
    // An eighth of 1600 x 1200 is 200 x 150.
    sandbox.Write("big.jpg", Encode(Pattern(1600, 1200), "JPG"));
    const QImage drawn = picture->Render({145, 108});
    EXPECT_EQ(drawn.size(), QSize(200, 150)) << "1/8 still covers 145 x 108";
    std::filesystem::remove(path);
    EXPECT_EQ(picture->Render({145, 108}).size(), QSize(200, 150)) << "decoded once, then kept";
}

TEST(PreviewLoad, DamagedJpegDataFailsWhenDrawn)
{
    Sandbox sandbox;
    const std::string path = sandbox.Write("damaged.jpg", WithDamagedLaterScan());
    const auto picture = LoadPreviewPicture(QString::fromStdString(path));
    EXPECT_EQ(picture->Size(), QSize(64, 48));
    try {
        picture->Render({145, 108});
        FAIL() << "the damage went unnoticed";
    } catch (const core::Error& error) {
        // Only the prefix is compared, which leaves open the error number libjpeg reports.
        EXPECT_TRUE(std::string(error.what()).starts_with("JPEG error #")) << error.what();
    }
}

// A small JPEG whose header claims a larger picture; libjpeg makes up the
// missing blocks.
std::string ClaimingSize(QSize size, bool progressive)
{
    std::string jpeg = Encode(Pattern(16, 16), "JPG", progressive);
    // The frame header starts with C2 for progressive and C0 for baseline sequential data. After
    // the marker, two length bytes and one precision byte come height and width, high byte first:
    // a width of 4001 is stored as 15 and 161, since 15 * 256 + 161 = 4001.
    const auto frame = jpeg.find(progressive ? "\xFF\xC2" : "\xFF\xC0");
    EXPECT_NE(frame, std::string::npos);
    jpeg[frame + 5] = static_cast<char>(size.height() >> 8);
    jpeg[frame + 6] = static_cast<char>(size.height() & 0xFF);
    jpeg[frame + 7] = static_cast<char>(size.width() >> 8);
    jpeg[frame + 8] = static_cast<char>(size.width() & 0xFF);
    return jpeg;
}

struct ClaimCase {
    const char* name;
    QSize size;
    bool progressive;
    QSize decoded; // 0 x 0: left undrawn
};

class PreviewOfClaimedSize : public testing::TestWithParam<ClaimCase> {};

// The decoding work is bounded, so a header cannot hold the window's thread.
TEST_P(PreviewOfClaimedSize, IsDrawnOnlyWhileTheWorkIsBounded)
{
    Sandbox sandbox;
    const auto [name, size, progressive, decoded] = GetParam();
    const std::string path = sandbox.Write("claim.jpg", ClaimingSize(size, progressive));
    const auto picture = LoadPreviewPicture(QString::fromStdString(path));
    EXPECT_EQ(picture->Size(), size);
    QImage image;
    // A picture past the bound comes back as an empty image, not as an error. The image starts at
    // 0 x 0 too, so the size check alone could not tell a refusal from an exception.
    EXPECT_NO_THROW(image = picture->Render(PreviewPicture::DrawnRect(size, {145, 113}).size()));
    EXPECT_EQ(image.size(), decoded);
}

// The progressive rows pin their bound closely: 4000 x 3000, 12,000,000 pixels, is drawn and 4001
// x 3000, 12,003,000, is not. Sequential data is still drawn at 256,000,000 pixels. Drawn sizes
// are an eighth of the claimed ones.
INSTANTIATE_TEST_SUITE_P(Preview, PreviewOfClaimedSize, testing::Values(
    ClaimCase{"HugeSequential", {26120, 26473}, false, {0, 0}},
    ClaimCase{"HugeProgressive", {26120, 26473}, true, {0, 0}},
    ClaimCase{"LargestSequentialDrawn", {16000, 16000}, false, {2000, 2000}},
    ClaimCase{"ProgressivePastItsBound", {4001, 3000}, true, {0, 0}},
    ClaimCase{"LargestProgressiveDrawn", {4000, 3000}, true, {500, 375}}
), testing_support::RowName());

// The bounds hold for the picture drawn, also when the file was replaced
// between the click that loaded it and its first drawing.
TEST(PreviewLoad, FileReplacedBeforeDrawingIsBoundedByItsOwnHeader)
{
    Sandbox sandbox;
    const std::string path = sandbox.Write("claim.jpg", Encode(Pattern(16, 16), "JPG"));
    const auto picture = LoadPreviewPicture(QString::fromStdString(path));
    // The header read at loading said 16 x 16, well within the bound; judging the new file by that
    // size would let it be decoded.
    sandbox.Write("claim.jpg", ClaimingSize({4001, 3000}, true));
    QImage image;
    EXPECT_NO_THROW(image = picture->Render(PreviewPicture::DrawnRect(picture->Size(), {145, 113}).size()));
    EXPECT_EQ(image.size(), QSize(0, 0));
}

TEST(PreviewLoad, DamageFoundWhileDrawingReachesTheErrorBox)
{
    testing_support::FormSandbox sandbox;
    const std::string path = sandbox.sandbox.Write("pics/damaged.jpg", WithDamagedLaterScan());
    TForm1& form = sandbox.Create();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.PodgladImg->LoadFromFile(QString::fromStdString(path));
    form.PodgladImg->show();
    // Painting happens in the event loop, so the wait has to run it. The same loop drives the
    // timer that records the box's text and accepts it; without that the modal box would stay
    // open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sandbox.errorBoxes.texts.isEmpty(); }, 5000));
    ASSERT_EQ(sandbox.errorBoxes.texts.size(), 1);
    EXPECT_TRUE(sandbox.errorBoxes.texts[0].startsWith("JPEG error #"));
}

} // namespace
