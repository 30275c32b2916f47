// Private window messages the controls send.
#pragma once

#include "framework/AfxTypes.h"

// A colour or font popup hands its choice to the main window: wParam is the
// format target (0 font face, 1 text colour, 2 relationship-line colour, 3
// branch colour), lParam the colour value or a pointer to the face name.
const UINT WM_APPLY_FORMAT = 0x598;
// The prompt edit tells its parent that Enter was pressed.
const UINT WM_PROMPTEDIT_ENTER = 0x784;
