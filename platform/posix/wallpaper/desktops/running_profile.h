#pragma once

#include <string>

namespace platform::posix {

// The settings profile of this user's running desktop program `program`
// (pcmanfm and pcmanfm-qt keep their settings per profile, chosen with
// --profile or -p): "default" when it runs without one, or does not run.
std::string RunningProfile(const std::string& program);

} // namespace platform::posix
