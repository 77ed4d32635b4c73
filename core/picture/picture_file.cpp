#include "core/picture/picture_file.h"

#include "core/error.h"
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

std::vector<char> ReadPictureFile(const std::string& path)
{
    const platform::FilePtr file = OpenPictureFile(path);
    const auto text = platform::ReadWholeFile(file.get());
    if (!text)
        throw Error("Stream read error");
    return {text->begin(), text->end()};
}

} // namespace core
