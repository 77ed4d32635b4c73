#pragma once

#include "platform/wallpaper_service.h"
#include "posix/wallpaper/desktops/backend.h"
#include "posix/wallpaper/desktops/shown_links.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace platform::posix {

// The wallpaper service of a recognised desktop: checks that the picture can
// be read, hands the desktop's back end a fresh link to it with the layout,
// and tells on standard error, in one line, when the desktop could not take
// it. As the system's service does, it records the picture it was handed in
// the desktop key of the registry file at `registryFile`, from where it shows
// it again at a log-on on a desktop that forgets. Nothing is ever raised.
class DesktopWallpaperService final : public WallpaperService {
public:
    DesktopWallpaperService(std::string desktopName, std::unique_ptr<DesktopBackend> backend, std::string linkFolder,
                            std::string registryFile, std::ostream& messages);

    bool ShowPicture(const std::string& path, WallpaperLayout layout) override;
    bool ShowLastPictureAgain() override;

private:
    // Hands a readable picture over; true when the desktop took it.
    bool HandOver(const std::string& picture, WallpaperLayout layout);
    void Tell(const std::string& text) const;

    std::string desktopName_;
    std::unique_ptr<DesktopBackend> backend_;
    ShownLinks links_;
    std::string desktopKey_;
    std::string registryFile_;
    std::ostream& messages_;
};

// The service when no desktop is recognised: it says so, changes nothing and
// reports that the desktop was not told.
class UnrecognisedDesktopService final : public WallpaperService {
public:
    UnrecognisedDesktopService(std::string currentDesktop, std::ostream& messages)
        : currentDesktop_(std::move(currentDesktop)), messages_(messages)
    {
    }

    bool ShowPicture(const std::string& path, WallpaperLayout layout) override;
    // Nothing is known of a desktop not recognised, and nothing is told.
    bool ShowLastPictureAgain() override { return true; }

private:
    std::string currentDesktop_;
    std::ostream& messages_;
};

} // namespace platform::posix
