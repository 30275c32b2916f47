// Private window messages between the map view and the main frame.
#pragma once

#include "framework/AfxTypes.h"

// The view asks the frame for what the frame owns. wParam 0: a command
// (lParam 1 undo, 2 redo, 3 save); 1: store a panel's text into the map
// (lParam 1 the notebook, 2 the note HTML); 2: lParam is the notebook's new
// text; 3: lParam is the note HTML to load. The frame answers 1.
const UINT WM_MAP_FRAME_REQUEST = 0x8C1;

// The blink thread's tick: the map window shows or hides its blinking topics.
const UINT WM_MAP_BLINK = 0x8001;
