#pragma once

#include "posix/wallpaper/backend.h"
#include "posix/wallpaper/bitmap_reader.h"
#include "posix/wallpaper/layout.h"
#include "posix/wallpaper/shown_links.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

// One monitor's place on the screen, in pixels.
struct Monitor {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The monitors `xrandr --listmonitors` lists ("0: +*HDMI-1 1920/530x1080/300+0+0  HDMI-1").
std::vector<Monitor> ParseMonitorList(const std::string& listing);

// The X screen's monitors, or none when xrandr cannot tell.
std::vector<Monitor> X11Monitors();

// The whole screen as one picture, the box around every monitor: on each
// monitor the picture laid out as Windows lays it out, centred on `fill`
// (0xRRGGBB), stretched to the monitor, or tiled from its top-left corner.
// Outside every monitor stays `fill`.
RgbPicture ComposeScreen(const RgbPicture& picture, WallpaperLayout layout, std::uint32_t fill,
                         const std::vector<Monitor>& monitors);

// The picture as an uncompressed 24-bit BMP file's bytes.
std::string BitmapBytes(const RgbPicture& picture);

// Screen pictures for the desktops that cannot lay a picture out themselves
// as Windows does, each written under a fresh name ("screen-*.bmp") in one
// folder; the one a desktop shows stays until it has taken a newer one.
class ScreenPictures {
public:
    explicit ScreenPictures(std::string folder) : folder_(folder), names_(std::move(folder), "screen-") {}

    // Hands the desktop, through `show`, the screen picture of the BMP file
    // `picture` on the X screen's monitors, `fill` (0xRRGGBB) around it; when
    // none can be made (the monitors or the picture cannot be read), the
    // picture itself through `asItIs`, with a note that says so.
    ApplyResult Show(const std::string& picture, WallpaperLayout layout, std::uint32_t fill,
                     const std::function<ApplyResult(const std::string& screen)>& show,
                     const std::function<ApplyResult()>& asItIs) const;

private:
    std::optional<std::string> Make(const std::string& picture, WallpaperLayout layout, std::uint32_t fill,
                                    std::string& why) const;

    std::string folder_;
    ShownLinks names_;
};

} // namespace platform::posix
