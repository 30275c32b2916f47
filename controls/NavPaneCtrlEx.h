// NavPaneCtrlEx: the navigation pane the main frame uses, with three
// commands: one more large button, one fewer, and the options dialog.
#pragma once

#include "controls/NavPaneCtrl.h"

class NavPaneCtrlEx : public NavPaneCtrl {
    DECLARE_DYNAMIC(NavPaneCtrlEx)
public:
    enum { ID_OUTLOOK_SHOW_MORE = 32000, ID_OUTLOOK_SHOW_FEWER = 32001, ID_OUTLOOK_OPTIONS = 32002 };

    NavPaneCtrlEx() = default;

protected:
    afx_msg void OnShowMore();
    afx_msg void OnShowFewer();
    afx_msg void OnOptions();
    DECLARE_MESSAGE_MAP()
};
