#pragma once

#include "platform/wallpaper_service.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Stands in for the desktop, which tests cannot show: records each path it
// is handed.
class RecordingWallpaperService final : public platform::WallpaperService {
public:
    explicit RecordingWallpaperService(std::shared_ptr<std::vector<std::string>> calls)
        : calls_(std::move(calls)) {}

    void SetDeskWallpaper(const std::string& path) override { calls_->push_back(path); }

private:
    std::shared_ptr<std::vector<std::string>> calls_;
};

} // namespace testing_support
