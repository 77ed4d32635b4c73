#include "window_module.h"

#include "window.h"

// One executable on Windows: the window part is linked in.
int RunWindowModule(int argc, char* argv[], const std::string& platform)
{
    return MorvelantRunWindow(argc, argv, platform.c_str());
}
