#include "platform/system.h"

#include "per_user_settings.h"
#include "win32/local_app_data.h"

#include <windows.h>

#include <cstring>

namespace platform {

const char kPathSeparator = '\\';
const char* const kPathDelimiters = "\\:";

std::string ExecutablePath()
{
    // The system cuts the path to the buffer without failing: a path that
    // fills it is asked for again with more room.
    for (std::string path(MAX_PATH, '\0');; path.resize(path.size() * 2)) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
    }
}

std::string ConvertedBitmapPath()
{
    // The root of drive C: lets a standard user add folders but not files:
    // the bitmap then goes to the user's own folder. Decided from the root's
    // security, not by a write, whose refusal would leave no bitmap to show.
    const std::string root = "c:\\";
    const char name[] = "tapeta.bmp";
    if (!FolderDeniesWriting(root))
        return root + name;
    const std::string folder = LocalProgramFolder();
    return (folder.empty() ? root : folder + "\\") + name;
}

std::string SystemErrorMessage(int code)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message(text ? text : "", length);
    LocalFree(text);
    while (!message.empty() && std::strchr(" \t\r\n.", message.back()))
        message.pop_back();
    return message;
}

} // namespace platform
