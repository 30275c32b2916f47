/*
 * Checks CFloatPoint's distance and default origin, and CFloatRect's width, height, surface,
 * centre, copy assignment and CrossSection, comparing the floats with EXPECT_FLOAT_EQ.
 */
#include "imaging/CFloatRect.h"

#include <gtest/gtest.h>

namespace {

void ExpectRect(const CFloatRect& r, float x1, float y1, float x2, float y2)
{
    // Corners are compared as botLeft then topRight, the order in which the four-number
    // constructor takes them in these tests.
    EXPECT_FLOAT_EQ(r.botLeft.x, x1);
    EXPECT_FLOAT_EQ(r.botLeft.y, y1);
    EXPECT_FLOAT_EQ(r.topRight.x, x2);
    EXPECT_FLOAT_EQ(r.topRight.y, y2);
}

} // namespace

TEST(FloatGeometryTest, PointDistance)
{
    EXPECT_FLOAT_EQ(CFloatPoint(3, 4).Distance(0, 0), 5.0f);
    // From (-1, -1) to (2, 3) is 3 across and 4 up, a 3-4-5 triangle like the line above.
    EXPECT_FLOAT_EQ(CFloatPoint(-1, -1).Distance(2, 3), 5.0f);
    const CFloatPoint origin;
    EXPECT_FLOAT_EQ(origin.x, 0);
    EXPECT_FLOAT_EQ(origin.y, 0);
}

TEST(FloatGeometryTest, RectMeasures)
{
    // From (1, 2) to (4, 8) gives width 3, height 6, surface 18 and centre (2.5, 5).
    const CFloatRect r(1, 2, 4, 8);
    EXPECT_FLOAT_EQ(r.Width(), 3);
    EXPECT_FLOAT_EQ(r.Height(), 6);
    EXPECT_FLOAT_EQ(r.Surface(), 18);
    EXPECT_FLOAT_EQ(r.Center().x, 2.5f);
    EXPECT_FLOAT_EQ(r.Center().y, 5.0f);
    CFloatRect copy;
    copy = r;
    ExpectRect(copy, 1, 2, 4, 8);
    ExpectRect(CFloatRect(), 0, 0, 0, 0);
}

TEST(FloatGeometryTest, CrossSections)
{
    const CFloatRect a(0, 0, 2, 2);
    struct {
        CFloatRect other;
        float x1, y1, x2, y2;
    } cases[] = {
        {CFloatRect(1, 1, 3, 3), 1, 1, 2, 2},             // overlap
        {CFloatRect(0.5f, 0.5f, 1, 1), 0.5f, 0.5f, 1, 1}, // inside
        {CFloatRect(2, 0, 3, 2), 2, 0, 2, 2},             // touching edge: zero width, not empty
        {CFloatRect(5, 5, 6, 6), 0, 0, 0, 0},             // disjoint
        {CFloatRect(-3, 0, -1, 2), 0, 0, 0, 0},
    };
    // A shared edge yields a zero-width rectangle at x = 2. Disjoint rectangles, on either side,
    // yield all zeros.
    for (const auto& c : cases)
        ExpectRect(a.CrossSection(c.other), c.x1, c.y1, c.x2, c.y2);
    EXPECT_FLOAT_EQ(a.CrossSection(CFloatRect(5, 5, 6, 6)).Surface(), 0);
    // CrossSection returns its result and leaves a as it was.
    ExpectRect(a, 0, 0, 2, 2); // unchanged
}
