// The shape of the BMP files written: rows filled up to four bytes, and
// pictures too large for the format's 32-bit sizes refused.
#include "platform/bmp_format.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <cstdint>

using platform::MakeBmpLayout;

namespace {

struct LayoutCase {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    int depth;
    std::uint32_t rowBytes; // 0: the bitmap cannot be made
    std::uint32_t fileSize;
};

class BmpLayoutSize : public testing::TestWithParam<LayoutCase> {};

TEST_P(BmpLayoutSize, RowsPaddedToFourBytesAndSizesFitTheirFields)
{
    const auto layout = MakeBmpLayout(GetParam().width, GetParam().height, GetParam().depth);
    if (GetParam().rowBytes == 0) {
        EXPECT_FALSE(layout);
        return;
    }
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->rowBytes, GetParam().rowBytes);
    EXPECT_EQ(layout->fileSize, GetParam().fileSize);
}

constexpr std::uint32_t kTallestAt32 = (0xFFFFFFFFu - 54) / (65500 * 4);

INSTANTIATE_TEST_SUITE_P(Bmp, BmpLayoutSize, testing::Values(
    LayoutCase{"Photo1024x768At32", 1024, 768, 32, 4096, 3145782},
    LayoutCase{"Width1023At16", 1023, 2, 16, 2048, 54 + 4096},
    LayoutCase{"Width5At24", 5, 3, 24, 16, 54 + 48},
    LayoutCase{"Width1At16", 1, 1, 16, 4, 58},
    LayoutCase{"At8WithColourTable", 5, 2, 8, 8, 54 + 1024 + 16},
    LayoutCase{"LargestThatFits", 65500, kTallestAt32, 32, 262000, 54 + 262000 * kTallestAt32},
    LayoutCase{"OneRowTooMany", 65500, kTallestAt32 + 1, 32, 0, 0},
    LayoutCase{"HugeAt16", 65500, 65500, 16, 0, 0}
), testing_support::RowName());

} // namespace
