#pragma once

#include <string_view>

namespace core {

struct Desktop;

// Exit statuses of the program.
enum ExitStatus : int {
    kExitSucceeded = 0,
    // The change run raised an error.
    kExitFailed = 1,
    // The window was asked for where no display can be reached.
    kExitNeedsDisplay = 2,
    // The picture was prepared but the desktop could not be told.
    kExitNotShown = 3,
};

// Whether the start-up goes on with the change run: the first argument is the
// change switch and the loaded list is not empty.
bool ChangeRunAsked(std::string_view firstArgument);

// Whether the first command-line argument is the change switch "/zmien",
// compared without regard to the case of the letters a to z.
bool IsChangeSwitch(std::string_view firstArgument);

// The day of the month, 1 to 31, of the local date.
int TodaysDay();

// The change run, once the list and the modes are loaded: picks an entry in
// list order or at random, applies it on each run or only on a new day (a run
// that applies none has the last picture shown again where the desktop forgot
// it at log-out), and records the next position and today's day. Closes the
// settings file at its end; an error leaves it open and stops at the failing
// step. Returns false when a picture was prepared, or due again, but the
// desktop could not be told.
bool PerformChangeRun(bool listOrder, bool eachNewDay, int today, const Desktop& desktop);

} // namespace core
