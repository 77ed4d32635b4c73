#include "window_module.h"

#include "core/change_run.h"
#include "platform/message_line.h"
#include "platform/system.h"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kModuleName = "morvelant-window.so";

struct ModuleCloser {
    void operator()(void* module) const { dlclose(module); }
};
using Module = std::unique_ptr<void, ModuleCloser>;

int Refuse(const std::string& message)
{
    platform::WriteMessageLine(std::cerr, message);
    return core::kExitFailed;
}

} // namespace

int RunWindowModule(int argc, char* argv[], const std::string& platform)
{
    // Installed, the module lies in the program's own folder under the
    // library folder; in the build folder (and beside a copied program) it
    // lies beside the program. Both are found from where the program is, so
    // that a moved install tree still works.
    const fs::path folder = fs::path(platform::ExecutablePath()).parent_path();
    const fs::path installed = folder / MORVELANT_WINDOW_MODULE_FOLDER / kModuleName;
    const fs::path beside = folder / kModuleName;
    std::error_code ignored;
    const fs::path& path = fs::exists(installed, ignored) ? installed : beside;
    if (!fs::exists(path, ignored))
        return Refuse(std::string("the window module ") + kModuleName + " is neither in "
                      + installed.parent_path().lexically_normal().string() + " nor beside the program");

    // Never unloaded: Qt, loaded with it, may still have work to do at exit.
    const Module module(dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE));
    if (!module)
        return Refuse(dlerror());
    const auto run = reinterpret_cast<int (*)(int, char**, const char*)>(dlsym(module.get(), "MorvelantRunWindow"));
    if (!run)
        return Refuse(dlerror());
    return run(argc, argv, platform.c_str());
}
