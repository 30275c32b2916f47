// CMapNodeItem: a topic's text part, with its colour-run form.
#pragma once

#include "framework/CString.h"

class CMapNodeItem {
public:
    // The topic has been given its text.
    int m_nFlag = 0;
    // The topic text.
    CString m_strText;
    // The colour-run form of the text.
    CString m_strExtra;
};
