// Control wrappers over the system's controls, and painting through CPaintDC.
#include "framework/CEdit.h"
#include "framework/CImageList.h"
#include "framework/CPaintDC.h"
#include "framework/CToolTipCtrl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlsWindowTest, ToolTipKeepsToolsForItsWindow)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&owner));
    // The first tool has a rectangle and id 1; the second is given only the window.
    EXPECT_TRUE(tip.AddTool(&owner, "提示", CRect(0, 0, 10, 10), 1));
    EXPECT_TRUE(tip.AddTool(&owner, "整个窗口"));
    EXPECT_EQ(tip.GetToolCount(), 2);
    // Deleting by window and id removes only the first tool.
    tip.DelTool(&owner, 1);
    EXPECT_EQ(tip.GetToolCount(), 1);
    // Frees the temporary wrappers made for handles during the test so they do not carry over into
    // later tests.
    AfxDeleteTempMaps();
}

TEST(ControlsWindowTest, EditSelectionAndText)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 90, 20), &parent, 1));
    edit.SetWindowText("abcdef");
    edit.SetSel(1, 3);
    int nStart = 0, nEnd = 0;
    edit.GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, 1);
    EXPECT_EQ(nEnd, 3);
    // The two selected characters "bc" are replaced by one double-byte character, which gives
    // "a中def".
    edit.ReplaceSel("中");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "a中def");
    AfxDeleteTempMaps();
}

TEST(ControlsWindowTest, ImageListAddsAndDrawsMaskedImages)
{
    CImageList images;
    ASSERT_TRUE(images.Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2));
    // An 8x4 white strip whose left 4x4 half is painted black, so it splits into one black image
    // and one white image.
    testing_support::PixelCanvas source(8, 4, RGB(255, 255, 255));
    RECT left = {0, 0, 4, 4};
    FillRect(source.dc(), &left, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    CBitmap strip;
    CDC dc;
    dc.Attach(source.dc());
    // The bitmap is made compatible with the canvas DC and filled by copying through a memory DC.
    // The old bitmap is selected back so strip is no longer held by that DC.
    ASSERT_TRUE(strip.CreateCompatibleBitmap(&dc, 8, 4));
    {
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap* old = memory.SelectObject(&strip);
        memory.BitBlt(0, 0, 8, 4, &dc, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    }
    // Add returns the index of the first new image. The 8-pixel strip at a 4-pixel width gives two
    // images, with white as the mask colour.
    EXPECT_EQ(images.Add(&strip, RGB(255, 255, 255)), 0);
    EXPECT_EQ(images.GetImageCount(), 2);
    int cx = 0, cy = 0;
    EXPECT_TRUE(images.GetIconSize(cx, cy));
    EXPECT_EQ(cx, 4);

    testing_support::PixelCanvas target(8, 8, RGB(0, 0, 255));
    CDC* pTarget = CDC::FromHandle(target.dc());
    // Both images are drawn transparently onto blue. The black image leaves black at (1,1), while
    // the all-white image is fully masked, so (5,5) stays blue.
    EXPECT_TRUE(images.Draw(pTarget, 0, CPoint(0, 0), ILD_TRANSPARENT));
    EXPECT_TRUE(images.Draw(pTarget, 1, CPoint(4, 4), ILD_TRANSPARENT));
    EXPECT_EQ(target.Pixel(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(target.Pixel(5, 5), RGB(0, 0, 255)) << "white is the mask colour";
    // The canvas DC was only attached, so it is detached before dc is destroyed and destroying dc
    // does not act on the canvas's handle.
    dc.Detach();
    AfxDeleteTempMaps();
}

class CPaintingWnd : public CWnd {
public:
    CRect m_rcPaint;
    int m_nPaints = 0;

protected:
    afx_msg void OnPaint()
    {
        // CPaintDC wraps BeginPaint and EndPaint, so m_ps.rcPaint holds the invalid area for this
        // paint.
        CPaintDC dc(this);
        ++m_nPaints;
        m_rcPaint = dc.m_ps.rcPaint;
        dc.FillSolidRect(&m_rcPaint, RGB(0, 128, 0));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintingWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(ControlsWindowTest, PaintDcCoversTheInvalidAreaAndValidatesIt)
{
    CPaintingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr));
    // This first UpdateWindow handles the paint caused by showing the window, so the next paint
    // covers only the rectangle invalidated afterwards.
    wnd.UpdateWindow();
    wnd.InvalidateRect(CRect(5, 6, 20, 30), FALSE);
    wnd.UpdateWindow();
    EXPECT_GE(wnd.m_nPaints, 1);
    EXPECT_EQ(wnd.m_rcPaint, CRect(5, 6, 20, 30));
    CRect rcUpdate;
    // GetUpdateRect returns FALSE because no invalid area is left after the paint.
    EXPECT_FALSE(wnd.GetUpdateRect(&rcUpdate)) << "EndPaint validated it";
    AfxDeleteTempMaps();
}

} // namespace
