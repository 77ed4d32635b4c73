// A bare X11 session (i3, openbox, fluxbox...) shows the root window's
// background, which feh sets, or hsetroot where feh is missing.
#include "posix/wallpaper/backend.h"
#include "posix/process.h"

namespace platform::posix {

namespace {

class X11Backend final : public DesktopBackend {
public:
    ApplyResult Apply(const std::string& path, WallpaperLayout layout) override
    {
        // --no-fehbg: the program itself puts the wallpaper back at log-on.
        ProcessResult result = RunProcess({"feh", "--no-fehbg", FehOption(layout), path});
        if (result.outcome == ProcessResult::Outcome::NotFound) {
            result = RunProcess({"hsetroot", HsetrootOption(layout), path});
            if (result.outcome == ProcessResult::Outcome::NotFound)
                return ApplyResult::Failed("neither feh nor hsetroot is installed");
            if (!result.Succeeded())
                return ApplyResult::Failed(result.Describe("hsetroot"));
            return ApplyResult::Shown();
        }
        if (!result.Succeeded())
            return ApplyResult::Failed(result.Describe("feh"));
        return ApplyResult::Shown();
    }

    // The root window's picture goes with the X server at log-out.
    bool KeepsWallpaper() const override { return false; }

private:
    static const char* FehOption(WallpaperLayout layout)
    {
        switch (layout) {
        case WallpaperLayout::Stretched:
            return "--bg-scale";
        case WallpaperLayout::Tiled:
            return "--bg-tile";
        case WallpaperLayout::Centred:
            break;
        }
        return "--bg-center";
    }

    static const char* HsetrootOption(WallpaperLayout layout)
    {
        switch (layout) {
        case WallpaperLayout::Stretched:
            return "-fill";
        case WallpaperLayout::Tiled:
            return "-tile";
        case WallpaperLayout::Centred:
            break;
        }
        return "-center";
    }
};

} // namespace

std::unique_ptr<DesktopBackend> MakeX11Backend()
{
    return std::make_unique<X11Backend>();
}

} // namespace platform::posix
