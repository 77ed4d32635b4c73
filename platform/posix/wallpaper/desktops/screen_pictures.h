#pragma once

#include "posix/wallpaper/desktops/backend.h"
#include "posix/wallpaper/desktops/shown_links.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::posix {

// Screen pictures for the desktops that cannot lay a picture out themselves
// as Windows does, each written under a fresh name ("screen-*.bmp") in one
// folder; the one a desktop shows stays until it has taken a newer one.
class ScreenPictures {
public:
    explicit ScreenPictures(std::string folder) : folder_(folder), names_(std::move(folder), "screen-") {}

    // Hands the desktop, through `show`, the screen picture of the BMP file
    // `picture` on the X screen's monitors, `fill` (0xRRGGBB) around it; when
    // none can be made (no X screen, or the picture cannot be read), the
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
