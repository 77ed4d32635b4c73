/*
 * Lets a unique_ptr own a Win32 handle; null is not closed, INVALID_HANDLE_VALUE would be.
 */
#pragma once

#include <windows.h>

#include <memory>

namespace platform {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

} // namespace platform
