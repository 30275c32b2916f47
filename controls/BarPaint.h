// What the bars share: painting the whole window area through one
// off-screen bitmap, repainting a bar through its parent, and reporting to
// the main window.
#pragma once

#include "framework/AfxTypes.h"

#include <functional>

class CWnd;

// Invalidates the bar window's rectangle in its parent's client area, with
// erasing; nothing while the program has no main window.
void InvalidateBarRect(CWnd* pBar);

// Paints the bar's window area outside its client rectangle: paint draws
// into a memory context over a 32-bit bottom-up DIB section (pBits, nWidth x
// nHeight) that is then copied to the window in one block. The drawing area
// reaches nOverhang pixels beyond the window at the left and the top.
void PaintBarWindow(CWnd* pBar, int nOverhang,
                    const std::function<void(HDC hdc, void* pBits, int nWidth, int nHeight)>& paint);

// Sends the message to the main window of the thread; 0 without one (the
// message is then lost, as nobody would act on it).
LRESULT SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam);
