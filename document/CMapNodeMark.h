// CMapNodeMark: the attachment a topic may carry beside its text: whether it
// has one, and its value.
#pragma once

#include "framework/CString.h"

class CMapNodeMark {
public:
    // 158 once a reader set one.
    int m_nValue = 0;
    // Has the attachment.
    int m_nFlag = 0;
    // The attached path.
    CString m_strText;
};
