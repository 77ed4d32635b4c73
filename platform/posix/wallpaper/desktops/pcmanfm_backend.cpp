// LXQt and LXDE draw the desktop with their file managers, which take the
// wallpaper on the command line and pass it to the running desktop instance.
//
// pcmanfm-qt (1.2) saves the picture it is given but not the mode, so the
// next log-on shows the picture in the mode saved before; and on X11 it lays
// one picture across all monitors as one desktop. So it gets the whole screen
// drawn by the program, the picture on each monitor on its own background
// colour, which looks the same in whichever mode it is later shown.
//
// pcmanfm (1.3) keeps a picture per monitor (desktop-items-<N>.conf in its
// profile's folder) and takes one given on the command line for the first
// monitor only; the others' settings are written here, and it shows them from
// its next start.
#include "platform/file.h"
#include "posix/desktop_entry.h"
#include "posix/ini_document.h"
#include "posix/process.h"
#include "posix/wallpaper/desktops/backend.h"
#include "posix/wallpaper/desktops/colour.h"
#include "posix/wallpaper/desktops/running_profile.h"
#include "posix/wallpaper/desktops/screen_pictures.h"
#include "posix/wallpaper/drawing/x11_display.h"
#include "posix/xdg.h"

#include <filesystem>

namespace platform::posix {

namespace {

// A settings file of pcmanfm's; empty when there is none yet.
std::string ReadText(const std::string& path)
{
    return ReadWholeFile(path).value_or("");
}

ApplyResult SetWallpaper(const std::string& program, const std::string& path, WallpaperLayout layout)
{
    const ProcessResult result = RunProcess(
        {program, "--set-wallpaper=" + path, std::string("--wallpaper-mode=") + LayoutModeWord(layout)});
    if (!result.Succeeded())
        return ApplyResult::Failed(result.Describe(program));
    return ApplyResult::Shown();
}

class PcmanfmQtBackend final : public DesktopBackend {
public:
    explicit PcmanfmQtBackend(std::optional<ScreenPictures> screens) : screens_(std::move(screens)) {}

    ApplyResult Apply(const std::string& path, WallpaperLayout layout) override
    {
        if (!screens_)
            return SetWallpaper(kProgram, path, layout);
        return screens_->Show(
            path, layout, BackgroundColour(),
            [](const std::string& screen) { return SetWallpaper(kProgram, screen, WallpaperLayout::Stretched); },
            [&] { return SetWallpaper(kProgram, path, layout); });
    }

private:
    static constexpr const char* kProgram = "pcmanfm-qt";

    // [Desktop] BgColor of the running profile, the user's own settings first.
    static std::uint32_t BackgroundColour()
    {
        const std::string file = "/pcmanfm-qt/" + RunningProfile(kProgram) + "/settings.conf";
        for (const std::string& folder : {XdgConfigHome(), std::string("/etc/xdg")}) {
            const auto colour = IniDocument::Parse(ReadText(folder + file)).Get("Desktop", "BgColor");
            if (colour)
                return ParseColour(*colour).value_or(0);
        }
        return 0;
    }

    std::optional<ScreenPictures> screens_;
};

class PcmanfmBackend final : public DesktopBackend {
public:
    ApplyResult Apply(const std::string& path, WallpaperLayout layout) override
    {
        ApplyResult result = SetWallpaper(kProgram, path, layout);
        if (!result.shown)
            return result;
        const std::string folder = XdgConfigHome() + "/pcmanfm/" + RunningProfile(kProgram);
        const std::size_t monitors = MonitorCount();
        for (std::size_t monitor = 1; monitor < monitors; ++monitor) {
            if (!KeepForNextStart(folder + "/desktop-items-" + std::to_string(monitor) + ".conf", path, layout)) {
                result.note = "the other monitors' settings in " + folder + " could not be written";
                break;
            }
        }
        return result;
    }

private:
    static constexpr const char* kProgram = "pcmanfm";

    // None where there is no X screen to ask.
    static std::size_t MonitorCount()
    {
        try {
            return X11Display().Monitors().size();
        } catch (const ScreenPictureError&) {
            return 0;
        }
    }

    static bool KeepForNextStart(const std::string& file, const std::string& path, WallpaperLayout layout)
    {
        IniDocument settings = IniDocument::Parse(ReadText(file));
        settings.Set("*", "wallpaper", EscapeEntryString(path));
        settings.Set("*", "wallpaper_mode", LayoutModeWord(layout));
        return MakeFolders(std::filesystem::path(file).parent_path().string())
               && WriteFileAtomically(file, settings.Serialize()) == 0;
    }
};

} // namespace

std::unique_ptr<DesktopBackend> MakeLxqtBackend(const std::string& screenFolder)
{
    return std::make_unique<PcmanfmQtBackend>(
        screenFolder.empty() ? std::nullopt : std::optional<ScreenPictures>(ScreenPictures(screenFolder)));
}

std::unique_ptr<DesktopBackend> MakeLxdeBackend()
{
    return std::make_unique<PcmanfmBackend>();
}

} // namespace platform::posix
