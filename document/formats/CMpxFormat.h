// CMpxFormat: MPX (project exchange) files, comma-separated records, one per
// line, in which the topic tree is the outline of the tasks.
#pragma once

#include "document/formats/CMapFormat.h"

class CMpxFormat : public CMapFormat {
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
