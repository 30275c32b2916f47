#include "framework/CScrollBarShaft.h"

#include "framework/AfxProc.h"

#include <uxtheme.h>
#include <vssym32.h>

namespace {

using PFN_IsThemeActive = BOOL(WINAPI*)();
using PFN_OpenThemeData = HTHEME(WINAPI*)(HWND, LPCWSTR);
using PFN_CloseThemeData = HRESULT(WINAPI*)(HTHEME);
using PFN_DrawThemeBackground = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCRECT, LPCRECT);
using PFN_GetThemePartSize = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCRECT, THEMESIZE, SIZE*);
using PFN_GetThemeMargins = HRESULT(WINAPI*)(HTHEME, HDC, int, int, int, LPCRECT, MARGINS*);

// The style library's functions, looked up once.
struct StyleFunctions {
    PFN_IsThemeActive isThemeActive = nullptr;
    PFN_OpenThemeData open = nullptr;
    PFN_CloseThemeData close = nullptr;
    PFN_DrawThemeBackground drawBackground = nullptr;
    PFN_GetThemePartSize partSize = nullptr;
    PFN_GetThemeMargins margins = nullptr;

    StyleFunctions()
    {
        HMODULE hLib = ::LoadLibraryA("UxTheme.dll");
        isThemeActive = AfxGetProc<PFN_IsThemeActive>(hLib, "IsThemeActive");
        open = AfxGetProc<PFN_OpenThemeData>(hLib, "OpenThemeData");
        close = AfxGetProc<PFN_CloseThemeData>(hLib, "CloseThemeData");
        drawBackground = AfxGetProc<PFN_DrawThemeBackground>(hLib, "DrawThemeBackground");
        partSize = AfxGetProc<PFN_GetThemePartSize>(hLib, "GetThemePartSize");
        margins = AfxGetProc<PFN_GetThemeMargins>(hLib, "GetThemeMargins");
    }
    bool Complete() const
    {
        return isThemeActive != nullptr && open != nullptr && close != nullptr && drawBackground != nullptr &&
               partSize != nullptr && margins != nullptr;
    }
};

const StyleFunctions& Style()
{
    static const StyleFunctions functions;
    return functions;
}

// The bars' theme data, opened once: an opening reads and sets the
// window's properties, each a round trip to the server. Only the thread
// that draws the windows uses it.
HTHEME g_hTheme = nullptr;

HTHEME KeptTheme(HWND hWnd)
{
    if (g_hTheme == nullptr)
        g_hTheme = Style().open(hWnd, L"Scrollbar");
    return g_hTheme;
}

// The places of SCROLLBARINFO::rgstate: the bar itself and its thumb.
const int BAR_STATE = 0;
const int THUMB_STATE = 3;
// A bar or thumb hidden or disabled, or any part pressed, is drawn by the
// system only. (A track is hidden where the thumb stands at its end.)
const DWORD NOT_SHOWN = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN | STATE_SYSTEM_UNAVAILABLE;

} // namespace

void CScrollBarShaft::ForgetTheme()
{
    if (g_hTheme != nullptr)
        Style().close(g_hTheme);
    g_hTheme = nullptr;
}

void CScrollBarShaft::Ready(HWND hWnd)
{
    if (hWnd == nullptr)
        return;
    // (the same kind of DC as Draw's and as the system's own drawing of the
    // bars, which the system hands out again for this window)
    HDC hdc = ::GetDCEx(hWnd, nullptr, DCX_WINDOW | DCX_CACHE);
    if (hdc == nullptr)
        return;
    ::GetPixel(hdc, 0, 0);
    ::ReleaseDC(hWnd, hdc);
}

