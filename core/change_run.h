#pragma once

#include <string_view>

namespace core {

struct Desktop;

// Whether the first command-line argument is the change switch "/zmien",
// compared without regard to the case of the letters a to z.
bool IsChangeSwitch(std::string_view firstArgument);

// The day of the month, 1 to 31, of the local date.
int TodaysDay();

// The change run, once the list and the modes are loaded: picks an entry in
// list order or at random, applies it on each run or only on a new day, and
// records the next position and today's day. Closes the settings file at its
// end; an error leaves it open and stops at the failing step.
void PerformChangeRun(bool listOrder, bool eachNewDay, int today, const Desktop& desktop);

} // namespace core
