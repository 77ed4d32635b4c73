#include "platform/settings_location.h"

#include "per_user_settings.h"
#include "platform/file.h"
#include "platform/system.h"

#include <cstdio>

namespace platform {

namespace {

std::string FolderOf(const std::string& path)
{
    const auto cut = path.find_last_of(kPathDelimiters);
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

std::string ReadWhole(std::FILE* file)
{
    std::string text;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    return text;
}

} // namespace

SettingsLocation::SettingsLocation(std::string besideProgram)
    : read_(std::move(besideProgram)), write_(read_)
{
    if (!FolderDeniesWriting(FolderOf(read_)))
        return;
    write_ = PerUserSettingsPath();
    if (IsRegularFile(write_))
        read_ = write_;
}

bool SettingsLocation::PrepareWrite()
{
    if (read_ == write_)
        return true;
    // Made meanwhile, by another run of the program: it holds the newer settings.
    if (IsRegularFile(write_)) {
        read_ = write_;
        return true;
    }
    if (!MakePerUserSettingsFolder())
        return false;
    if (IsRegularFile(read_)) {
        int error = 0;
        const FilePtr original = OpenForReading(read_, error);
        if (!original)
            return false;
        const std::string text = ReadWhole(original.get());
        if (std::ferror(original.get()) || WriteFileAtomically(write_, text) != 0)
            return false;
    }
    read_ = write_;
    return true;
}

} // namespace platform
