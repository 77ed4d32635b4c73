/*
 * Hands pictures to the desktop's back end and records the last accepted one in the registry file.
 * ShowPicture checks the path, calls HandOver and stores the absolute path only after success;
 * ShowLastPictureAgain reads it back and goes through the same HandOver. There the back end's
 * result decides what becomes of the link made for the picture.
 */
#include "posix/wallpaper/desktops/desktop_service.h"

#include "platform/desktop_style.h"
#include "platform/message_line.h"
#include "platform/system.h"
#include "posix/reg_file.h"
#include "posix/reg_file_key.h"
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
    // Opening without O_NONBLOCK could hang on a FIFO with no writer. The type is then read from
    // the open descriptor, so it belongs to the file just opened.
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd)
        return errno;
    struct stat info {};
    if (fstat(fd.get(), &info) != 0)
        return errno;
    // Errno values are returned even for a wrong file type, so that the caller can word each
    // refusal through SystemErrorMessage.
    return S_ISREG(info.st_mode) ? 0 : (S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
}

} // namespace

DesktopWallpaperService::DesktopWallpaperService(std::string desktopName, std::unique_ptr<DesktopBackend> backend,
                                                 std::string linkFolder, std::string registryFile,
                                                 std::ostream& messages)
    : desktopName_(std::move(desktopName)), backend_(std::move(backend)), links_(std::move(linkFolder)),
      desktopKey_(RegistryKeyPath(RegistryRoot::CurrentUser, kDesktopKey)), registryFile_(std::move(registryFile)),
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
    // Should the working directory be unavailable, this gives an empty path rather than an
    // exception, and the check below reports it as unreadable.
    const std::string absolute = path.front() == '/' ? path : std::filesystem::absolute(path, ignored).string();
    if (const int error = ReadableFileError(absolute)) {
        Tell("wallpaper not changed on " + desktopName_ + ": cannot read \"" + absolute
             + "\": " + SystemErrorMessage(error));
        return false;
    }

    // A refused picture is not recorded, so the registry file still names the one accepted before.
    if (!HandOver(absolute, layout))
        return false;
    // The style values went to the same file a moment ago; should this write
    // fail all the same, only the picture's return after a log-out is lost.
    if (const auto key = CreateRegFileKey(registryFile_, desktopKey_))
        key->SetString(kWallpaperValue, absolute);
    return true;
}

bool DesktopWallpaperService::ShowLastPictureAgain()
{
    // True here means that nothing went wrong, not that a picture was shown.
    if (backend_->KeepsWallpaper())
        return true;
    const auto key = OpenRegFileKey(registryFile_, desktopKey_);
    const std::optional<std::string> picture = key ? key->GetString(kWallpaperValue) : std::nullopt;
    // No key, no value, an empty value or a picture since deleted all count as nothing to show: no
    // message is written and the result is still true. Only a refusal in HandOver makes it false.
    if (!picture || picture->empty() || ReadableFileError(*picture) != 0)
        return true;
    // The key cannot be null here, because a picture was read from it. The layout is rebuilt from
    // the tile and style values, with a missing one passed as empty text.
    return HandOver(*picture, LayoutOfDesktopStyle(key->GetString(kTileWallpaperValue).value_or(""),
                                                   key->GetString(kWallpaperStyleValue).value_or("")));
}

// Both callers have checked that the picture is readable; this method does not check again.
bool DesktopWallpaperService::HandOver(const std::string& picture, WallpaperLayout layout)
{
    const std::string shown = links_.Link(picture);
    const ApplyResult result = backend_->Apply(shown, layout);
    if (!result.note.empty())
        Tell(desktopName_ + ": " + result.note);
    if (result.shown) {
        links_.Keep(shown);
        return true;
    }
    // A refusal after part of the desktop named the new link keeps every
    // link: the desktop may name the old one or the new one.
    if (!result.named)
        links_.Discard(shown);
    Tell("wallpaper not changed on " + desktopName_ + ": " + result.failure);
    return false;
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