bool CScrollBarShaft::Draw(HWND hWnd, int nBar, const SCROLLBARINFO& info)
{
    const StyleFunctions& style = Style();
    if (hWnd == nullptr || (nBar != SB_HORZ && nBar != SB_VERT) || !style.Complete() ||
        !style.isThemeActive() || !::IsWindowEnabled(hWnd))
        return false;
    if ((info.rgstate[BAR_STATE] & NOT_SHOWN) || (info.rgstate[THUMB_STATE] & NOT_SHOWN))
        return false;
    for (DWORD state : info.rgstate)
        if (state & STATE_SYSTEM_PRESSED)
            return false;
    // The pointer on the bar shows its parts hot. A bar turns hot when its
    // window takes a pointer message over it, so the pointer where the
    // thread's last message found it is the one that counts; asking where
    // it is now (as asking which window holds it) is a round trip to other
    // processes, milliseconds each on a busy machine. (A bar whose own
    // window holds the pointer is pressed; another window's hold leaves it
    // as it is.)
    const DWORD message = ::GetMessagePos();
    const POINT pointer = {static_cast<SHORT>(LOWORD(message)), static_cast<SHORT>(HIWORD(message))};
    if (::PtInRect(&info.rcScrollBar, pointer))
        return false;
    const bool vertical = nBar == SB_VERT;
    RECT window;
    ::GetWindowRect(hWnd, &window);
    RECT bar = info.rcScrollBar;
    ::OffsetRect(&bar, -window.left, -window.top);
    // (the arrows are the system's size; a bar too short for them and a
    // thumb has smaller ones, or none)
    const int arrow = ::GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
    const int start = vertical ? bar.top : bar.left;
    const int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
    if (arrow <= 0 || info.xyThumbTop < arrow || info.xyThumbBottom <= info.xyThumbTop ||
        info.xyThumbBottom > length - arrow)
        return false;
    HTHEME hTheme = KeptTheme(hWnd);
    if (hTheme == nullptr)
        return false;
    HDC hdc = ::GetDCEx(hWnd, nullptr, DCX_WINDOW | DCX_CACHE);
    if (hdc == nullptr)
        return false;
    // the rectangle from `from` to `to` along the bar, across all of it
    auto span = [&](int from, int to) {
        RECT part = bar;
        if (vertical) {
            part.top = from;
            part.bottom = to;
        } else {
            part.left = from;
            part.right = to;
        }
        return part;
    };
    const int shaftStart = start + arrow;
    const int shaftEnd = start + length - arrow;
    const int thumbStart = start + info.xyThumbTop;
    const int thumbEnd = start + info.xyThumbBottom;
    const RECT shaft = span(shaftStart, shaftEnd);
    ::IntersectClipRect(hdc, shaft.left, shaft.top, shaft.right, shaft.bottom);
    if (thumbStart > shaftStart) {
        const RECT track = span(shaftStart, thumbStart);
        style.drawBackground(hTheme, hdc, vertical ? SBP_UPPERTRACKVERT : SBP_UPPERTRACKHORZ, SCRBS_NORMAL,
                             &track, nullptr);
    }
    const RECT thumb = span(thumbStart, thumbEnd);
    const int thumbPart = vertical ? SBP_THUMBBTNVERT : SBP_THUMBBTNHORZ;
    style.drawBackground(hTheme, hdc, thumbPart, SCRBS_NORMAL, &thumb, nullptr);
    // the gripper where it fits inside the thumb's content margins
    const int gripperPart = vertical ? SBP_GRIPPERVERT : SBP_GRIPPERHORZ;
    SIZE gripper = {};
    MARGINS margins = {};
    if (SUCCEEDED(style.partSize(hTheme, hdc, gripperPart, SCRBS_NORMAL, nullptr, TS_DRAW, &gripper)) &&
        SUCCEEDED(
            style.margins(hTheme, hdc, thumbPart, SCRBS_NORMAL, TMT_CONTENTMARGINS, &thumb, &margins))) {
        const int room = vertical ? thumbEnd - thumbStart - margins.cyTopHeight - margins.cyBottomHeight
                                  : thumbEnd - thumbStart - margins.cxLeftWidth - margins.cxRightWidth;
        if ((vertical ? gripper.cy : gripper.cx) <= room)
            style.drawBackground(hTheme, hdc, gripperPart, SCRBS_NORMAL, &thumb, nullptr);
    }
    if (shaftEnd > thumbEnd) {
        const RECT track = span(thumbEnd, shaftEnd);
        style.drawBackground(hTheme, hdc, vertical ? SBP_LOWERTRACKVERT : SBP_LOWERTRACKHORZ, SCRBS_NORMAL,
                             &track, nullptr);
    }
    ::ReleaseDC(hWnd, hdc);
    return true;
}
