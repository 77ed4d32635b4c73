/*
 * Opens a picture for reading and turns a failure into an Error giving the path and the system's
 * reason.
 */
#include "picture_file.h"

#include "error.h"
#include "platform/system.h"

namespace core {

platform::FilePtr OpenPictureFile(const std::string& path)
{
    int error = 0;
    platform::FilePtr file = platform::OpenForReading(path, error);
    if (!file)
        throw Error(FormatMessage("Cannot open file \"%s\". %s", {path, platform::SystemErrorMessage(error)}));
    return file;
}

} // namespace core
