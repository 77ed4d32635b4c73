/*
 * Tells a picture's kind from its path and opens or reads picture files. The kind rests on the
 * extension alone, not on the file's contents. ReadPictureFile goes through OpenPictureFile, so a
 * failed open raises the same core::Error from both.
 */
#include "core/picture/picture_file.h"

#include "core/error.h"
#include "platform/ascii.h"
#include "platform/system.h"

#include <cstdio>

namespace core {

std::string_view PictureExtension(std::string_view path)
{
    // The folder is cut off first, so that a dot in its name is not taken for the extension's:
    // "a.b/pic" has none, "a.b/pic.old.jpg" gives "jpg".
    const auto folder = path.find_last_of(platform::kPathDelimiters);
    const std::string_view name = folder == std::string_view::npos ? path : path.substr(folder + 1);
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

PictureKind PictureKindOf(std::string_view path)
{
    const std::string extension = platform::AsciiLower(PictureExtension(path));
    if (extension == "bmp")
        return PictureKind::Bitmap;
    if (extension == "jpg" || extension == "jpeg")
        return PictureKind::Jpeg;
    if (extension == "ico")
        return PictureKind::Icon;
    if (extension == "wmf" || extension == "emf")
        return PictureKind::Metafile;
    return PictureKind::Unknown;
}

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
    // Only the bytes just read are appended, as the last block is usually short; an empty file
    // gives an empty vector.
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
        data.insert(data.end(), buffer, buffer + read);
    return data;
}

} // namespace core
