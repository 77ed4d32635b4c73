#pragma once

#include "platform/wallpaper_service.h"
#include "support/row_names.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

// One picture handed to the desktop, with the layout it was to be shown in.
struct ShownWallpaper {
    std::string path;
    platform::WallpaperLayout layout;

    bool operator==(const ShownWallpaper&) const = default;
};

// For GoogleTest's messages.
inline void PrintTo(const ShownWallpaper& shown, std::ostream* out)
{
    *out << '"' << shown.path << "\" " << LayoutWord(shown.layout);
}

// What the service records for a call that shows the last picture again.
inline const ShownWallpaper kShownAgain{"(the last picture again)", platform::WallpaperLayout::Centred};

// Stands in for the desktop, which tests cannot show: records each picture it
// is handed with its layout, and each call to show the last one again, and
// answers that the desktop took it, or, when told to refuse, that it did not.
class RecordingWallpaperService final : public platform::WallpaperService {
public:
    explicit RecordingWallpaperService(std::shared_ptr<std::vector<ShownWallpaper>> calls, bool refuses = false)
        : calls_(std::move(calls)), refuses_(refuses)
    {
    }

    bool ShowPicture(const std::string& path, platform::WallpaperLayout layout) override
    {
        calls_->push_back({path, layout});
        return !refuses_;
    }

    bool ShowLastPictureAgain() override
    {
        calls_->push_back(kShownAgain);
        return !refuses_;
    }

private:
    std::shared_ptr<std::vector<ShownWallpaper>> calls_;
    bool refuses_;
};

} // namespace testing_support
