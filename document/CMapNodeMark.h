// CMapNodeMark: the attachment a topic may carry beside its text: whether it
// has one, and its value. Few topics have one, so the path takes room only
// when it is not empty.
#pragma once

#include "framework/CString.h"

#include <memory>

class CMapNodeMark {
public:
    CMapNodeMark() = default;
    CMapNodeMark(const CMapNodeMark& other) : m_nValue(other.m_nValue), m_nFlag(other.m_nFlag)
    {
        SetText(other.GetText());
    }
    CMapNodeMark& operator=(const CMapNodeMark& other)
    {
        m_nValue = other.m_nValue;
        m_nFlag = other.m_nFlag;
        SetText(other.GetText());
        return *this;
    }
    CMapNodeMark(CMapNodeMark&&) noexcept = default;
    CMapNodeMark& operator=(CMapNodeMark&&) noexcept = default;

    // The attached path; empty with none.
    const CString& GetText() const;
    void SetText(const CString& strText);

    // 158 once a reader set one.
    int m_nValue = 0;
    // Has the attachment.
    int m_nFlag = 0;

private:
    std::unique_ptr<CString> m_pText; // null while the path is empty
};
