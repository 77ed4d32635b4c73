/*
 * Picks, once per created service, the backend that fits the running desktop. Detection reads the
 * environment through a getenv callback and yields a family and a name; the family selects the
 * backend, which then moves into a service that owns it. A family without a backend still yields a
 * service, one that is given only the name and the error stream, so callers get an object either
 * way.
 */
#include "platform/wallpaper_service.h"

#include "platform/system.h"
#include "posix/reg_file_key.h"
#include "posix/wallpaper/desktops/backend.h"
#include "posix/wallpaper/desktops/desktop_service.h"
#include "posix/wallpaper/desktops/detect.h"
#include "posix/xdg.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace platform {

namespace {

using namespace posix;

// `folder` is the program's own, where the pictures handed over are kept.
std::unique_ptr<DesktopBackend> BackendFor(DesktopFamily family, const std::string& folder)
{
    switch (family) {
    case DesktopFamily::Gnome:
        return MakeGnomeBackend(folder);
    case DesktopFamily::Cinnamon:
        return MakeCinnamonBackend();
    case DesktopFamily::Mate:
        return MakeMateBackend();
    case DesktopFamily::Xfce:
        return MakeXfceBackend();
    case DesktopFamily::Plasma:
        return MakePlasmaBackend();
    case DesktopFamily::Lxqt:
        return MakeLxqtBackend(folder);
    case DesktopFamily::Lxde:
        return MakeLxdeBackend();
    case DesktopFamily::Sway:
        return MakeSwayBackend();
    case DesktopFamily::Wayland: {
        const std::string runtime = XdgRuntimeDir();
        // An empty runtime folder is passed on as empty: ProgramFolder would turn it into
        // "/morvelant", a folder at the root.
        return MakeSwaybgBackend(runtime.empty() ? runtime : ProgramFolder(runtime));
    }
    case DesktopFamily::X11:
        return MakeX11Backend();
    case DesktopFamily::None:
        break;
    }
    return nullptr;
}

} // namespace

std::unique_ptr<WallpaperService> CreateWallpaperService()
{
    const DetectedDesktop desktop = DetectDesktop([](const char* name) { return std::getenv(name); });
    // The links live beside the converted bitmap, in the program's own folder.
    const std::string linkFolder = std::filesystem::path(ConvertedBitmapPath()).parent_path().string();
    // The same folder goes to the service below, so links made by a backend and by the service
    // share one place.
    auto backend = BackendFor(desktop.family, linkFolder);
    if (!backend)
        return std::make_unique<UnrecognisedDesktopService>(desktop.name, std::cerr);
    return std::make_unique<DesktopWallpaperService>(desktop.name, std::move(backend), linkFolder, RegistryFilePath(),
                                                     std::cerr);
}

} // namespace platform
