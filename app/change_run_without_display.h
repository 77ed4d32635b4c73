#pragma once

#include <string>

// A start where no display can be reached: the change run, with the same
// start-up reads, picking, writes and desktop back end as with the window,
// its errors on standard error. Any other start would need the window and is
// refused. Returns the program's exit status (core::ExitStatus).
int RunWithoutDisplay(const std::string& firstArgument);
