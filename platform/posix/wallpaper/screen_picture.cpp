/*
 * Draws the whole screen into a BMP file and has the caller's function show it. Show calls Make,
 * which composes the bytes in memory, writes them under a temporary name and links that to a
 * lasting one. When Make fails it returns nothing and says why, and Show falls back to `asItIs`;
 * otherwise the outcome of `show` decides whether the new file is kept or discarded.
 */
#include "posix/wallpaper/screen_picture.h"

#include "platform/file.h"
#include "posix/wallpaper/bmp_picture.h"
#include "posix/wallpaper/x11_display.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform::posix {

namespace {

// The 14-byte file header and the 40-byte info header; the pixels follow directly.
constexpr std::size_t kHeaderBytes = 54;
constexpr std::size_t kBgrBytes = 3;

// Stores the lowest `size` bytes, least significant first as BMP wants, whatever the machine's own
// order: 54 in 4 bytes becomes 36 00 00 00 in hex. The string must already reach that far.
void PutLittle(std::string& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The screen drawn straight into a BMP file's bytes: rows of blue, green and
// red, bottom row first, each filled up to 4 bytes.
class ScreenBitmap final : public ScreenCanvas {
public:
    // Needs at least one monitor, because the box around them starts from the first.
    ScreenBitmap(const std::vector<ScreenArea>& monitors, std::uint32_t fill)
    {
        left_ = monitors.front().x;
        top_ = monitors.front().y;
        int right = left_;
        int bottom = top_;
        for (const ScreenArea& monitor : monitors) {
            left_ = std::min(left_, monitor.x);
            top_ = std::min(top_, monitor.y);
            right = std::max(right, monitor.x + monitor.width);
            bottom = std::max(bottom, monitor.y + monitor.height);
        }
        width_ = right - left_;
        height_ = bottom - top_;
        // Rounds up to a multiple of 4: 1366 pixels take 4098 bytes, so a row is 4100.
        rowBytes_ = (static_cast<std::size_t>(width_) * kBgrBytes + 3) / 4 * 4;
        const std::size_t pixelBytes = rowBytes_ * static_cast<std::size_t>(height_);
        // Header fields not set below stay zero, among them the compression, where zero means
        // uncompressed. Row padding stays zero too.
        bytes_.assign(kHeaderBytes + pixelBytes, '\0');
        bytes_[0] = 'B';
        bytes_[1] = 'M';
        PutLittle(bytes_, 2, static_cast<std::uint32_t>(bytes_.size()), 4);
        PutLittle(bytes_, 10, kHeaderBytes, 4);
        PutLittle(bytes_, 14, 40, 4); // the info header's size
        PutLittle(bytes_, 18, static_cast<std::uint32_t>(width_), 4);
        // A positive height tells readers that the bottom row comes first, which is the order Put
        // writes in.
        PutLittle(bytes_, 22, static_cast<std::uint32_t>(height_), 4);
        PutLittle(bytes_, 26, 1, 2); // planes
        PutLittle(bytes_, 28, 24, 2);
        PutLittle(bytes_, 34, static_cast<std::uint32_t>(pixelBytes), 4);
        const char colour[kBgrBytes]{static_cast<char>(fill), static_cast<char>(fill >> 8),
                                     static_cast<char>(fill >> 16)};
        // Every row gets the same colour, so this loop need not count from the bottom.
        for (int y = 0; y < height_; ++y) {
            char* row = &bytes_[kHeaderBytes + static_cast<std::size_t>(y) * rowBytes_];
            for (int x = 0; x < width_; ++x)
                std::memcpy(row + static_cast<std::size_t>(x) * kBgrBytes, colour, kBgrBytes);
        }
    }

    void Draw(PictureRows& picture, const ScreenArea& part, int x, int y) override
    {
        // `part` is in the picture's pixels and (x, y) in the screen's; the offset skips the
        // columns left of the part.
        for (int i = 0; i < part.height; ++i)
            Put(picture.Row(part.y + i) + static_cast<std::size_t>(part.x) * kBgrxBytes, part.width, x, y + i);
    }

    void Tile(PictureRows& picture, const std::vector<ScreenArea>& areas) override
    {
        for (const ScreenArea& area : areas) {
            for (int y = 0; y < area.height; ++y) {
                // Wraps round to the picture's first row when the area is taller than the picture.
                const std::uint8_t* row = picture.Row(y % picture.height());
                for (int x = 0; x < area.width; x += picture.width())
                    Put(row, std::min(picture.width(), area.width - x), area.x + x, area.y + y);
            }
        }
    }

    std::string Take() { return std::move(bytes_); }

private:
    // `width` pixels of a row, as kBgrxBytes each, at (x, y) of the screen.
    void Put(const std::uint8_t* bgrx, int width, int x, int y)
    {
        // Flips the row within the box: with a height of 1080 and top_ at 0, y = 0 lands in row
        // 1079 of the file and y = 1079 in row 0.
        char* out = &bytes_[kHeaderBytes + static_cast<std::size_t>(height_ - 1 - (y - top_)) * rowBytes_
                            + static_cast<std::size_t>(x - left_) * kBgrBytes];
        // Copies blue, green and red and steps over the fourth byte.
        for (int i = 0; i < width; ++i, bgrx += kBgrxBytes, out += kBgrBytes)
            std::memcpy(out, bgrx, kBgrBytes);
    }

    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::size_t rowBytes_ = 0;
    std::string bytes_;
};

} // namespace

std::string ComposeScreen(PictureRows& picture, WallpaperLayout layout, std::uint32_t fill,
                          const std::vector<ScreenArea>& monitors)
{
    ScreenBitmap screen(monitors, fill);
    LayOut(screen, picture, layout, monitors);
    return screen.Take();
}

std::optional<std::string> ScreenPictures::Make(const std::string& picture, WallpaperLayout layout, std::uint32_t fill,
                                                std::string& why) const
{
    std::string contents;
    // Connecting, reading and drawing all happen before the disk is touched, so a
    // ScreenPictureError here leaves no file behind.
    try {
        X11Display display;
        BmpPicture source(picture);
        contents = ComposeScreen(source, layout, fill, display.Monitors());
    } catch (const ScreenPictureError& error) {
        why = error.what();
        return std::nullopt;
    }

    // Written whole under a temporary name, then given a fresh name of its own.
    std::string temporary = folder_ + "/.screen-XXXXXX";
    // mkstemp creates the file and writes its real name over the Xs in `temporary`, so the lines
    // below use that name. A folder that cannot be made takes the same way out as a failed
    // mkstemp.
    const int fd = MakeFolders(folder_) ? mkstemp(temporary.data()) : -1;
    if (fd < 0) {
        why = "cannot write in " + folder_;
        return std::nullopt;
    }
    // Only the name is needed from here on, as the contents are written by path.
    close(fd);
    const bool written = WriteFileAtomically(temporary, contents) == 0;
    const std::string shown = written ? names_.Link(temporary) : std::string();
    // The temporary name goes whether or not the write succeeded. If Link gave back that same
    // name, nothing is left to show, hence the check below.
    unlink(temporary.c_str());
    if (!written || shown == temporary) {
        why = "cannot write in " + folder_;
        return std::nullopt;
    }
    return shown;
}

ApplyResult ScreenPictures::Show(const std::string& picture, WallpaperLayout layout, std::uint32_t fill,
                                 const std::function<ApplyResult(const std::string& screen)>& show,
                                 const std::function<ApplyResult()>& asItIs) const
{
    std::string why;
    const auto screen = Make(picture, layout, fill, why);
    if (!screen) {
        ApplyResult result = asItIs();
        // The note is added only to a success; a failure is returned as it came.
        if (result.shown)
            result.note = "the desktop lays the picture out itself, not as Windows would: " + why;
        return result;
    }
    // A shown picture is kept. One that was not shown is discarded unless the result has `named`
    // set, in which case neither call is made.
    ApplyResult result = show(*screen);
    if (result.shown)
        names_.Keep(*screen);
    else if (!result.named)
        names_.Discard(*screen);
    return result;
}

} // namespace platform::posix
