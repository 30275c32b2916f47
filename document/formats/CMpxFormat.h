// CMpxFormat: MPX (project exchange) files, comma-separated records, one per
// line, in which the topic tree is the outline of the tasks.
#pragma once

#include "document/formats/CMapFormat.h"

class CMpxFormat : public CMapFormat {
public:
    using CMapFormat::CMapFormat;

    bool Read(LPCSTR pszFileName) override;
    FileStatus Write(LPCSTR pszFileName) override;
};
