/*
 * Lays out a runnable copy of the program and builds the variables it is started with. Both
 * functions work in the same sandbox folder: the path returned by one becomes a contender's first
 * argument, the vector from the other its whole environment.
 */
#include "program_copy.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace bench {

namespace fs = std::filesystem;

std::string InstallProgram(const testing_support::Sandbox& folder, const std::string& name, const std::string& picture)
{
    fs::create_directories(folder / name);
    const std::string program = folder / (name + "/morvelant");
    // copy_file throws when the target exists, so each `name` serves once per folder.
    fs::copy_file(MORVELANT_PROGRAM, program);
    // The window module goes beside the copy, where the program has one.
    if (const fs::path module = MORVELANT_WINDOW_MODULE; !module.empty())
        fs::copy_file(module, fs::path(folder / name) / module.filename());
    // For the picture /t/a.jpg the last line reads 0=1/t/a.jpg, the digit standing straight before
    // the path.
    std::ofstream(program + ".ini") << "[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\n[Tapety]\n0=1" << picture
                                    << "\n";
    return program;
}

std::vector<std::string> ProgramEnvironment(const testing_support::Sandbox& folder, bool offscreen)
{
    std::vector<std::string> environment{
        "HOME=" + folder / "home",
        "XDG_CONFIG_HOME=" + folder / "config",
        "XDG_DATA_HOME=" + folder / "data",
        "XDG_CACHE_HOME=" + folder / "cache",
        "XDG_RUNTIME_DIR=" + RuntimeFolder(folder),
        "DBUS_SESSION_BUS_ADDRESS=disabled:",
    };
    if (offscreen)
        environment.push_back("QT_QPA_PLATFORM=offscreen");
    for (const char* kept : {"PATH", "LANG", "LC_ALL"}) {
        // An unset variable is left out; a null pointer must not reach the string.
        if (const char* value = std::getenv(kept))
            environment.push_back(std::string(kept) + "=" + value);
    }
    return environment;
}

} // namespace bench
