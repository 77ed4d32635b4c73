#pragma once

#include <string>

// Runs the window part of the program (window.h) on the Qt platform plugin
// `platform` (window_platform.h), loading it first where it is a module of
// its own. Returns the program's exit status; a module that cannot be loaded
// is reported on standard error as a failed start.
int RunWindowModule(int argc, char* argv[], const std::string& platform);
