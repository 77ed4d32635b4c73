// Writes each fuzz target's seed corpus into <folder>/<target>/: settings
// and registry files as the program and other tools write them, with the
// line ends and continuations that once went wrong; pictures drawn and
// encoded by Qt at build time; paths with every character a shell, a
// desktop entry or a script treats specially.
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// main sets this once, before the seed functions run; Seed puts everything below it.
fs::path root;

// Binary mode keeps "\n" and "\r\n" as given on every platform, and writing a std::string keeps
// its zero bytes, which the field separators and the pictures need. A seed with a name already
// used in the same target replaces the earlier one.
void Seed(const std::string& target, const std::string& name, const std::string& contents)
{
    fs::create_directories(root / target);
    std::ofstream(root / target / name, std::ios::binary | std::ios::trunc) << contents;
}

// Joins the fields as the targets split them: a zero byte between two fields and none after the
// last. {"a", "", "b"} becomes a \0 \0 b, so an empty field in the middle still holds its place.
std::string Fields(const std::vector<std::string>& fields)
{
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            joined += '\0';
        joined += fields[i];
    }
    return joined;
}

// Draws in RGB32 and converts at the end, because setPixel takes a palette index, not a colour, on
// indexed and mono images. The channels follow different rules, so neighbouring pixels differ: red
// at x = 36 is 252, and at x = 39 it has wrapped to 17.
QImage Pattern(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x ^ y) % 256));
    }
    return image.convertToFormat(format);
}

// Encodes in memory. A failure, such as a missing format plugin, ends the program with status 1,
// so that no seed is silently left empty.
std::string Encode(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot encode a %s seed: %s\n", format, qPrintable(writer.errorString()));
        std::exit(1);
    }
    return bytes.toStdString();
}

// A 3 x 2 bitmap of 16 bits per pixel, 5-5-5, as the JPEG conversion writes
// for a screen of depth 16; Qt writes none.
std::string FiveFiveFiveBitmap()
{
    // The length 30 must be given, since the text holds zero bytes and would otherwise end at the
    // first one. These are the 14 bytes of the file header and the first 16 of the info header.
    // The file size 0x46 is 70: 54 bytes of headers and two rows of 8.
    std::string bmp("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x03\0\0\0\x02\0\0\0\x01\0\x10\0", 30);
    // The other 24 bytes of the 40-byte info header; compression 0 with 16 bits per pixel means
    // 5-5-5.
    bmp.append(24, '\0');
    // Rows of 6 bytes filled up to 8: red, green, blue; then white, grey, black.
    bmp.append("\x00\x7C\xE0\x03\x1F\x00\0\0\xFF\x7F\x10\x42\x00\x00\0\0", 16);
    return bmp;
}

// A small JPEG whose frame header claims a huge picture.
std::string WithHugeFrame(std::string jpeg)
{
    // FF C0 marks a baseline frame only; a progressive JPEG has another marker and would end in
    // the error below.
    const auto frame = jpeg.find("\xFF\xC0");
    if (frame == std::string::npos) {
        std::fprintf(stderr, "no baseline frame header in the JPEG seed\n");
        std::exit(1);
    }
    const unsigned height = 26473;
    const unsigned width = 26120;
    // After the marker come two bytes of length and one of precision, so the height starts at
    // offset 5 and the width at 7, high byte first: 26473 is 0x6769, stored as 67 69. The
    // compressed data stays that of the small picture.
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xFF);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

