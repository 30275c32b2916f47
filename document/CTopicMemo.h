// CTopicMemo: the memo (note) of a topic, owned by the topic.
#pragma once

#include "framework/CString.h"

class CTopicMemo {
public:
    // The encoded form is made once here, in the memo colour; SetText does not
    // renew it.
    explicit CTopicMemo(const CString& strText);
    virtual ~CTopicMemo() = default;

    CString GetText() const { return m_strText; }
    const CString& GetTextRef() const { return m_strText; }
    void SetText(const CString& strText) { m_strText = strText; }
    CString GetEncodedText() const { return m_strEncoded; }
    // The colour-run form of an edited text, which the editor gives.
    void SetEncodedText(const CString& strEncoded) { m_strEncoded = strEncoded; }
    // Whether the text has colours of its own, not all the memo colour.
    bool HasOwnRuns() const { return m_strEncoded != EncodeText(m_strText, MEMO_COLOR); }
    // Colour runs read from a file, kept when they belong to the text.
    void TakeReadRuns(const char* pszRuns);

    static CString EncodeText(const CString& strText, COLORREF color);
    static CString GetLine(const CString& strText, int n);

    static constexpr COLORREF MEMO_COLOR = 0x0000FF;

    // The speech bubble the last paint drew the memo in (map coordinates).
    int m_nBubbleX = 0;
    int m_nBubbleY = 0;
    int m_nBubbleWidth = 0;
    int m_nBubbleHeight = 0;

private:
    CString m_strText;
    CString m_strEncoded;
};
