#pragma once

#include <string>

namespace platform::posix {

// Desktops ignore a wallpaper setting that does not change, and every JPEG
// becomes the same converted bitmap; so each picture is handed over under a
// name of its own: a new hard link to it in one folder. A link stays until the
// desktop has taken a newer one, so the file on show is never deleted.
class ShownLinks {
public:
    explicit ShownLinks(std::string folder, std::string prefix = "shown-")
        : folder_(std::move(folder)), prefix_(std::move(prefix))
    {
    }

    // A new link to the picture in the folder, or the picture's own path when
    // none can be made there (another file system, a folder without access).
    std::string Link(const std::string& picture) const;
    // The desktop now shows `shown`: removes every other link.
    void Keep(const std::string& shown) const;
    // The desktop refused `shown` before any of its settings named it:
    // removes it when it is a link of ours.
    void Discard(const std::string& shown) const;

private:
    bool IsOurs(const std::string& path) const;

    std::string folder_;
    std::string prefix_; // of every name the links have
};

} // namespace platform::posix
