#pragma once

#include "platform/registry.h"

#include <optional>
#include <string>

namespace testing_support {

// A desktop style value (TileWallpaper, WallpaperStyle) as the registry holds
// it; nothing when it or the desktop key is missing.
inline std::optional<std::string> StyleValue(const char* name)
{
    const auto key = platform::OpenRegistryKey(platform::RegistryRoot::CurrentUser, "Control Panel\\Desktop");
    return key ? key->GetString(name) : std::nullopt;
}

} // namespace testing_support
