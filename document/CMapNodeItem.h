// CMapNodeItem: a topic's text part, with its colour-run form and the box
// where layout put it.
#pragma once

#include "framework/CRect.h"
#include "framework/CString.h"

class CMapNodeItem {
public:
    // Written by layout; empty until then.
    CRect m_rect;
    // The topic has been given its text.
    int m_nFlag = 0;
    // The topic text.
    CString m_strText;
    // The colour-run form of the text.
    CString m_strExtra;
};
