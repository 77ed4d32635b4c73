/*
 * Answers the help and version switches itself, then chooses between the window and the run
 * without a display. WindowPlatform makes that choice from the whole command line: a plugin name
 * leads to the window module, an empty result to RunWithoutDisplay, and the status of either
 * becomes the program's.
 */
#include "change_run_without_display.h"
#include "window_module.h"
#include "window_platform.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// The exit numbers are written out by hand, so a changed status has to be changed here as well.
constexpr const char* kUsage =
    "Usage: morvelant [/zmien]\n"
    "       morvelant --help | --version\n"
    "\n"
    "Changes the desktop wallpaper to the next picture of a list. Without arguments\n"
    "the window opens to edit the list and the settings.\n"
    "\n"
    "  /zmien          the change run: apply the next picture as the saved settings\n"
    "                  say (list order or random, each new day or each log-on),\n"
    "                  record it and end; no display is needed. The switch counts\n"
    "                  only as the first argument, in any letter case.\n"
    "  -h, --help      print this help and end\n"
    "  -V, --version   print the version and end\n"
    "\n"
    "Files:\n"
    "  <program>.ini beside the program (e.g. /usr/bin/morvelant.ini), or\n"
    "  $XDG_CONFIG_HOME/morvelant/morvelant.ini when that folder is not writable\n"
    "                                     the settings and the list of pictures\n"
    "  $XDG_CONFIG_HOME/morvelant/registry.reg    the desktop style values\n"
    "  $XDG_DATA_HOME/morvelant/tapeta.bmp        a JPEG picture converted for the desktop\n"
    "  $XDG_CONFIG_HOME/autostart/Morvelant.desktop   the change run at each log-on\n"
    "\n"
    "Exit status:\n"
    "  0  a picture was applied, or the each-new-day rule applied nothing today\n"
    "  1  the change run failed; the message is on standard error\n"
    "  2  the window was asked for but no display can be reached\n"
    "  3  the picture was prepared but the desktop could not be told\n";

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv, argv + argc);
    // Stays empty when no argument, or not even a program name, was given. Later arguments are not
    // looked at here: "/zmien --help" prints no help.
    const std::string first = arguments.size() > 1 ? arguments[1] : std::string();
    if (first == "--help" || first == "-h") {
        std::cout << kUsage;
        return 0;
    }
    if (first == "--version" || first == "-V") {
        std::cout << "Morvelant 1.0\n";
        return 0;
    }
    // Qt aborts with a core dump when its platform cannot start.
    const std::string platform = WindowPlatform(arguments);
    // A change switch does not matter to this test: with a reachable display "/zmien" goes to the
    // window module too, which receives argc and argv unchanged.
    if (platform.empty())
        return RunWithoutDisplay(first);

    return RunWindowModule(argc, argv, platform);
}
