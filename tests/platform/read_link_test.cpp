// Symbolic links read whole, however long their target: the program finds
// its own path through one (/proc/self/exe), and the settings file through
// any its user made.
#include "platform/file.h"
#include "platform/system.h"
#include "posix/read_link.h"
#include "support/row_names.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using platform::posix::kLinkReadFirst;
using platform::posix::ReadLink;
using testing_support::Sandbox;

namespace {

struct TargetCase {
    const char* name;
    std::size_t length;
};

class LinkTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(LinkTarget, ReadsBackWhole)
{
    Sandbox sandbox;
    // Made of short names, as a real path is; it need not exist.
    std::string target;
    while (target.size() < GetParam().length)
        target += target.size() % 8 == 7 ? '/' : 'a';
    std::filesystem::create_symlink(target, sandbox / "link");
    EXPECT_EQ(ReadLink(sandbox / "link"), target);
}

// Around the lengths at which a read fills its room, up to the longest target
// a link may have.
INSTANTIATE_TEST_SUITE_P(ReadLink, LinkTarget, testing::Values(
    TargetCase{"ShorterThanTheFirstRead", kLinkReadFirst - 1},
    TargetCase{"FillingTheFirstRead", kLinkReadFirst},
    TargetCase{"LongerThanTheFirstRead", kLinkReadFirst + 1},
    TargetCase{"FillingTheSecondRead", 2 * kLinkReadFirst},
    TargetCase{"Longest", 4095}
), testing_support::RowName());

TEST(ReadLink, WhatIsNoLinkReadsAsNothing)
{
    Sandbox sandbox;
    EXPECT_EQ(ReadLink(sandbox.Write("file", "x")), std::nullopt);
    EXPECT_EQ(ReadLink(sandbox / "missing"), std::nullopt);
}

TEST(ReadLink, TheProgramsOwnPathIsItsFile)
{
    const std::string self = platform::ExecutablePath();
    EXPECT_TRUE(self.ends_with("/posix_platform_tests")) << self;
    EXPECT_TRUE(platform::IsRegularFile(self));
}

} // namespace
