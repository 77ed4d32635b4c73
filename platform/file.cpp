#include "platform/file.h"

#include <filesystem>
#include <system_error>

namespace platform {

bool MakeFolders(const std::string& folder)
{
    // Through char8_t, as ListFolder names them: MinGW's narrow conversion
    // ignores the UTF-8 code page.
    const std::filesystem::path path(std::u8string(folder.begin(), folder.end()));
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

std::optional<std::string> ReadWholeFile(std::FILE* file)
{
    std::string text;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    if (std::ferror(file))
        return std::nullopt;
    return text;
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    int error = 0;
    const FilePtr file = OpenForReading(path, error);
    if (!file)
        return std::nullopt;
    return ReadWholeFile(file.get());
}

int WriteFileAtomically(const std::string& path, std::string_view contents)
{
    AtomicFile file(path);
    if (file.error() == 0 && file.Write(contents))
        file.Commit();
    return file.error();
}

} // namespace platform
