/*
 * Allocates the path only while it is non-empty; otherwise GetText returns one shared static empty
 * string.
 */
#include "document/CMapNodeMark.h"

const CString& CMapNodeMark::GetText() const
{
    static const CString s_empty;
    return m_pText != nullptr ? *m_pText : s_empty;
}

void CMapNodeMark::SetText(const CString& strText)
{
    if (strText.IsEmpty())
        m_pText.reset();
    else if (m_pText != nullptr)
        *m_pText = strText;
    else
        m_pText = std::make_unique<CString>(strText);
}
