#pragma once

// The built program as the benchmarks start it: a copy in a folder of its
// own with its settings file beside it, and an environment that keeps every
// write inside the benchmark's folder.

#include "side_by_side.h"
#include "support/sandbox.h"

#include <string>
#include <vector>

namespace bench {

// A copy of the program in `folder`/`name`, its settings file listing one
// picture, stretched, applied at every change run.
std::string InstallProgram(const testing_support::Sandbox& folder, const std::string& name, const std::string& picture);

// Every folder the program writes to inside `folder`; no desktop, session bus
// or compositor named, so the wallpaper is handed to no desktop and a change
// run ends with status 3. On Qt's offscreen platform, or with no display.
std::vector<std::string> ProgramEnvironment(const testing_support::Sandbox& folder, bool offscreen = true);

// What a change run that applied its picture exits with here.
constexpr int kNoDesktopStatus = 3;

} // namespace bench
