#pragma once

#include "platform/wallpaper_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// GoogleTest's name for a row of a table of cases: the row's own `name`.
struct RowName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const
    {
        return std::string(info.param.name);
    }
};

// "centred", "stretched" or "tiled", for row names and messages.
inline const char* LayoutWord(platform::WallpaperLayout layout)
{
    switch (layout) {
    case platform::WallpaperLayout::Centred:
        return "centred";
    case platform::WallpaperLayout::Stretched:
        return "stretched";
    case platform::WallpaperLayout::Tiled:
        return "tiled";
    }
    return "?";
}

} // namespace testing_support
