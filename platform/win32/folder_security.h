#pragma once

#include <windows.h>

namespace platform {

// Whether a folder's security descriptor (with its owner, group and access
// list) denies adding files to the token this thread acts with: the user's
// it impersonates, else the program's own, as a write would meet it. A
// standard user meets such a denial in Program Files and in the root of
// drive C:, which lets him add folders but not files. A failure to find out
// is no denial.
bool SecurityDeniesAddingFiles(PSECURITY_DESCRIPTOR descriptor);

} // namespace platform
