/*
 * Checks that a picture can be read, passes a link to it to the desktop's back end and writes a
 * message line when something fails. ShowPicture settles the link by the outcome: Link comes
 * before Apply, then Keep follows success and Discard a refusal.
 */
#include "posix/wallpaper/desktop_service.h"

#include "platform/message_line.h"
#include "platform/system.h"
#include "posix/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <ostream>

namespace platform::posix {

namespace {

// 0 when the path names a regular file this user can read, else why not.
int ReadableFileError(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer. Checking the type
    // through the descriptor looks at the very file that was opened, and the returned errno is
    // copied before UniqueFd closes it.
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd)
        return errno;
    struct stat info {};
    if (fstat(fd.get(), &info) != 0)
        return errno;
    return S_ISREG(info.st_mode) ? 0 : (S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
}

} // namespace

DesktopWallpaperService::DesktopWallpaperService(std::string desktopName, std::unique_ptr<DesktopBackend> backend,
                                                 std::string linkFolder, std::ostream& messages)
    : desktopName_(std::move(desktopName)), backend_(std::move(backend)), links_(std::move(linkFolder)),
      messages_(messages)
{
}

bool DesktopWallpaperService::ShowPicture(const std::string& path, WallpaperLayout layout)
{
    if (path.empty()) {
        Tell("wallpaper not changed on " + desktopName_ + ": no picture was given");
        return false;
    }
    std::error_code ignored;
    // The error_code overload reports failure by an empty path instead of throwing; the
    // readability check below then refuses that path with ENOENT.
    const std::string absolute = path.front() == '/' ? path : std::filesystem::absolute(path, ignored).string();
    if (const int error = ReadableFileError(absolute)) {
        Tell("wallpaper not changed on " + desktopName_ + ": cannot read \"" + absolute + "\": "
             + SystemErrorMessage(error));
        return false;
    }

    const std::string shown = links_.Link(absolute);
    // The back end gets the link, not the picture's own path, so Keep and Discard must be given
    // the same string.
    const ApplyResult result = backend_->Apply(shown, layout);
    if (!result.note.empty())
        Tell(desktopName_ + ": " + result.note);
    if (result.shown) {
        links_.Keep(shown);
    } else {
        links_.Discard(shown);
        Tell("wallpaper not changed on " + desktopName_ + ": " + result.failure);
    }
    return result.shown;
}

void DesktopWallpaperService::Tell(const std::string& text) const
{
    WriteMessageLine(messages_, text);
}

bool UnrecognisedDesktopService::ShowPicture(const std::string&, WallpaperLayout)
{
    const std::string what = currentDesktop_.empty() ? std::string("no desktop session was recognised")
                                                     : "the desktop \"" + currentDesktop_ + "\" is not supported";
    WriteMessageLine(messages_, "wallpaper not changed: " + what);
    return false;
}

} // namespace platform::posix
