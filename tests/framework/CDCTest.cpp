// The DC and GDI object wrappers, drawing into memory bitmaps.
#include "framework/CDC.h"
#include "framework/CHandleMap.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using testing_support::PixelCanvas;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// A CDC that borrows a PixelCanvas's DC for one test.
class CDCTest : public testing::Test {
protected:
    // The canvas owns its 64 by 48 DC and the CDC only attaches to it; the destructor detaches it
    // before the members go, then drops the temporary wrappers the test made, so each test starts
    // with empty temporary maps.
    CDCTest() : canvas(64, 48) { dc.Attach(canvas.dc()); }
    ~CDCTest() override
    {
        dc.Detach();
        AfxDeleteTempMaps();
    }

    PixelCanvas canvas;
    CDC dc;
};

TEST_F(CDCTest, SelectObjectReturnsThePreviousWrapper)
{
    CPen red(PS_SOLID, 1, kRed);
    CPen blue(PS_SOLID, 1, kBlue);
    // The first selection replaces the DC's stock black pen, which comes back as a wrapper of that
    // stock handle; each later call returns the wrapper selected before it, and the stock one is
    // put back at the end.
    CPen* stock = dc.SelectObject(&red);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->m_hObject, GetStockObject(BLACK_PEN));
    EXPECT_EQ(dc.SelectObject(&blue), &red);
    EXPECT_EQ(dc.GetCurrentPen(), &blue);
    EXPECT_EQ(dc.SelectObject(stock), &blue);
}

TEST_F(CDCTest, TemporaryWrappersHaveTheClassOfTheirHandle)
{
    struct Case {
        HGDIOBJ handle;
        const CRuntimeClass* cls;
    };
    // A one-entry palette of version 0x300, enough for CreatePalette to return a handle of palette
    // type.
    LOGPALETTE pal = {0x300, 1, {{1, 2, 3, 0}}};
    const Case cases[] = {
        {CreatePen(PS_SOLID, 1, kRed), RUNTIME_CLASS(CPen)},
        {CreateSolidBrush(kRed), RUNTIME_CLASS(CBrush)},
        {GetStockObject(DEFAULT_GUI_FONT), RUNTIME_CLASS(CFont)},
        {CreateBitmap(2, 2, 1, 1, nullptr), RUNTIME_CLASS(CBitmap)},
        {CreateRectRgn(0, 0, 2, 2), RUNTIME_CLASS(CRgn)},
        {CreatePalette(&pal), RUNTIME_CLASS(CPalette)},
    };
    for (const Case& c : cases) {
        // No object owns these handles, so FromHandle makes a temporary wrapper whose class
        // follows the GDI object type; a second lookup returns the same temporary.
        CGdiObject* p = CGdiObject::FromHandle(c.handle);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->GetRuntimeClass()->m_lpszClassName, c.cls->m_lpszClassName);
        EXPECT_EQ(CGdiObject::FromHandle(c.handle), p) << "one temporary per handle";
    }
    // Six handles give six temporaries, and deleting the temporary maps empties them.
    EXPECT_EQ(CGdiObject::TempMapCount(), std::size(cases));
    AfxDeleteTempMaps();
    EXPECT_EQ(CGdiObject::TempMapCount(), 0u);
    // Deleting the temporaries left the handles alone: they still exist.
    for (const Case& c : cases) {
        // GetObjectType is 0 for a deleted handle; the test deletes each handle itself.
        EXPECT_NE(GetObjectType(c.handle), 0u);
        DeleteObject(c.handle);
    }
}

TEST_F(CDCTest, OwnedObjectsAreTheirOwnWrappersAndDieWithThem)
{
    HGDIOBJ handle;
    {
        CBrush brush(kRed);
        handle = brush.m_hObject;
        // A handle created by a wrapper maps to that wrapper, looked up through the base class or
        // CBrush, and no temporary is made.
        EXPECT_EQ(CGdiObject::FromHandle(handle), &brush);
        EXPECT_EQ(CBrush::FromHandle(static_cast<HBRUSH>(handle)), &brush);
        EXPECT_EQ(CGdiObject::TempMapCount(), 0u);
    }
    // The brush went out of scope and its GDI object is gone.
    EXPECT_EQ(GetObjectType(handle), 0u);

    CPen pen(PS_SOLID, 1, kRed);
    // After Detach the pen no longer holds the handle, a lookup gives some other wrapper, and
    // deleting the handle is left to the caller.
    HGDIOBJ kept = pen.Detach();
    EXPECT_EQ(pen.m_hObject, nullptr);
    EXPECT_NE(CGdiObject::FromHandle(kept), &pen);
    EXPECT_TRUE(DeleteObject(kept));
}

