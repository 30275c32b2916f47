// Lays out and paints a note of 10,000 paragraphs the way the note view does,
// and prints the times: the parse, one whole layout (what every keystroke
// costs), and painting one screen at the top, the middle and the end. Then
// hostile notes, each in a process of its own: a long run with no break
// point, the same in a deeply nested list, and thousands of font styles,
// with the time of a layout, the memory the layout adds and what its font
// caches hold.
#include "bench/BenchMeasures.h"
#include "notes/CNoteLayout.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

std::wstring Repeat(const std::wstring& s, int n)
{
    std::wstring out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

std::wstring HostileNote(int which)
{
    switch (which) {
    case 0:
        return L"<DIV>" + std::wstring(400000, L'a') + L"</DIV>";
    case 1:
        return Repeat(L"<UL><LI>", 30) + std::wstring(100000, L'>') + Repeat(L"</LI></UL>", 30);
    default: {
        std::wstring html = L"<DIV>";
        for (int i = 0; i < 5000; ++i)
            html += L"<FONT face=\"Face " + std::to_wstring(i) + L"\">字x </FONT>";
        return html + L"</DIV>";
    }
    }
}

const char* const kHostileNames[] = {"400,000 letters, no break point", "100,000 '>' in a 30-deep list",
                                     "5,000 FONT faces"};

// One hostile note laid out twice at 600 pixels (the second time is what a
// keystroke costs), and painted once.
void MeasureHostile(int which)
{
    CNoteDocument doc;
    doc.Load(HostileNote(which));
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    const int width = 600, height = 800;
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    SIZE_T before = MemoryCounters().WorkingSetSize;
    CNoteLayout layout;
    double t0 = Seconds();
    layout.Layout(dc, doc, width);
    double t1 = Seconds();
    layout.Layout(dc, doc, width);
    double t2 = Seconds();
    RECT rc = {0, 0, width, height};
    layout.Paint(dc, rc, 0, NoteStop(), NoteStop());
    double t3 = Seconds();
    SIZE_T after = MemoryCounters().WorkingSetSize;
    const CNoteFonts& fonts = layout.GetFonts();
    std::printf("%-34s %8zu %9.3f %9.3f %8.3f %9.1f %9.1f %7zu %6zu %9.1f\n", kHostileNames[which],
                layout.GetLines().size(), t1 - t0, t2 - t1, t3 - t2, Megabytes(after) - Megabytes(before),
                Megabytes(MemoryCounters().PeakWorkingSetSize), fonts.GetStyleCount(), fonts.GetHandleCount(),
                static_cast<double>(fonts.GetCacheBytes()) / 1024.0);
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "hostile") {
        MeasureHostile(std::atoi(argv[2]));
        return 0;
    }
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

    std::printf("\n%-34s %8s %9s %9s %8s %9s %9s %7s %6s %9s\n", "hostile note", "lines", "layout s",
                "again s", "paint s", "+WS MB", "peak MB", "styles", "fonts", "cache KB");
    std::fflush(stdout);
    for (int which = 0; which < 3; ++which)
        RunChild("hostile " + std::to_string(which));
    return 0;
}
