// NavPaneItem: one pane of the navigation pane: the child window it shows,
// its images, its caption and where and how its button is drawn. The
// navigation pane owns the record; the window belongs to whoever made it.
#pragma once

#include "framework/CRect.h"
#include "framework/CString.h"

#include <functional>

struct NavPaneItem {
    HWND hWnd = nullptr;
    // Makes the window on the pane's first show when hWnd is null; the
    // window is made hidden, the navigation pane shows it.
    std::function<HWND()> makeWindow;
    int nImage = -1;      // index into the large image lists; -1 for none
    int nSmallImage = -1; // index into the small image lists; -1 for none
    CString strCaption;   // large button, caption strip and small button tip
    CRect rcButton;       // set by the layout
    BYTE bSmall = 0;      // 1: a small button in the strip; 0: a large button
    BYTE bVisible = 1;    // an invisible pane has no button and is never shown
    BYTE bDisabled = 0;   // cannot be hovered, pressed or activated
};
