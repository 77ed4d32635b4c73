#include "platform/system.h"

#include <windows.h>

#include <cstring>

namespace platform {

const char kPathSeparator = '\\';
const char* const kPathDelimiters = "\\:";

std::string ExecutablePath()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length);
}

std::string ConvertedBitmapPath()
{
    return "c:\\tapeta.bmp";
}

std::string SystemErrorMessage(int code)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message(text ? text : "", length);
    LocalFree(text);
    while (!message.empty() && std::strchr(" \t\r\n.", message.back()))
        message.pop_back();
    return message;
}

} // namespace platform
