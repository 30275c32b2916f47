// CMapNodeItem: one part of a topic (marker icon, text or attachment) with the
// box where layout put it.
#pragma once

#include "framework/CRect.h"
#include "framework/CString.h"

class CMapNodeItem {
public:
    virtual ~CMapNodeItem() = default;

    // Icon part: the marker icon id. Attachment part: 158 once a reader set
    // an attachment.
    int m_nValue = 0;
    // Written by layout; empty until then.
    CRect m_rect;
    // Icon part: has a marker icon. Text part: the topic has been given its
    // text. Attachment part: has an attachment.
    int m_nFlag = 0;
    // Text part: the topic text. Attachment part: the attached path.
    CString m_strText;
    // Text part: the colour-run form of the text.
    CString m_strExtra;
};
