// A bare X11 session (i3, openbox, fluxbox...) shows the root window's
// background. The picture, a BMP file, is drawn for each monitor on a pixmap
// of the screen's size, which becomes that background and stays after the
// program ends, with no other program needed.
#include "posix/wallpaper/backend.h"
#include "posix/wallpaper/bmp_picture.h"
#include "posix/wallpaper/resampler.h"
#include "posix/wallpaper/root_pixmap.h"

#include <algorithm>
#include <vector>

namespace platform::posix {

namespace {

// The picture unscaled in the middle of the monitor, cut to it; half a pixel
// left over goes to the right and the bottom, as feh leaves it.
void Centre(RootPixmap& root, PictureRows& picture, const ScreenArea& monitor)
{
    // Rounded down, also below zero.
    const int left = (monitor.width - picture.width()) >> 1;
    const int top = (monitor.height - picture.height()) >> 1;
    const ScreenArea part{std::max(0, -left), std::max(0, -top),
                          std::min(picture.width(), monitor.width), std::min(picture.height(), monitor.height)};
    root.Draw(picture, part, monitor.x + std::max(0, left), monitor.y + std::max(0, top));
}

class X11Backend final : public DesktopBackend {
public:
    ApplyResult Apply(const std::string& path, WallpaperLayout layout) override
    {
        try {
            BmpPicture picture(path);
            RootPixmap root;
            const std::vector<ScreenArea> monitors = root.Monitors();
            switch (layout) {
            case WallpaperLayout::Centred:
                for (const ScreenArea& monitor : monitors)
                    Centre(root, picture, monitor);
                break;
            case WallpaperLayout::Stretched:
                for (const ScreenArea& monitor : monitors) {
                    Resampler stretched(picture, monitor.width, monitor.height);
                    root.Draw(stretched, {0, 0, monitor.width, monitor.height}, monitor.x, monitor.y);
                }
                break;
            case WallpaperLayout::Tiled:
                root.Tile(picture, monitors);
                break;
            }
            root.Publish();
            return ApplyResult::Shown();
        } catch (const ScreenPictureError& error) {
            return ApplyResult::Failed(error.what());
        }
    }

    // The root window's picture goes with the X server at log-out.
    bool KeepsWallpaper() const override { return false; }
};

} // namespace

std::unique_ptr<DesktopBackend> MakeX11Backend()
{
    return std::make_unique<X11Backend>();
}

} // namespace platform::posix