TEST_F(CDCTest, DcHandleMapKnowsOwnersAndMakesTemporaries)
{
    EXPECT_EQ(CDC::FromHandle(canvas.dc()), &dc);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    HDC other = CreateCompatibleDC(nullptr);
    // This DC has no wrapper, so FromHandle makes a temporary, the only one in the DC map.
    CDC* temp = CDC::FromHandle(other);
    ASSERT_NE(temp, nullptr);
    EXPECT_NE(temp, &memory);
    EXPECT_EQ(temp->GetSafeHdc(), other);
    EXPECT_EQ(CDC::TempMapCount(), 1u);
    AfxDeleteTempMaps();
    EXPECT_EQ(CDC::TempMapCount(), 0u);
    EXPECT_EQ(GetObjectType(other), static_cast<DWORD>(OBJ_MEMDC)) << "a temporary does not delete its DC";
    DeleteDC(other);
}

// A thread of its own that wraps handles has maps of its own, and ends
// cleanly with its temporaries and permanent objects in them; the caller's
// maps stay as they were.
TEST_F(CDCTest, ThreadsThatWrapHandlesEndCleanly)
{
    const size_t tempsBefore = CGdiObject::TempMapCount();
    for (int round = 0; round < 4; ++round) {
        std::vector<std::thread> threads;
        // Elements are int rather than bool: std::vector<bool> packs elements together, so three
        // threads writing neighbours would race.
        std::vector<int> wrapped(3, 0);
        for (size_t i = 0; i < wrapped.size(); ++i)
            threads.emplace_back([&wrapped, i] {
                CDC memory;
                if (!memory.CreateCompatibleDC(nullptr))
                    return;
                CFont font;
                font.CreatePointFont(90, "Tahoma");
                CGdiObject* old = memory.SelectObject(&font);
                CRgn region;
                region.CreateRectRgn(0, 0, 4, 4);
                // Counted in the worker's own map: the one temporary is the wrapper returned for
                // the font the new DC had selected; font and region are not temporaries.
                wrapped[i] = old != nullptr && CGdiObject::TempMapCount() == 1 && region.m_hObject != nullptr;
                // The old font goes back before the font object is destroyed at the end of the
                // lambda.
                memory.SelectObject(old);
            });
        for (std::thread& thread : threads)
            thread.join();
        for (size_t i = 0; i < wrapped.size(); ++i)
            EXPECT_EQ(wrapped[i], 1) << "round " << round << ", thread " << i;
    }
    // Twelve threads (four rounds of three) left the main thread's count as it was.
    EXPECT_EQ(CGdiObject::TempMapCount(), tempsBefore);
}

TEST_F(CDCTest, FillSolidRectFillsAndLeavesItsColourAsBackground)
{
    dc.SetBkColor(kWhite);
    dc.FillSolidRect(CRect(10, 10, 20, 15), kRed);
    // FillSolidRect paints through the background colour and leaves it set to the fill colour.
    EXPECT_EQ(dc.GetBkColor(), kRed);
    EXPECT_EQ(canvas.CountNot(kRed, CRect(10, 10, 20, 15)), 0);
    // The 10 by 5 rectangle is the only change: 50 pixels.
    EXPECT_EQ(canvas.CountNot(kWhite), 10 * 5);
    // The x, y, width, height form: 2 by 3 from (30, 30) covers columns 30 and 31 and rows 30 to
    // 32, so (31, 32) is blue and (32, 32) is not.
    dc.FillSolidRect(30, 30, 2, 3, kBlue);
    EXPECT_EQ(dc.GetBkColor(), kBlue);
    EXPECT_EQ(canvas.Pixel(31, 32), kBlue);
    EXPECT_EQ(canvas.Pixel(32, 32), kWhite);
}

