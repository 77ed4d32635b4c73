#pragma once

#include "core/error.h"

#include <functional>
#include <optional>
#include <string>

namespace testing_support {

// The message of the core::Error that `call` raises, or nothing.
inline std::optional<std::string> ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const core::Error& error) {
        return error.what();
    }
    return std::nullopt;
}

} // namespace testing_support
