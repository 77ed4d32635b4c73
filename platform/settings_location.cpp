/*
 * Keeps settings beside the program unless that folder denies writing, and then moves them to a
 * per-user file. Until that file exists, read_ and write_ differ; PrepareWrite must succeed before
 * a write, and copies the old settings over once.
 */
#include "platform/settings_location.h"

#include "per_user_settings.h"
#include "platform/file.h"
#include "platform/system.h"

namespace platform {

namespace {

std::string FolderOf(const std::string& path)
{
    // The delimiter is kept, so a file in the root yields the root itself.
    const auto cut = path.find_last_of(kPathDelimiters);
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

} // namespace

SettingsLocation::SettingsLocation(std::string besideProgram) : read_(std::move(besideProgram)), write_(read_)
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
        const auto text = ReadWholeFile(original.get());
        if (!text || WriteFileAtomically(write_, *text) != 0)
            return false;
    }
    // Switched only after the copy succeeded, so a failure leaves reads on the old file.
    read_ = write_;
    return true;
}

} // namespace platform
