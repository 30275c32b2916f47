// The program's first window: a top-level window titled "Quillmere" that shows
// the central topic's text until the map frame takes its place.
#pragma once

#include "framework/AfxTypes.h"

class CStartWindow {
public:
    // Creates and shows the window; false when the window cannot be made.
    bool Create(HINSTANCE hInstance, int nCmdShow);
    HWND GetSafeHwnd() const { return m_hWnd; }

    // Draws the central text centred in the rectangle with the map's CJK font.
    static void PaintCentralText(HDC hdc, const RECT& rc);

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
};
