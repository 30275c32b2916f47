// CTabTextFormat: outline text files, a topic per line and a leading TAB per
// level.
#pragma once

#include "document/formats/CMapFormat.h"

class CTabTextFormat : public CMapFormat {
public:
    using CMapFormat::CMapFormat;

    bool Parse(LPCSTR pszFileName) override;
    void Fill() override;
    FileStatus Write(LPCSTR pszFileName) override;

private:
    // What Parse read: the central text and the outline below it.
    CString m_strCentral;
    CStringArray m_texts;
    CArray<int> m_depths;
};
