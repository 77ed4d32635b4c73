// Telling each desktop to show a picture: one back end per family of desktops, and how the running one is found.
#pragma once

#include "posix/wallpaper/desktops/layout.h"

#include <memory>
#include <string>

namespace platform::posix {

struct ApplyResult {
    bool shown = false;
    // What failed, when the picture was not shown.
    std::string failure;
    // Something the user should know although the picture is shown, such as
    // a layout the desktop lacks.
    std::string note;
    // Refused part of the way, after some of the desktop's settings already
    // named the picture: that name must stay.
    bool named = false;

    static ApplyResult Shown(std::string note = {}) { return {true, {}, std::move(note)}; }
    static ApplyResult Failed(std::string failure) { return {false, std::move(failure), {}}; }
    static ApplyResult FailedAfterNaming(std::string failure) { return {false, std::move(failure), {}, true}; }
};

// How one family of desktops is told to show a picture. The path is absolute
// and names a readable file; the back end hands it over unchanged.
class DesktopBackend {
public:
    virtual ~DesktopBackend() = default;
    virtual ApplyResult Apply(const std::string& path, WallpaperLayout layout) = 0;
    // Whether the desktop shows its wallpaper again after a log-out and a
    // log-on by itself; one that forgets it is handed it again.
    virtual bool KeepsWallpaper() const { return true; }
};

// `screenFolder` is where the screen pictures GNOME needs for centred and
// tiled pictures are written; none are made when it is empty.
std::unique_ptr<DesktopBackend> MakeGnomeBackend(const std::string& screenFolder = {});
std::unique_ptr<DesktopBackend> MakeCinnamonBackend();
std::unique_ptr<DesktopBackend> MakeMateBackend();
std::unique_ptr<DesktopBackend> MakeXfceBackend();
std::unique_ptr<DesktopBackend> MakePlasmaBackend();
// Likewise, pcmanfm-qt's screen pictures, for every layout.
std::unique_ptr<DesktopBackend> MakeLxqtBackend(const std::string& screenFolder = {});
std::unique_ptr<DesktopBackend> MakeLxdeBackend();
std::unique_ptr<DesktopBackend> MakeSwayBackend();
// For Wayland compositors with the layer-shell protocol: a swaybg of our own.
// Its process id is kept in `stateFolder`, so that the next change ends it.
std::unique_ptr<DesktopBackend> MakeSwaybgBackend(std::string stateFolder);
std::unique_ptr<DesktopBackend> MakeX11Backend();

} // namespace platform::posix
