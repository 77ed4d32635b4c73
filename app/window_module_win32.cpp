#include "window_module.h"

#include "window.h"

// One executable on Windows: the window part is linked in.
int RunWindowModule(int argc, char* argv[])
{
    return MorvelantRunWindow(argc, argv);
}
