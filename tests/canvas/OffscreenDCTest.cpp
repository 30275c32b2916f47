// The off-screen DC over a memory DC: what reaches the target, where and when.
#include "canvas/COffscreenDC.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testing_support::PixelCanvas;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kOffscreenGreen = RGB(0, 160, 0);
const COLORREF kOffscreenRed = RGB(255, 0, 0);

// The test picture's DC, lent to a CDC for the length of a test.
class BorrowedDC : public CDC {
public:
    explicit BorrowedDC(HDC hDC) { Attach(hDC); }
    ~BorrowedDC() override { Detach(); }
};

class OffscreenDCTest : public ::testing::Test {
protected:
    PixelCanvas picture{100, 80};
    BorrowedDC target{picture.dc()};
};

} // namespace

TEST_F(OffscreenDCTest, NothingReachesTheTargetBeforeTheEnd)
{
    target.SetBkColor(kOffscreenGreen);
    {
        COffscreenDC dc(&target);
        EXPECT_EQ(dc.GetPixel(50, 40), kOffscreenGreen); // filled with the target's background
        dc.FillSolidRect(10, 10, 30, 20, kOffscreenRed);
        EXPECT_EQ(dc.GetPixel(15, 15), kOffscreenRed);
        EXPECT_EQ(picture.CountNot(kWhite), 0);
    }
    EXPECT_EQ(picture.Pixel(15, 15), kOffscreenRed);
    EXPECT_EQ(picture.Pixel(50, 40), kOffscreenGreen);
    EXPECT_EQ(picture.CountNot(kOffscreenGreen), 30 * 20);
}

// Only the clip box is covered, in the target's own coordinates.
TEST_F(OffscreenDCTest, CoversTheClipBox)
{
    target.IntersectClipRect(20, 10, 60, 50);
    {
        COffscreenDC dc(&target);
        EXPECT_EQ(dc.GetWindowOrg(), CPoint(20, 10));
        dc.FillSolidRect(0, 0, 100, 80, kOffscreenRed);
        dc.SetPixel(25, 15, kOffscreenGreen);
    }
    EXPECT_EQ(picture.Pixel(25, 15), kOffscreenGreen);
    EXPECT_EQ(picture.Pixel(59, 49), kOffscreenRed);
    const RECT inside = {20, 10, 60, 50};
    EXPECT_EQ(picture.CountNot(kOffscreenRed, inside), 1);
    EXPECT_EQ(picture.CountNot(kWhite), 40 * 40);
}

// Logical units twice the pixels: the bitmap is the device size of the
// clip box and drawing keeps the target's mapping.
TEST_F(OffscreenDCTest, KeepsTheTargetsMapping)
{
    target.SetMapMode(MM_ANISOTROPIC);
    target.SetWindowExt(200, 160);
    target.SetViewportExt(100, 80);
    {
        COffscreenDC dc(&target);
        dc.FillSolidRect(0, 0, 100, 80, kOffscreenRed);
    }
    target.SetMapMode(MM_TEXT);
    EXPECT_EQ(picture.Pixel(49, 39), kOffscreenRed);
    EXPECT_EQ(picture.Pixel(50, 40), kWhite);
    EXPECT_EQ(picture.CountNot(kWhite), 50 * 40);
}

// A printer DC is drawn on directly and is still the caller's afterwards.
TEST_F(OffscreenDCTest, PrinterTargetsAreDrawnDirectly)
{
    target.m_bPrinting = TRUE;
    target.SetBkColor(kOffscreenGreen);
    {
        COffscreenDC dc(&target);
        EXPECT_EQ(dc.GetSafeHdc(), target.GetSafeHdc());
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(picture.Pixel(50, 40), kOffscreenGreen);
        dc.FillSolidRect(10, 10, 30, 20, kOffscreenRed);
        EXPECT_EQ(picture.Pixel(15, 15), kOffscreenRed);
    }
    EXPECT_EQ(GetObjectType(target.GetSafeHdc()), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(target.GetPixel(15, 15), kOffscreenRed);
}
