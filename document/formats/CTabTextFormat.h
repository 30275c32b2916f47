// CTabTextFormat: outline text files, a topic per line and a leading TAB per
// level.
#pragma once

#include "document/formats/CMapFormat.h"

class CTabTextFormat : public CMapFormat {
public:
    using CMapFormat::CMapFormat;

    bool Read(LPCSTR pszFileName) override;
    FileStatus Write(LPCSTR pszFileName) override;
};
