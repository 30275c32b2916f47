// Repainting a bar through its parent.
#pragma once

class CWnd;

// Invalidates the bar window's rectangle in its parent's client area, with
// erasing; nothing while the program has no main window.
void InvalidateBarRect(CWnd* pBar);
