/*
 * Lists mounted folders worth browsing by filtering the process's own mount table, with the root
 * first, and alone when the table cannot be opened.
 */
#include "platform/drives.h"

#include <mntent.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

namespace platform {

namespace {

struct MountTableCloser {
    void operator()(std::FILE* table) const { endmntent(table); }
};

bool IsBrowsedVolume(const mntent& mount)
{
    const std::string_view device = mount.mnt_fsname;
    const std::string_view type = mount.mnt_type;
    // Block devices and network shares ("host:/path", "//host/share"); no
    // read-only package images.
    const bool real = device.starts_with("/dev/") || device.find(':') != std::string_view::npos
                      || device.starts_with("//");
    return real && type != "squashfs";
}

} // namespace

std::vector<std::string> BrowsableDrives()
{
    std::vector<std::string> drives{"/"};
    const std::unique_ptr<std::FILE, MountTableCloser> table(setmntent("/proc/self/mounts", "r"));
    if (!table)
        return drives;
    // getmntent may reuse its storage on the next call, so the folder name is copied into the list
    // within the same pass.
    while (const mntent* mount = getmntent(table.get())) {
        if (IsBrowsedVolume(*mount) && std::find(drives.begin(), drives.end(), mount->mnt_dir) == drives.end())
            drives.emplace_back(mount->mnt_dir);
    }
    // Sorting starts after the root to keep it first: "/", "/mnt/b", "/home" becomes "/", "/home",
    // "/mnt/b".
    std::sort(drives.begin() + 1, drives.end());
    return drives;
}

} // namespace platform