void IniSeeds()
{
    const std::string lf =
        "[MainForm]\nStatus=1\nPrzezroczystosc=255\nKolejnosc=1\nCzestotliwosc=1\n"
        "Katalog=/home/ania/Obrazy\n[Tapety]\n0=1/home/ania/Obrazy/las.jpg\n"
        "1=0/home/ania/Obrazy/morze.bmp\n";
    std::string crlf;
    for (const char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Seed("fuzz_ini", "lf", Fields({lf, "MainForm", "Status", "0"}));
    Seed("fuzz_ini", "crlf", Fields({crlf, "Tapety", "2", "2/home/ania/Obrazy/nowy.jpg"}));
    // This seed and the next mix both line ends in one file, each starting with a different one.
    Seed("fuzz_ini", "first-lf-then-crlf",
         Fields({"; ustawienia\n[MainForm]\r\nStatus=1\r\n[Tapety]\r\n0=1/a.jpg\r\n", "MainForm", "Status", "1"}));
    Seed("fuzz_ini", "first-crlf-then-lf",
         Fields({"[MainForm]\r\nStatus=1\nKatalog=/x\n", "MainForm", "Katalog", "/y"}));
    // The file lacks the section to be written, and its last line has no line end.
    Seed("fuzz_ini", "new-section-no-final-eol", Fields({"[Inne]\nklucz=wartosc", "Tapety", "0", "1/a b.jpg"}));
    // The section stands twice in different case, and the write names it in a third spelling.
    Seed("fuzz_ini", "bom-comments-quotes",
         Fields({"\xEF\xBB\xBF[mainform]\n# komentarz\n  status = \"1\" \n\n[MainForm]\nStatus=2\n\n[Tapety]\n",
                 "MAINFORM", "STATUS", " '7' "}));
    // The key stands twice, in sections that differ only in case and line ends.
    Seed("fuzz_ini", "erase-duplicates",
         Fields({"[Tapety]\n0=1/a.jpg\r\n[MainForm]\nStatus=1\n[tapety]\n0=2/c.jpg\n", "Tapety", "0", "", "e"}));
    Seed("fuzz_ini", "stray-cr", Fields({"[MainForm]\nStatus=1\r\r\nKatalog=/a\rb\n", "MainForm", "Katalog", "/c"}));
}

void RegistrySeeds()
{
    const std::string desktop = "HKEY_CURRENT_USER\\Control Panel\\Desktop";
    const std::string typical =
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
        "\"TileWallpaper\"=\"0\"\n\"WallpaperStyle\"=\"2\"\n";
    // An empty key stands for the desktop's key, which the target fills in.
    Seed("fuzz_registry", "typical", Fields({typical, "", "TileWallpaper", "1", "", "WallpaperStyle", "0"}));
    // The second key ends in a backslash, which the target strips when it compares keys, and its
    // value has an empty name.
    Seed("fuzz_registry", "empty",
         Fields({"", desktop, "TileWallpaper", "0", "HKEY_CURRENT_USER\\Software\\Inny\\", "", "domyslna"}));
    // The second write names an existing key and value in other case, so it must meet "x" rather
    // than stand beside it.
    Seed("fuzz_registry", "other-types-crlf",
         Fields({"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
                 "\"Dword\"=dword:00000001\r\n@=\"domyslna\"\r\n\"Long\"=hex(2):41,42,\\\r\n  43,00\r\n"
                 "\r\n[HKEY_CURRENT_USER\\Inny]\r\n\"x\"=\"y\"\r\n",
                 "", "WallpaperStyle", "2", "hkey_current_user\\inny", "X", "z"}));
    // The text ends right after the continuation backslash, so what is written next must not be
    // taken for more hex data.
    Seed("fuzz_registry", "dangling-continuation",
         Fields({typical + "\"Wallpaper\"=hex(1):41,\\", "", "TileWallpaper", "1", "", "Nowa", "wartosc",
                 "HKEY_CURRENT_USER\\Nowy", "a", "b"}));
    Seed("fuzz_registry", "stray-carriage-returns",
         Fields({"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n\r\n"
                 "[HKEY_CURRENT_USER\\Inny]\r\r\n\"x\"=\"y\"\r\r\n",
                 "", "Wallpaper", "", "hkey_current_user\\inny", "x", "z"}));
    // The line breaks are in the data, not in the name: the target skips any write whose name
    // holds one.
    Seed("fuzz_registry", "awkward-data",
         Fields({typical, "", "Name \"quoted\" \\ back", "line\nbreak\r\"and\\quotes\"", "", "", "\\\\"}));
}

void PictureSeeds()
{
    const std::string colour = Encode(Pattern(37, 21), "JPG");
    const std::string grey = Encode(Pattern(19, 9, QImage::Format_Grayscale8), "JPG");
    const std::string progressive = Encode(Pattern(40, 24), "JPG", true);
    const std::string cut = colour.substr(0, colour.size() * 2 / 3);
    // Encoded without the progressive flag, because WithHugeFrame needs the baseline marker.
    const std::string huge = WithHugeFrame(Encode(Pattern(16, 16), "JPG"));
    // The first byte picks the display depth: 1, 4, 8, 15, 16, 24 or 32.
    const char depth8 = 2, depth16 = 4, depth24 = 5, depth32 = 6, depth15 = 3;
    // A char plus a std::string puts that one byte in front; two chars would be added as numbers.
    Seed("fuzz_bitmap", "colour-32", depth32 + colour);
    Seed("fuzz_bitmap", "colour-24", depth24 + colour);
    Seed("fuzz_bitmap", "colour-16", depth16 + colour);
    Seed("fuzz_bitmap", "colour-8", depth8 + colour);
    Seed("fuzz_bitmap", "grey-8", depth8 + grey);
    Seed("fuzz_bitmap", "grey-15", depth15 + grey);
    Seed("fuzz_bitmap", "progressive-24", depth24 + progressive);
    Seed("fuzz_bitmap", "cut-short-32", depth32 + cut);
    Seed("fuzz_bitmap", "huge-frame-24", depth24 + huge);
    Seed("fuzz_bitmap", "not-a-jpeg", depth24 + std::string("BM not a picture"));

    // The first byte picks the extension: jpg, bmp, ico, jpeg, wmf.
    const char jpg = 0, bmp = 1, ico = 2, jpeg = 3, wmf = 4;
    Seed("fuzz_preview", "colour", jpg + colour);
    Seed("fuzz_preview", "grey", jpeg + grey);
    Seed("fuzz_preview", "progressive", jpg + progressive);
    Seed("fuzz_preview", "cut-short", jpg + cut);
    Seed("fuzz_preview", "huge-frame", jpg + huge);
    Seed("fuzz_preview", "bitmap-24", bmp + Encode(Pattern(13, 7, QImage::Format_RGB888), "BMP"));
    Seed("fuzz_preview", "bitmap-8", bmp + Encode(Pattern(13, 7, QImage::Format_Indexed8), "BMP"));
    // Only the choosing byte, so the target writes a picture file of no bytes.
    Seed("fuzz_preview", "bitmap-empty", std::string(1, bmp));
    Seed("fuzz_preview", "icon", ico + Encode(Pattern(16, 16, QImage::Format_ARGB32), "ICO"));
    Seed("fuzz_preview", "metafile", wmf + std::string("\xD7\xCD\xC6\x9A"));

    // The first byte picks the layout (its value modulo 3: centred, stretched,
    // tiled) and the monitors' sizes.
    Seed("fuzz_screen_bitmap", "bitmap-24", '\x4A' + Encode(Pattern(13, 7, QImage::Format_RGB888), "BMP"));
    Seed("fuzz_screen_bitmap", "bitmap-8", '\x95' + Encode(Pattern(13, 7, QImage::Format_Indexed8), "BMP"));
    // 0x20 is 32: 32 % 3 = 2 picks tiled, and the shifts give a monitor 1 wide and 6 high. With
    // the second one beside it the screen is 7 x 6.
    Seed("fuzz_screen_bitmap", "bitmap-1", '\x20' + Encode(Pattern(9, 5, QImage::Format_Mono), "BMP"));
    Seed("fuzz_screen_bitmap", "bitmap-32", '\xE3' + Encode(Pattern(6, 6, QImage::Format_ARGB32), "BMP"));
    Seed("fuzz_screen_bitmap", "bitmap-32-centred", '\x4B' + Encode(Pattern(13, 7, QImage::Format_ARGB32), "BMP"));
    // 0x58 is 88: 88 % 3 = 1 picks stretched, on monitors of 43 x 11 and 11 x 43.
    Seed("fuzz_screen_bitmap", "bitmap-8-stretched", '\x58' + Encode(Pattern(13, 7, QImage::Format_Indexed8), "BMP"));
    Seed("fuzz_screen_bitmap", "bitmap-1-stretched", '\xAF' + Encode(Pattern(13, 7, QImage::Format_Mono), "BMP"));
    Seed("fuzz_screen_bitmap", "bitmap-16-centred", '\x3C' + FiveFiveFiveBitmap());
}

void PathSeeds()
{
    // The paths have no leading slash; the loop below adds it where a target wants an absolute
    // path. The line-separators text is split because b and c are hex digits and would be read as
    // part of the escape before them.
    const std::vector<std::pair<std::string, std::string>> paths = {
        {"plain", "home/ania/.local/bin/morvelant"},
        {"spaces", "opt/My Apps/run it"},
        {"quotes-dollar-percent", "home/jan/My \"Best\" $apps 100%/tapeta"},
        {"backslashes-backtick", "a\\b\\\\c/`id`/\\\"x"},
        {"globs-tilde-hash", "tmp/~root/*/?/[ab]/#1 x"},
        {"shell-operators", "tmp/a;b|c&d<e>f(g)h{i}/$(id)/${PATH}"},
        {"script-breakout", "tmp/\"); desktops()[0].remove(); (\"/x.bmp"},
        {"utf8", "home/za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85/morvelant"},
        {"line-separators",
         "tmp/a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c"},
        {"not-utf8", "home/\xB3\xF3\xBF/morvelant"},
        {"line-break-tab", "a\nb\tc/p"},
        {"equals", "opt/a=b/morvelant"},
    };
    for (const auto& [name, path] : paths) {
        Seed("fuzz_autostart_exec", name, path);
        Seed("fuzz_plasma_literal", name, "/" + path);
        // The length of the name picks the alignment, so it varies between seeds but stays the
        // same from run to run: "plain" has 5 letters, and 5 % 3 = 2 is tiled.
        Seed("fuzz_sway_command", name, std::string(1, static_cast<char>(name.size() % 3)) + "/" + path);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before any picture is encoded, since Qt finds its image format plugins through
    // it.
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    root = argv[1];
    // Deletes the whole folder named on the command line, whatever it holds, so that seeds dropped
    // from this program do not linger.
    fs::remove_all(root);
    IniSeeds();
    RegistrySeeds();
    PictureSeeds();
    PathSeeds();
    return 0;
}
