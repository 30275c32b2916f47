#include "controls/BarPaint.h"

#include "framework/CWinThread.h"
#include "framework/CWnd.h"

void InvalidateBarRect(CWnd* pBar)
{
    if (AfxGetMainWnd() == nullptr || pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    CWnd* pParent = pBar->GetParent();
    if (pParent == nullptr)
        return;
    CRect rc;
    pBar->GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    pParent->InvalidateRect(&rc, TRUE);
}

void PaintBarWindow(CWnd* pBar, int nOverhang,
                    const std::function<void(HDC hdc, void* pBits, int nWidth, int nHeight)>& paint)
{
    CRect rcWindow;
    pBar->GetWindowRect(&rcWindow);
    HDC hdc = ::GetWindowDC(pBar->m_hWnd);
    CRect rcClient;
    pBar->GetClientRect(&rcClient);
    pBar->ClientToScreen(&rcClient);
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    ::ExcludeClipRect(hdc, rcClient.left, rcClient.top, rcClient.right, rcClient.bottom);
    ::IntersectClipRect(hdc, 0, 0, rcWindow.Width(), rcWindow.Height());
    const int w = rcWindow.Width() + nOverhang, h = rcWindow.Height() + nOverhang;
    HDC hMem = ::CreateCompatibleDC(hdc);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBitmap != nullptr && hMem != nullptr) {
        HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
        paint(hMem, pBits, w, h);
        ::GdiFlush();
        ::BitBlt(hdc, -nOverhang, -nOverhang, w, h, hMem, 0, 0, SRCCOPY);
        ::SelectObject(hMem, hOld);
    }
    if (hBitmap != nullptr)
        ::DeleteObject(hBitmap);
    if (hMem != nullptr)
        ::DeleteDC(hMem);
    ::ReleaseDC(pBar->m_hWnd, hdc);
}

LRESULT SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain != nullptr && pMain->m_hWnd != nullptr ? pMain->SendMessage(message, wParam, lParam) : 0;
}
