// Lays out and paints a note of 10,000 paragraphs the way the note view does,
// and prints the times: the parse, one whole layout (what every keystroke
// costs), and painting one screen at the top, the middle and the end.
#include "notes/CNoteLayout.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main()
{
    const int kParagraphs = 10000;
    std::wstring html = L"<HTML><BODY>";
    for (int i = 0; i < kParagraphs; ++i) {
        html += L"<DIV>第" + std::to_wstring(i) + L"段：思维导图的备注文字，";
        if (i % 3 == 0)
            html += L"<B>粗体</B>和<FONT color=#ff0000>红色</FONT>，";
        html += L"some English words that wrap between words only.</DIV>";
    }
    html += L"</BODY></HTML>";

    auto t0 = std::chrono::steady_clock::now();
    CNoteDocument doc;
    doc.Load(html);
    double parse = Ms(t0);

    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    const int width = 600, height = 800;
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(dc, bmp);

    CNoteLayout layout;
    t0 = std::chrono::steady_clock::now();
    layout.Layout(dc, doc, width);
    double first = Ms(t0);
    t0 = std::chrono::steady_clock::now();
    const int kRuns = 5;
    for (int i = 0; i < kRuns; ++i)
        layout.Layout(dc, doc, width);
    double again = Ms(t0) / kRuns;

    RECT rc = {0, 0, width, height};
    const int tops[] = {0, layout.GetHeight() / 2, layout.GetHeight() - height};
    const char* names[] = {"top", "middle", "end"};
    std::printf("note of %d paragraphs: %zu lines, %zu pieces, %d pixels high\n", kParagraphs,
                layout.GetLines().size(), layout.GetPieces().size(), layout.GetHeight());
    std::printf("parse: %.1f ms\nfirst layout: %.1f ms\nlayout again (each keystroke): %.1f ms\n", parse,
                first, again);
    for (int i = 0; i < 3; ++i) {
        t0 = std::chrono::steady_clock::now();
        const int kPaints = 20;
        for (int k = 0; k < kPaints; ++k)
            layout.Paint(dc, rc, tops[i], NoteStop(), NoteStop());
        std::printf("paint one %dx%d screen at the %s: %.2f ms\n", width, height, names[i], Ms(t0) / kPaints);
    }
    t0 = std::chrono::steady_clock::now();
    NoteStop end = layout.HitTest(POINT{300, layout.GetHeight() - 10});
    std::printf("hit test at the end: %.3f ms (piece %zu)\n", Ms(t0), end.piece);

    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return 0;
}
