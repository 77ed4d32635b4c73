#include "platform/settings_location.h"

#include "platform/file.h"
#include "posix/xdg.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Only a folder that denies writing sends the settings elsewhere; any other
// failure shows at the first write, with the file beside the program named.
bool FolderDeniesWriting(const std::string& folder)
{
    if (access(folder.c_str(), W_OK) == 0)
        return false;
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

} // namespace

SettingsLocation::SettingsLocation(std::string besideProgram)
    : read_(std::move(besideProgram)), write_(read_)
{
    if (!FolderDeniesWriting(FolderOf(read_)))
        return;
    write_ = posix::ProgramFolder(posix::XdgConfigHome()) + "/morvelant.ini";
    if (Exists(write_))
        read_ = write_;
}

bool SettingsLocation::PrepareWrite()
{
    if (read_ == write_)
        return true;
    // Made meanwhile, by another run of the program: it holds the newer settings.
    if (Exists(write_)) {
        read_ = write_;
        return true;
    }
    if (!MakeFolders(FolderOf(write_)))
        return false;
    int error = 0;
    const FilePtr original = OpenForReading(read_, error);
    if (original) {
        const auto text = ReadWholeFile(original.get());
        if (!text || WriteFileAtomically(write_, *text) != 0)
            return false;
    } else if (error != ENOENT) {
        return false;
    }
    read_ = write_;
    return true;
}

} // namespace platform