TEST_F(CDCTest, ShapesUseTheSelectedPenAndBrush)
{
    CPen pen(PS_SOLID, 1, kBlue);
    CBrush brush(kRed);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    // The blue pen draws the outline on column and row 2 and the red brush fills the inside.
    dc.Rectangle(CRect(2, 2, 12, 12));
    EXPECT_EQ(canvas.Pixel(2, 2), kBlue);
    EXPECT_EQ(canvas.Pixel(6, 6), kRed);
    EXPECT_EQ(canvas.Pixel(12, 12), kWhite) << "right and bottom edges are excluded";
    dc.Ellipse(20, 2, 40, 22);
    EXPECT_EQ(canvas.Pixel(30, 12), kRed);
    // The corner of the bounding box lies outside the curve.
    EXPECT_EQ(canvas.Pixel(20, 2), kWhite);
    dc.MoveTo(0, 40);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(0, 40));
    dc.LineTo(10, 40);
    // LineTo stops before its end point: row 40 is blue from column 0 to 9.
    EXPECT_EQ(canvas.CountNot(kBlue, CRect(0, 40, 10, 41)), 0);
    CBrush blue(kBlue);
    dc.FillRect(CRect(50, 40, 60, 44), &blue);
    EXPECT_EQ(canvas.CountNot(kBlue, CRect(50, 40, 60, 44)), 0);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

TEST_F(CDCTest, MappingConvertsPointsRectsAndSizes)
{
    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 50);
    EXPECT_EQ(dc.GetWindowExt(), CSize(100, 100));
    EXPECT_EQ(dc.GetViewportExt(), CSize(200, 50));
    EXPECT_EQ(dc.SetWindowOrg(10, 20), CPoint(0, 0));
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(10, 20));

    CPoint pt(20, 40);
    // Device is (logical minus window origin) times viewport over window extent: x is (20 - 10) *
    // 200 / 100 = 20, y is (40 - 20) * 50 / 100 = 10.
    dc.LPtoDP(&pt);
    EXPECT_EQ(pt, CPoint(20, 10));
    CRect rc(10, 20, 60, 120);
    dc.LPtoDP(&rc);
    // Left (10 - 10) * 2 = 0, top (20 - 20) / 2 = 0, right (60 - 10) * 2 = 100, bottom (120 - 20)
    // / 2 = 50.
    EXPECT_EQ(rc, CRect(0, 0, 100, 50));
    dc.DPtoLP(&rc);
    EXPECT_EQ(rc, CRect(10, 20, 60, 120));
    CSize size(30, 30);
    dc.LPtoDP(&size);
    // Only the scale applies: 30 * 2 = 60 and 30 / 2 = 15.
    EXPECT_EQ(size, CSize(60, 15)) << "sizes ignore the origin";
    dc.DPtoLP(&size);
    EXPECT_EQ(size, CSize(30, 30));
}

TEST_F(CDCTest, RestoreDcUndoesChangesMadeAfterSaveDc)
{
    CPen pen(PS_SOLID, 1, kRed);
    dc.SetTextColor(kBlue);
    int saved = dc.SaveDC();
    ASSERT_NE(saved, 0);
    dc.SetTextColor(kRed);
    dc.SetBkMode(TRANSPARENT);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(&pen);
    // Restoring to the saved level reverts the text colour, background mode, mapping mode and pen
    // set after it, so the red pen is no longer current.
    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetTextColor(), kBlue);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_NE(dc.GetCurrentPen(), &pen);
}

TEST_F(CDCTest, ClipRegionLimitsDrawingAndClipBox)
{
    CRect box;
    // With no clip region the clip box is the whole 64 by 48 canvas.
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 64, 48));
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateRectRgn(10, 10, 20, 20));
    EXPECT_NE(dc.SelectClipRgn(&rgn), ERROR);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(10, 10, 20, 20));
    dc.FillSolidRect(CRect(0, 0, 64, 48), kRed);
    // Filling the whole canvas touched only the 10 by 10 region: 100 pixels.
    EXPECT_EQ(canvas.CountNot(kWhite), 10 * 10);
    EXPECT_EQ(canvas.CountNot(kRed, CRect(10, 10, 20, 20)), 0);
    dc.SelectClipRgn(nullptr);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 64, 48));
}

