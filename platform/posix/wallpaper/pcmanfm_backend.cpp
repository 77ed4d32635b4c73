// LXQt and LXDE draw the desktop with their file managers, which take the
// wallpaper on the command line and pass it to the running desktop instance.
#include "posix/wallpaper/backend.h"
#include "posix/process.h"

namespace platform::posix {

namespace {

class PcmanfmBackend final : public DesktopBackend {
public:
    explicit PcmanfmBackend(std::string program) : program_(std::move(program)) {}

    ApplyResult Apply(const std::string& path, WallpaperLayout layout) override
    {
        const ProcessResult result
            = RunProcess({program_, "--set-wallpaper=" + path, std::string("--wallpaper-mode=") + LayoutModeWord(layout)});
        if (!result.Succeeded())
            return ApplyResult::Failed(result.Describe(program_));
        return ApplyResult::Shown();
    }

private:
    std::string program_;
};

} // namespace

std::unique_ptr<DesktopBackend> MakeLxqtBackend()
{
    return std::make_unique<PcmanfmBackend>("pcmanfm-qt");
}

std::unique_ptr<DesktopBackend> MakeLxdeBackend()
{
    return std::make_unique<PcmanfmBackend>("pcmanfm");
}

} // namespace platform::posix
