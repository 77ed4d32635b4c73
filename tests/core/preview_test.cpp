/*
 * Checks that JpegScaleFor picks the strongest reduction, up to one eighth, that still covers the
 * drawn size.
 */
#include "core/picture/preview.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

namespace {

using core::PictureSize;

struct ScaleCase {
    const char* name;
    PictureSize picture;
    PictureSize drawn;
    int denominator;
};

class JpegScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(JpegScale, IsSmallestThatCovers)
{
    EXPECT_EQ(core::JpegScaleFor(GetParam().picture, GetParam().drawn), GetParam().denominator);
}

// Scaled sizes round up: 1153 / 8 is 144.125 and counts as 145, just enough. 800 / 8 is 100, too
// narrow for 145, so 4 is chosen.
INSTANTIATE_TEST_SUITE_P(Preview, JpegScale, testing::Values(
    ScaleCase{"Photo", {6000, 4000}, {145, 96}, 8},
    ScaleCase{"Medium", {800, 600}, {145, 108}, 4},
    ScaleCase{"JustOverHalf", {300, 200}, {145, 96}, 2},
    ScaleCase{"SmallEnlarged", {100, 100}, {113, 113}, 1},
    ScaleCase{"RoundsUp", {1153, 900}, {145, 113}, 8}
), testing_support::RowName());

} // namespace
