// The tab strip's button painting: the nine-grid of a theme frame, glyphs
// over any background, and the classic look without visual styles.
#include "controls/CUxTheme.h"
#include "frame/CDocTabCtrl.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testing_support::PixelCanvas;

namespace {
// A wrapper that finds no visual-style library at all.
class NoStyles : public CUxTheme {
public:
    NoStyles() : CUxTheme(nullptr) {}
};

class PaintStrip : public CDocTabCtrl {
public:
    using CDocTabCtrl::DrawGlyph;
    using CDocTabCtrl::DrawThemedButton;
    void SetGlyphColour(int nFrame, COLORREF c) { m_crGlyph[nFrame] = c; }
    bool IsThemed() const { return m_hThemeLeft != nullptr || m_hThemeRight != nullptr; }
    bool m_bNoStyles = false;

protected:
    CUxTheme* NewTheme() const override { return m_bNoStyles ? new NoStyles : CDocTabCtrl::NewTheme(); }
};

class HostWindow : public CWnd {
public:
    HostWindow()
    {
        CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 40, 300, 400, 60, nullptr,
                 nullptr);
    }
};

// A 32-bit image of four 10 x 10 frames side by side (or stacked): each a
// 3-pixel border in its own border colour around a centre in its own colour.
HBITMAP MakeFrames(bool bSideBySide, COLORREF border[4], COLORREF centre[4])
{
    const int w = bSideBySide ? 40 : 10, h = bSideBySide ? 10 : 40;
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    for (int f = 0; f < 4; ++f) {
        RECT rc = bSideBySide ? RECT{f * 10, 0, f * 10 + 10, 10} : RECT{0, f * 10, 10, f * 10 + 10};
        HBRUSH b = CreateSolidBrush(border[f]);
        FillRect(dc, &rc, b);
        DeleteObject(b);
        InflateRect(&rc, -3, -3);
        b = CreateSolidBrush(centre[f]);
        FillRect(dc, &rc, b);
        DeleteObject(b);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bmp;
}
} // namespace

TEST(DocTabPaintTest, ThemeFrameIsDrawnAsANineGrid)
{
    COLORREF border[4] = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0)};
    COLORREF centre[4] = {RGB(0, 100, 0), RGB(0, 110, 0), RGB(0, 120, 0), RGB(0, 130, 0)};
    PaintStrip strip;
    for (bool bSideBySide : {true, false}) {
        HBITMAP frames = MakeFrames(bSideBySide, border, centre);
        PixelCanvas canvas(40, 30, RGB(255, 255, 255));
        CDC* pDC = CDC::FromHandle(canvas.dc());
        const MARGINS margins = {3, 3, 3, 3};
        for (int f = 0; f < 4; ++f) {
            canvas.CountNot(0); // keeps the canvas flushed between draws
            strip.DrawThemedButton(pDC, CRect(2, 2, 30, 22), frames, bSideBySide, margins, f);
            // corners and edges keep the border, the stretched centre its colour
            EXPECT_EQ(canvas.Pixel(2, 2), border[f]) << f << bSideBySide;
            EXPECT_EQ(canvas.Pixel(29, 21), border[f]) << f;
            EXPECT_EQ(canvas.Pixel(16, 3), border[f]) << f;
            EXPECT_EQ(canvas.Pixel(5, 5), centre[f]) << f;
            EXPECT_EQ(canvas.Pixel(26, 18), centre[f]) << f;
            // nothing outside the rectangle
            EXPECT_EQ(canvas.Pixel(30, 22), RGB(255, 255, 255)) << f;
            EXPECT_EQ(canvas.Pixel(1, 1), RGB(255, 255, 255)) << f;
        }
        DeleteObject(frames);
    }
}

TEST(DocTabPaintTest, GlyphsTakeTheirColourAndLeaveTheRest)
{
    PaintStrip strip;
    strip.SetGlyphColour(1, RGB(0, 0, 200));
    PixelCanvas canvas(16, 16, RGB(250, 200, 0));
    strip.DrawGlyph(CDC::FromHandle(canvas.dc()), CPoint(4, 4), 4, 1);
    canvas.SaveBmp(testing_support::OutputPath("doctab-glyph-cross.bmp"));
    // The cross: row 0 of glyph 4 is 3C, so its columns 0, 1, 6 and 7 draw.
    EXPECT_EQ(canvas.Pixel(4, 4), RGB(0, 0, 200));
    EXPECT_EQ(canvas.Pixel(11, 4), RGB(0, 0, 200));
    EXPECT_EQ(canvas.Pixel(6, 4), RGB(250, 200, 0));
    // the middle row (E7) draws columns 3 and 4 only
    EXPECT_EQ(canvas.Pixel(7, 7), RGB(0, 0, 200));
    EXPECT_EQ(canvas.Pixel(5, 7), RGB(250, 200, 0));
    // 8 x 7 pixels at most, the rest untouched
    EXPECT_EQ(canvas.CountNot(RGB(250, 200, 0)), canvas.CountNot(RGB(250, 200, 0), CRect(4, 4, 12, 11)));
    EXPECT_EQ(canvas.CountNot(RGB(250, 200, 0)), 4 + 4 + 4 + 2 + 4 + 4 + 4);
}

TEST(DocTabPaintTest, WithoutVisualStylesButtonsAreClassicAndPressedShowsPushed)
{
    HostWindow host;
    PaintStrip strip;
    strip.m_bNoStyles = true;
    ASSERT_TRUE(strip.Create(WS_CHILD | WS_VISIBLE | TSS_BUTTONSAFTER, CRect(0, 0, 300, 20), &host, 1));
    EXPECT_FALSE(strip.IsThemed());
    strip.InsertItem(0, "导图", 1);
    const auto capture = [&](const char* name) {
        strip.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        auto shot = std::make_unique<PixelCanvas>(300, 20);
        HDC hdc = ::GetDC(strip);
        ::BitBlt(shot->dc(), 0, 0, 300, 20, hdc, 0, 0, SRCCOPY);
        ::ReleaseDC(strip, hdc);
        shot->SaveBmp(testing_support::OutputPath(name));
        return shot;
    };
    auto normal = capture("doctab-classic.bmp");
    // the classic frame's highlight at the top left of the previous button
    const CRect prev(300 - 2 * 17 - 3 + 1, 2, 300 - 17 - 1, 19);
    EXPECT_EQ(normal->Pixel(prev.left, prev.top), GetSysColor(COLOR_3DHILIGHT));
    strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(prev.CenterPoint().x, 10));
    EXPECT_EQ(strip.GetButtonState(TSHT_ONPREVBUTTON), CDocTabCtrl::statePressed);
    auto pressed = capture("doctab-classic-pressed.bmp");
    strip.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(prev.CenterPoint().x, 10));
    EXPECT_NE(pressed->Pixel(prev.left, prev.top), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_GT(pressed->CountNot(normal->Pixel(prev.left + 8, prev.top + 8), prev), 0);
}
