// Private window messages the controls send.
#pragma once

#include "framework/AfxTypes.h"

// A colour or font popup hands its choice to the main window: wParam is the
// format target (0 font face, 1 text colour, 2 relationship-line colour, 3
// branch colour), lParam the colour value or a pointer to the face name.
const UINT WM_APPLY_FORMAT = 0x598;
// The prompt edit tells its parent that Enter was pressed.
const UINT WM_PROMPTEDIT_ENTER = 0x784;
// The caption bar: menu word wParam (0 to 6) was clicked; lParam is the word
// that was pressed before the click, -1 for none.
const UINT WM_SELECT_BAR_PAGE = 0x79F;
// The caption bar's tray button asks the frame to hide in the tray.
const UINT WM_MINIMIZE_TO_TRAY = 0x66E;
// The caption bar's recent-file popup hands a path (lParam) to the frame.
const UINT WM_OPEN_RECENT_FILE = 0x778;
// The command toolbar: a pressed button or drop-down entry as item (wParam)
// and page (lParam).
const UINT WM_BAR_COMMAND = 0x6C4;
// The command toolbar applies a colour or font face: the same parameters as WM_APPLY_FORMAT.
const UINT WM_BAR_APPLY_FORMAT = 0x6C5;
// The full-screen bar asks the frame to leave full screen (its restore button
// and a double click) or to hide in the tray leaving full screen.
const UINT WM_EXIT_FULLSCREEN = 0x669;
const UINT WM_FULLSCREEN_TO_TRAY = 0x6CB;
