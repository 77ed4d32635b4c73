#include "core/picture/picture_file.h"

#include "core/error.h"
#include "platform/system.h"

#include <cstdio>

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
    std::vector<char> data;
    char buffer[1 << 16];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
        data.insert(data.end(), buffer, buffer + read);
    return data;
}

} // namespace core
