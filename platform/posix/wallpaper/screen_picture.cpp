#include "posix/wallpaper/screen_picture.h"

#include "platform/file.h"
#include "posix/process.h"
#include "posix/xdg.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <fstream>
#include <sstream>

namespace platform::posix {

namespace {

// Pictures of more pixels are shown in the desktop's own layout rather than
// drawn: about 200 MB of decoded colour.
constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 26;

void PutLittle(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Where each destination column or row samples the source when stretched:
// the two source pixels around its centre and the second one's weight in
// 256ths.
struct Sample {
    int first;
    int second;
    int weight;
};

std::vector<Sample> StretchSamples(int source, int destination)
{
    std::vector<Sample> samples(static_cast<std::size_t>(destination));
    for (int d = 0; d < destination; ++d) {
        const double at = std::clamp((d + 0.5) * source / destination - 0.5, 0.0, source - 1.0);
        const int first = static_cast<int>(at);
        samples[static_cast<std::size_t>(d)]
            = {first, std::min(first + 1, source - 1), static_cast<int>(std::lround((at - first) * 256))};
    }
    return samples;
}

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, int weight)
{
    return static_cast<std::uint8_t>((a * (256 - weight) + b * weight + 128) >> 8);
}

// Draws the picture on one monitor's part of the screen picture.
void DrawMonitor(RgbPicture& screen, int left, int top, const RgbPicture& picture, WallpaperLayout layout,
                 const Monitor& monitor)
{
    const int x0 = monitor.x - left;
    const int y0 = monitor.y - top;
    const auto pixel = [&screen](int x, int y) {
        return screen.rgb.data() + (static_cast<std::size_t>(y) * screen.width + x) * 3;
    };
    switch (layout) {
    case WallpaperLayout::Centred: {
        const int offsetX = (monitor.width - picture.width) >> 1;
        const int offsetY = (monitor.height - picture.height) >> 1;
        for (int y = std::max(0, offsetY); y < std::min(monitor.height, offsetY + picture.height); ++y) {
            const int from = std::max(0, offsetX);
            const int to = std::min(monitor.width, offsetX + picture.width);
            std::copy_n(picture.Row(y - offsetY) + (from - offsetX) * 3, (to - from) * 3, pixel(x0 + from, y0 + y));
        }
        break;
    }
    case WallpaperLayout::Tiled:
        for (int y = 0; y < monitor.height; ++y) {
            const std::uint8_t* row = picture.Row(y % picture.height);
            for (int x = 0; x < monitor.width; x += picture.width)
                std::copy_n(row, std::min(picture.width, monitor.width - x) * 3, pixel(x0 + x, y0 + y));
        }
        break;
    case WallpaperLayout::Stretched: {
        const auto columns = StretchSamples(picture.width, monitor.width);
        const auto rows = StretchSamples(picture.height, monitor.height);
        for (int y = 0; y < monitor.height; ++y) {
            const Sample& row = rows[static_cast<std::size_t>(y)];
            const std::uint8_t* upper = picture.Row(row.first);
            const std::uint8_t* lower = picture.Row(row.second);
            std::uint8_t* out = pixel(x0, y0 + y);
            for (const Sample& column : columns) {
                for (int c = 0; c < 3; ++c) {
                    const std::uint8_t above = Mix(upper[column.first * 3 + c], upper[column.second * 3 + c], column.weight);
                    const std::uint8_t below = Mix(lower[column.first * 3 + c], lower[column.second * 3 + c], column.weight);
                    *out++ = Mix(above, below, row.weight);
                }
            }
        }
        break;
    }
    }
}

} // namespace

std::vector<Monitor> ParseMonitorList(const std::string& listing)
{
    // " 0: +*DUMMY0 640/169x480/127+0+0  DUMMY0"
    static const std::regex line(R"(^\s*\d+:\s+\S+\s+(\d+)/\d+x(\d+)/\d+\+(-?\d+)\+(-?\d+)\b)");
    std::vector<Monitor> monitors;
    std::istringstream lines(listing);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (!std::regex_search(text, match, line))
            continue;
        const Monitor monitor{std::stoi(match[3]), std::stoi(match[4]), std::stoi(match[1]), std::stoi(match[2])};
        if (monitor.width > 0 && monitor.height > 0)
            monitors.push_back(monitor);
    }
    return monitors;
}

