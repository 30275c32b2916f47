/*
 * Keeps a memo's text next to its colour-run form, built by the ColorText helpers. Runs read from
 * a file are taken only when they match the text's lines.
 */
#include "document/CTopicMemo.h"

#include "document/ColorText.h"

CTopicMemo::CTopicMemo(const CString& strText)
    : m_strText(strText), m_strEncoded(EncodeText(strText, MEMO_COLOR))
{
}

CString CTopicMemo::EncodeText(const CString& strText, COLORREF color)
{
    return EncodeColorRuns(strText, color);
}

CString CTopicMemo::GetLine(const CString& strText, int n)
{
    return GetTextLine(strText, n);
}

void CTopicMemo::TakeReadRuns(const char* pszRuns)
{
    if (pszRuns != nullptr && ColorRunsFitText(pszRuns, m_strText))
        m_strEncoded = pszRuns;
}
