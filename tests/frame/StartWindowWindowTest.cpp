#include "frame/CStartWindow.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testing_support::PixelCanvas;

namespace {
// Draws one text with the central-text font and counts its inked pixels.
int InkOf(const char* text, PixelCanvas& canvas)
{
    RECT rc = {0, 0, canvas.width(), canvas.height()};
    SetBkMode(canvas.dc(), TRANSPARENT);
    DrawTextA(canvas.dc(), text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return canvas.CountNot(RGB(255, 255, 255));
}
} // namespace

TEST(StartWindowTest, CentralTextIsDrawnWithCjkGlyphs)
{
    PixelCanvas canvas(400, 80);
    RECT rc = {0, 0, 400, 80};
    CStartWindow::PaintCentralText(canvas.dc(), rc);
    canvas.SaveBmp(testing_support::OutputPath("start-window-text.bmp"));
    // Six characters of about 32 pixels: real glyphs ink a good share of the
    // box, while a missing font draws nothing or hollow boxes.
    EXPECT_GT(canvas.CountNot(RGB(255, 255, 255)), 400);

    // Two different characters must not draw the same picture (boxes would).
    LOGFONTA lf = {};
    lf.lfHeight = -32;
    lf.lfCharSet = GB2312_CHARSET;
    lstrcpyA(lf.lfFaceName, "宋体");
    HFONT font = CreateFontIndirectA(&lf);
    PixelCanvas a(64, 64), b(64, 64);
    HGDIOBJ oldA = SelectObject(a.dc(), font);
    HGDIOBJ oldB = SelectObject(b.dc(), font);
    int inkA = InkOf("思", a);
    int inkB = InkOf("一", b);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(a.dc(), LF_FACESIZE, face);
    SelectObject(a.dc(), oldA);
    SelectObject(b.dc(), oldB);
    DeleteObject(font);
    EXPECT_GT(inkA, 30) << "face " << face;
    EXPECT_GT(inkA, inkB + 20) << "思 has far more strokes than 一";
}

TEST(StartWindowTest, WindowOpensWithTitleAndCloses)
{
    CStartWindow window;
    ASSERT_TRUE(window.Create(GetModuleHandle(nullptr), SW_SHOW));
    char title[64] = {};
    GetWindowTextA(window.GetSafeHwnd(), title, sizeof(title));
    EXPECT_STREQ(title, "Quillmere");
    SendMessageA(window.GetSafeHwnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window.GetSafeHwnd()));
    MSG msg;
    // WM_DESTROY posted the quit message for the program's loop
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}
