// CTextFileWriter: writes ANSI lines to a text file in one of the four
// encodings, byte-order mark first. Nothing reaches the file before the
// buffer fills or the writer closes.
#pragma once

#include "document/CTextFileBase.h"

class CTextFileWriter : public CTextFileBase {
public:
    // Creates or truncates the file and writes the byte-order mark. When the
    // file cannot be created the writer stays closed and writes nothing.
    CTextFileWriter(LPCSTR pszPath, int nEncoding);
    ~CTextFileWriter() override;

    void WriteString(LPCSTR pszText);
    CTextFileWriter& operator<<(LPCSTR pszText)
    {
        WriteString(pszText);
        return *this;
    }
    void WriteEndOfLine();
    void WriteUnit(WORD unit);
    void WriteByte(BYTE byte);
    void WriteBytes(const char* pBytes, int nCount);
    void Flush();
    // Flushes and closes; false when the file was never open or a write failed.
    BOOL Close();

private:
    void WriteBom();

    bool m_bWriteFailed = false;
};
