// CMapNodeIcon: the marker icon a topic may carry beside its text: whether it
// has one, and which.
#pragma once

class CMapNodeIcon {
public:
    // The marker icon id.
    int m_nValue = 0;
    // Has the marker icon.
    int m_nFlag = 0;
};