std::vector<Monitor> X11Monitors()
{
    const ProcessResult result = RunProcess({"xrandr", "--listmonitors"});
    return result.Succeeded() ? ParseMonitorList(result.output) : std::vector<Monitor>{};
}

RgbPicture ComposeScreen(const RgbPicture& picture, WallpaperLayout layout, std::uint32_t fill,
                         const std::vector<Monitor>& monitors)
{
    int left = monitors.front().x, top = monitors.front().y, right = left, bottom = top;
    for (const Monitor& monitor : monitors) {
        left = std::min(left, monitor.x);
        top = std::min(top, monitor.y);
        right = std::max(right, monitor.x + monitor.width);
        bottom = std::max(bottom, monitor.y + monitor.height);
    }
    RgbPicture screen;
    screen.width = right - left;
    screen.height = bottom - top;
    screen.rgb.resize(static_cast<std::size_t>(screen.width) * screen.height * 3);
    for (std::size_t i = 0; i < screen.rgb.size(); i += 3) {
        screen.rgb[i] = static_cast<std::uint8_t>(fill >> 16);
        screen.rgb[i + 1] = static_cast<std::uint8_t>(fill >> 8);
        screen.rgb[i + 2] = static_cast<std::uint8_t>(fill);
    }
    for (const Monitor& monitor : monitors)
        DrawMonitor(screen, left, top, picture, layout, monitor);
    return screen;
}

std::string BitmapBytes(const RgbPicture& picture)
{
    const std::uint32_t rowSize = (static_cast<std::uint32_t>(picture.width) * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = rowSize * static_cast<std::uint32_t>(picture.height);
    std::string bytes = "BM";
    bytes.reserve(54 + imageSize);
    PutLittle(bytes, 54 + imageSize, 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, 54, 4);
    PutLittle(bytes, 40, 4);
    PutLittle(bytes, static_cast<std::uint32_t>(picture.width), 4);
    PutLittle(bytes, static_cast<std::uint32_t>(picture.height), 4);
    PutLittle(bytes, 1, 2);
    PutLittle(bytes, 24, 2);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, imageSize, 4);
    bytes.append(16, '\0'); // resolution and colour counts
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.width; ++x)
            bytes.append({static_cast<char>(row[x * 3 + 2]), static_cast<char>(row[x * 3 + 1]), static_cast<char>(row[x * 3])});
        bytes.append(rowSize - static_cast<std::uint32_t>(picture.width) * 3, '\0');
    }
    return bytes;
}

std::optional<std::string> ScreenPictures::Make(const std::string& picture, WallpaperLayout layout,
                                                std::uint32_t fill, std::string& why) const
{
    const std::vector<Monitor> monitors = X11Monitors();
    if (monitors.empty()) {
        why = "xrandr --listmonitors named no monitor";
        return std::nullopt;
    }
    std::error_code error;
    if (std::filesystem::file_size(picture, error) > kMostPixels * 4 + 65536 || error) {
        why = "the picture is too large to lay out";
        return std::nullopt;
    }
    std::ifstream file(picture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto decoded = ReadBitmap(bytes, kMostPixels, why);
    if (!decoded)
        return std::nullopt;
    const std::string contents = BitmapBytes(ComposeScreen(*decoded, layout, fill, monitors));

    // Written whole under a temporary name, then given a fresh name of its own.
    std::string temporary = folder_ + "/.screen-XXXXXX";
    const int fd = MakeFolders(folder_) ? mkstemp(temporary.data()) : -1;
    if (fd < 0) {
        why = "cannot write in " + folder_;
        return std::nullopt;
    }
    close(fd);
    const bool written = WriteFileAtomically(temporary, contents) == 0;
    const std::string shown = written ? names_.Link(temporary) : std::string();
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
        if (result.shown)
            result.note = "the desktop lays the picture out itself, not as Windows would: " + why;
        return result;
    }
    ApplyResult result = show(*screen);
    if (result.shown)
        names_.Keep(*screen);
    else if (!result.named)
        names_.Discard(*screen);
    return result;
}

} // namespace platform::posix
