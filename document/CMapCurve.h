// CMapCurve: a decoration attached to one tree topic, one of the map's 100
// decoration slots.
#pragma once

#include "framework/CString.h"

class CMapTreeNode;

class CMapCurve {
public:
    CMapCurve() = default;
    virtual ~CMapCurve() = default;

    void Free() { *this = CMapCurve(); }

    CMapTreeNode* m_pTopic = nullptr; // CvTo (saved as the topic's code); the map owns it
    CString m_strLabel = "修饰";      // Text
    int m_bInUse = 0;
    int m_nLabelHeight = 0; // the label as the last paint measured it, as for lines
    int m_nLabelWidth = 0;
};
