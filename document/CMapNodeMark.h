// CMapNodeMark: a sign a topic may carry beside its text, a marker icon or an
// attachment: whether it has one, and its value.
#pragma once

#include "framework/CString.h"

class CMapNodeMark {
public:
    // Icon: the marker icon id. Attachment: 158 once a reader set one.
    int m_nValue = 0;
    // Has the marker icon or the attachment.
    int m_nFlag = 0;
    // Attachment: the attached path.
    CString m_strText;
};
