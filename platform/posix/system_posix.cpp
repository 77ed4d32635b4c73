#include "platform/system.h"

#include "posix/xdg.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace platform {

const char kPathSeparator = '/';
const char* const kPathDelimiters = "/";

std::string ExecutablePath()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0)
        return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

std::string ConvertedBitmapPath()
{
    return posix::ProgramFolder(posix::XdgDataHome()) + "/tapeta.bmp";
}

std::string SystemErrorMessage(int code)
{
    std::string message = std::strerror(code);
    while (!message.empty() && std::strchr(" \t\r\n.", message.back()))
        message.pop_back();
    return message;
}

} // namespace platform
