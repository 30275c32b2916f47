// CScrollBarShaft: draws the shaft of a window's themed scroll bar, the
// part between its two arrows (the track on either side of the thumb, the
// thumb and its gripper), with the visual style's parts as the system draws
// them while nothing presses or points at the bar. It runs on the thread
// that made the windows. A thumb that moved needs
// only that part drawn again: the system's own redraw of a bar draws its
// arrows too, which with a visual style costs several times what the shaft
// does.
//
// "UxTheme.dll" is loaded by name on first use and kept; without it, or
// without an active style, nothing is drawn and the caller has the system
// draw the bar.
#pragma once

#include <windows.h>

class CScrollBarShaft {
public:
    // Draws the shaft of the window's shown bar (SB_HORZ or SB_VERT), whose
    // place, arrows and thumb `info` (GetScrollBarInfo) gives. False, with
    // nothing drawn, when the system alone draws the bar as it is: no
    // visual style, the window or the bar disabled, a part of the bar
    // pressed or hidden, the pointer on the bar or held by a window, or a
    // bar too short for its arrows and a thumb.
    static bool Draw(HWND hWnd, int nBar, const SCROLLBARINFO& info);

    // The style's data for the bars is opened on the first drawing and
    // kept: a window told that the style changed (WM_THEMECHANGED) calls
    // this, and the next drawing opens it anew.
    static void ForgetTheme();

    // Readies the window's own DC for a drawing of its bars later in the
    // same change of the window, so that it reaches the screen with the
    // client area's. Under Wine a window's pixels go to the screen when the
    // thread goes idle, or at once when a DC draws while the window holds
    // pixels not yet shown and that DC's last drawing began over 50 ms
    // before: the window DC the bars are drawn with was last used at an
    // earlier change, and its first drawing after a paint of the client
    // area sent that paint to the screen alone, the bars a few ms after it.
    // A pixel read through the DC while nothing waits to be shown starts
    // its period anew and changes nothing. Call it before anything of the
    // change is drawn.
    static void Ready(HWND hWnd);
};
