/*
 * Composes a screen picture, stores it under a fresh name and offers it to the desktop through a
 * callback, then settles which files stay. A failure while making it leads to the fallback
 * callback, with the reason carried in `why` to the note. The temporary file lies in the folder
 * `names_` links into, which keeps both names on one file system, as a hard link needs.
 */
#include "posix/wallpaper/desktops/screen_pictures.h"

#include "platform/file.h"
#include "posix/wallpaper/drawing/screen_bitmap.h"

#include <stdlib.h>
#include <unistd.h>

namespace platform::posix {

std::optional<std::string> ScreenPictures::Make(const std::string& picture, WallpaperLayout layout, std::uint32_t fill,
                                                std::string& why) const
{
    std::string contents;
    try {
        contents = ComposeXScreen(picture, layout, fill);
    } catch (const ScreenPictureError& error) {
        why = error.what();
        return std::nullopt;
    }

    // Written whole under a temporary name, then given a fresh name of its own.
    std::string temporary = folder_ + "/.screen-XXXXXX";
    // mkstemp creates the file and fills in the Xs, so two runs cannot share a temporary name.
    const int fd = MakeFolders(folder_) ? mkstemp(temporary.data()) : -1;
    if (fd < 0) {
        why = "cannot write in " + folder_;
        return std::nullopt;
    }
    close(fd);
    const bool written = WriteFileAtomically(temporary, contents) == 0;
    // Link returns its argument when it cannot make a link, hence the comparison below; after a
    // success the unlink drops only the temporary name, not the contents.
    const std::string shown = written ? names_.Link(temporary) : std::string();
    unlink(temporary.c_str());
    if (!written || shown == temporary) {
        why = "cannot write in " + folder_;
        return std::nullopt;
    }
    return shown;
}

ApplyResult ScreenPictures::Show(const std::string& picture, WallpaperLayout layout, std::uint32_t fill,
                                 const std::function<ApplyResult(const std::string& screen)>& show,
                                 const std::function<ApplyResult()>& asItIs) const
{
    std::string why;
    const auto screen = Make(picture, layout, fill, why);
    if (!screen) {
        ApplyResult result = asItIs();
        if (result.shown)
            result.note = "the desktop lays the picture out itself, not as Windows would: " + why;
        return result;
    }
    ApplyResult result = show(*screen);
    // Older pictures go only after the desktop has taken this one. If it failed with `named` set,
    // the file stays, since a setting may already point to it.
    if (result.shown)
        names_.Keep(*screen);
    else if (!result.named)
        names_.Discard(*screen);
    return result;
}

} // namespace platform::posix
