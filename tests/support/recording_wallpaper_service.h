#pragma once

#include "platform/wallpaper_service.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Stands in for the desktop, which tests cannot show: records each path it
// is handed, and answers that the desktop took it, or, when told to refuse,
// that it did not.
class RecordingWallpaperService final : public platform::WallpaperService {
public:
    explicit RecordingWallpaperService(std::shared_ptr<std::vector<std::string>> calls, bool refuses = false)
        : calls_(std::move(calls)), refuses_(refuses) {}

    bool SetDeskWallpaper(const std::string& path) override
    {
        calls_->push_back(path);
        return !refuses_;
    }

private:
    std::shared_ptr<std::vector<std::string>> calls_;
    bool refuses_;
};

} // namespace testing_support
