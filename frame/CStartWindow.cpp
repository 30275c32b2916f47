/*
 * Registers a plain window class, opens an 800 by 600 window with it and paints one fixed line of
 * text centred in the client area. PaintCentralText is static and can draw into any device
 * context.
 */
#include "frame/CStartWindow.h"

namespace {
const char kClassName[] = "QuillmereStartWindow";
const char kCentralText[] = "我的思维导图";
} // namespace

bool CStartWindow::Create(HINSTANCE hInstance, int nCmdShow)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &CStartWindow::WndProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.hIcon = LoadIcon(hInstance, MAKEINTRESOURCE(128));
    wc.lpszClassName = kClassName;
    // A class already registered by an earlier call is accepted, so Create may run again.
    if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    m_hWnd = CreateWindowExA(0, kClassName, "Quillmere", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                             800, 600, nullptr, nullptr, hInstance, nullptr);
    if (m_hWnd == nullptr)
        return false;
    ShowWindow(m_hWnd, nCmdShow);
    UpdateWindow(m_hWnd);
    return true;
}

void CStartWindow::PaintCentralText(HDC hdc, const RECT& rc)
{
    LOGFONTA lf = {};
    // A negative height asks for a 24-point character height in pixels: at 96 dots per inch
    // MulDiv(24, 96, 72) is 32, giving -32.
    lf.lfHeight = -MulDiv(24, GetDeviceCaps(hdc, LOGPIXELSY), 72);
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lstrcpynA(lf.lfFaceName, "宋体", LF_FACESIZE);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    RECT box = rc;
    DrawTextA(hdc, kCentralText, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The old font is selected back before the new one is deleted, since a font must not be
    // deleted while it is selected.
    SelectObject(hdc, old);
    DeleteObject(font);
}

LRESULT CALLBACK CStartWindow::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hWnd, &ps);
        RECT rc;
        GetClientRect(hWnd, &rc);
        PaintCentralText(hdc, rc);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        // Posting WM_QUIT ends the thread's message loop when this window is destroyed.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}
