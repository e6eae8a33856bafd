/*
 * Checks ComputeGlassMargins, which measures how far each edge of the pane lies inside the client
 * rectangle. A pane reaching past an edge gives a negative margin on that side.
 */
#include "ui/GlassMargins.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

namespace {

struct MarginsCase {
    const char* name;
    QRect client;
    QRect pane;
    GlassMargins expected;
};

class GlassMarginsTest : public ::testing::TestWithParam<MarginsCase> {};

TEST_P(GlassMarginsTest, shouldMeasureFromEachEdge)
{
    const MarginsCase& c = GetParam();
    const GlassMargins margins = ComputeGlassMargins(c.client, c.pane);
    EXPECT_EQ(margins.cxLeftWidth, c.expected.cxLeftWidth);
    EXPECT_EQ(margins.cxRightWidth, c.expected.cxRightWidth);
    EXPECT_EQ(margins.cyTopHeight, c.expected.cyTopHeight);
    EXPECT_EQ(margins.cyBottomHeight, c.expected.cyBottomHeight);
}

// In paneInside, left is 108-100=8 and top is 221-200=21. Right is the client's 100+675=775 less
// the pane's 108+650=758, giving 17. Bottom is 200+363=563 less 221+330=551, giving 12.
INSTANTIATE_TEST_SUITE_P(
    Rows, GlassMarginsTest,
    ::testing::Values(
        MarginsCase{"paneInside", QRect(100, 200, 675, 363), QRect(108, 221, 650, 330), {8, 17, 21, 12}},
        MarginsCase{"paneCovering", QRect(0, 0, 300, 200), QRect(0, 0, 300, 200), {0, 0, 0, 0}},
        MarginsCase{"panePastRightAndBottom", QRect(10, 10, 300, 200), QRect(15, 30, 400, 250), {5, -105, 20, -70}},
        MarginsCase{"panePastLeftAndTop", QRect(50, 50, 100, 100), QRect(40, 45, 60, 60), {-10, 50, -5, 45}},
        MarginsCase{"negativeCoordinates", QRect(-500, -300, 200, 100), QRect(-490, -280, 150, 60), {10, 40, 20, 20}}),
    RowName());

}  // namespace
