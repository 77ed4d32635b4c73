// sway sets the wallpaper through its own command, sent with swaymsg; sway
// then runs swaybg itself. sway answers success even for a file it cannot
// open, which is why the service checks the picture is readable first.
#include "posix/wallpaper/backend.h"
#include "posix/wallpaper/literals.h"
#include "posix/process.h"
#include "posix/wallpaper/sway_backend.h"

namespace platform::posix {

std::optional<std::string> SwayBackgroundCommand(const std::string& path, WallpaperLayout layout)
{
    const auto quoted = SwayQuotedPath(path);
    if (!quoted)
        return std::nullopt;
    return "output * bg " + *quoted + " " + LayoutModeWord(layout);
}

namespace {

class SwayBackend final : public DesktopBackend {
public:
    ApplyResult Apply(const std::string& path, WallpaperLayout layout) override
    {
        const auto command = SwayBackgroundCommand(path, layout);
        if (!command)
            return ApplyResult::Failed("the picture's path holds control characters, which sway's commands cannot carry");
        const ProcessResult result = RunProcess({"swaymsg", "--", *command});
        if (!result.Succeeded())
            return ApplyResult::Failed(result.Describe("swaymsg"));
        return ApplyResult::Shown();
    }

    // sway's background lasts until it ends, at log-out.
    bool KeepsWallpaper() const override { return false; }
};

} // namespace

std::unique_ptr<DesktopBackend> MakeSwayBackend()
{
    return std::make_unique<SwayBackend>();
}

} // namespace platform::posix
