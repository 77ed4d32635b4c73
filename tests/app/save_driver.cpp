// The interactive save, as the window's save button runs it, without the
// window: the list given as arguments, then the settings and the autostart
// entry. Exit status 0 when the save succeeded, 1 with the error's message on
// standard error when it raised one.
#include "core/autostart.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/wallpaper_list.h"

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    try {
        core::OpenSettings();
        for (int i = 1; i < argc; ++i)
            core::WallpaperList.Append(argv[i]);
        core::SaveSettings(200, true, false, std::string("/home/ania/Obrazy"));
        core::RegisterAutostart();
        core::CloseSettings();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "save_driver: %s\n", error.what());
        return 1;
    }
}
