/*
 * Supplies the POSIX path separators, the paths of the running executable and the converted
 * bitmap, and the texts of system errors.
 */
#include "platform/system.h"

#include "posix/read_link.h"
#include "posix/xdg.h"

#include <cstring>
#include <string>

namespace platform {

const char kPathSeparator = '/';
const char* const kPathDelimiters = "/";

std::string ExecutablePath()
{
    return posix::ReadLink("/proc/self/exe").value_or("");
}

std::string ConvertedBitmapPath()
{
    return posix::ProgramFolder(posix::XdgDataHome()) + "/tapeta.bmp";
}

std::string SystemErrorMessage(int code)
{
    std::string message = std::strerror(code);
    // Trailing blanks, line ends and full stops go, so "Failed.\n" becomes "Failed".
    while (!message.empty() && std::strchr(" \t\r\n.", message.back()))
        message.pop_back();
    return message;
}

} // namespace platform
