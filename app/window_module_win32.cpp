#include "window_module.h"

#include "window.h"

// One executable on Windows: the window part is linked in, with the one
// platform plugin Qt has there.
int RunWindowModule(int argc, char* argv[], const std::string&)
{
    return MorvelantRunWindow(argc, argv);
}
