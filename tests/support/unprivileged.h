#pragma once

#include "sandbox.h"

#include <sys/types.h>

#include <filesystem>
#include <vector>

namespace testing_support {

// Root is denied no write, so a test that needs a folder denying writes runs
// its program as nobody when it runs as root, and as the tester otherwise.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

bool RunsAsRoot();

// Lets the program's user write nowhere in `denied` folders of the sandbox but
// everywhere else in it: as root, hands all the rest over to nobody; otherwise
// takes the owner's write permission off the denied folders.
void DenyWriting(const Sandbox& sandbox, const std::vector<std::filesystem::path>& denied);

} // namespace testing_support
