/*
 * Checks the list of drives offered for browsing: the root comes first, and each entry is an
 * existing directory, appears once and lies outside the kernel's pseudo file systems.
 */
#include "platform/drives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

TEST(Drives, RootFirstThenRealVolumesOnly)
{
    const std::vector<std::string> drives = platform::BrowsableDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front(), "/");
    for (const std::string& drive : drives) {
        EXPECT_TRUE(std::filesystem::is_directory(drive)) << drive;
        // The added slash keeps a folder such as "/developer" from counting as part of "/dev".
        for (const char* pseudo : {"/proc", "/sys", "/dev", "/run"})
            EXPECT_FALSE(drive == pseudo || drive.starts_with(std::string(pseudo) + "/")) << drive;
        EXPECT_EQ(std::count(drives.begin(), drives.end(), drive), 1) << drive;
    }
}

} // namespace