TEST_F(CDCTest, BlitsCopyAndStretchFromAnotherDc)
{
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    CBitmap bitmap;
    // Made compatible with the canvas DC, since a new memory DC holds only a one-pixel monochrome
    // bitmap until another is selected.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 4, 4));
    BITMAP bm = {};
    ASSERT_NE(bitmap.GetBitmap(&bm), 0);
    EXPECT_EQ(bm.bmWidth, 4);
    CBitmap* old = memory.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    memory.FillSolidRect(0, 0, 4, 4, kBlue);
    EXPECT_TRUE(dc.BitBlt(1, 1, 4, 4, &memory, 0, 0, SRCCOPY));
    // 4 by 4 copied to (1, 1) covers columns and rows 1 to 4, so (5, 5) stays white.
    EXPECT_EQ(canvas.CountNot(kBlue, CRect(1, 1, 5, 5)), 0);
    EXPECT_EQ(canvas.Pixel(5, 5), kWhite);
    EXPECT_TRUE(dc.StretchBlt(10, 10, 16, 8, &memory, 0, 0, 4, 4, SRCCOPY));
    // Stretched to 16 by 8 it covers columns 10 to 25 and rows 10 to 17.
    EXPECT_EQ(canvas.CountNot(kBlue, CRect(10, 10, 26, 18)), 0);
    EXPECT_EQ(canvas.Pixel(26, 10), kWhite);
    memory.SelectObject(old);
}

TEST_F(CDCTest, TextIsMeasuredAndDrawn)
{
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, "Tahoma"));
    LOGFONTA lf = {};
    font.GetLogFont(&lf);
    // CreatePointFont takes tenths of a point, so 100 is 10 point; the negative height is that
    // size in device pixels, -13 at 96 dots per inch.
    EXPECT_EQ(lf.lfHeight, -MulDiv(dc.GetDeviceCaps(LOGPIXELSY), 10, 72));
    CFont* old = dc.SelectObject(&font);
    CSize one = dc.GetTextExtent("W", 1);
    CSize three = dc.GetTextExtent(CString("WWW"));
    EXPECT_GT(one.cx, 0);
    EXPECT_EQ(three.cx, 3 * one.cx);
    EXPECT_EQ(three.cy, one.cy);

    dc.SetTextColor(kRed);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(2, 2, CString("WWW"));
    // A transparent background leaves all but the glyph pixels white, so some pixel inside the
    // extent changed.
    EXPECT_GT(canvas.CountNot(kWhite, CRect(2, 2, 2 + three.cx, 2 + three.cy)), 0);
    CRect calc(0, 0, 0, 0);
    // DT_CALCRECT only measures, widening the empty rectangle to the text's size.
    dc.DrawText(CString("WWW"), &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.Size(), three);
    dc.SelectObject(old);
}

TEST(CRgnTest, CombinesAndTestsPoints)
{
    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(5, 5, 20, 20));
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    // The union of two overlapping squares is not a rectangle; (15, 2) lies right of a and above
    // b.
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(both.PtInRegion(2, 2));
    EXPECT_TRUE(both.PtInRegion(CPoint(15, 15)));
    EXPECT_FALSE(both.PtInRegion(15, 2));
    CRect box;
    both.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 20, 20));
    // Their intersection is the square from 5 to 10.
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    both.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(5, 5, 10, 10));
    both.OffsetRgn(1, 1);
    // Moved by one the square spans 6 to 11, and its right and bottom are excluded, so (10, 10) is
    // inside.
    EXPECT_TRUE(both.PtInRegion(10, 10));
}

TEST(CPaletteTest, CountsEntriesAndAnswersZeroWithoutPalette)
{
    CPalette none;
    EXPECT_EQ(none.GetEntryCount(), 0);
    struct {
        LOGPALETTE header;
        PALETTEENTRY more[2];
    } pal = {{0x300, 3, {{10, 20, 30, 0}}}, {{40, 50, 60, 0}, {70, 80, 90, 0}}};
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(&pal.header));
    EXPECT_EQ(palette.GetEntryCount(), 3);
    PALETTEENTRY entry = {};
    // Index 2 is the third entry, {70, 80, 90}.
    EXPECT_EQ(palette.GetPaletteEntries(2, 1, &entry), 1u);
    EXPECT_EQ(entry.peRed, 70);
}

} // namespace
