// A bare X11 session (i3, openbox, fluxbox...) shows the root window's
// background. The picture, a BMP file, is drawn for each monitor on a pixmap
// of the screen's size, which becomes that background and stays after the
// program ends, with no other program needed.
#include "posix/wallpaper/desktops/backend.h"
#include "posix/wallpaper/drawing/bmp_picture.h"
#include "posix/wallpaper/drawing/root_pixmap.h"
#include "posix/wallpaper/drawing/screen_layout.h"
#include "posix/wallpaper/drawing/x11_display.h"

namespace platform::posix {

namespace {

class X11Backend final : public DesktopBackend {
public:
    ApplyResult Apply(const std::string& path, WallpaperLayout layout) override
    {
        try {
            BmpPicture picture(path);
            X11Display display;
            RootPixmap root(display);
            LayOut(root, picture, layout, display.Monitors());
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
