#pragma once

#include "platform/registry.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What the Windows registry tells beyond platform/registry.h.

// The system's code for how this thread's last opening, creation or write
// through platform/registry.h ended (ERROR_SUCCESS when it did not fail), so
// that a refusal (ERROR_ACCESS_DENIED) can be told from other failures.
long LastRegistryError();

// A string value read with read access alone, which a standard user has to
// the machine's keys that refuse writing; nothing when it cannot be read.
std::optional<std::string> ReadRegistryString(RegistryRoot root, std::string_view subKey, const std::string& name);

} // namespace platform
