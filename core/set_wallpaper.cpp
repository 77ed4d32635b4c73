#include "set_wallpaper.h"
#include "platform/wallpaper_service.h"
namespace core {
void SetWallpaper(const std::string& entry, const Desktop& desktop) { desktop.service.SetDeskWallpaper(entry.substr(1)); }
}
