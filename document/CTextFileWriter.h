// CTextFileWriter: writes ANSI lines to a text file in one of the four
// encodings, byte-order mark first. The text goes through a safe writer:
// the file is replaced only when the writer closes (or is destroyed) with
// every byte written, and an earlier file stays as it was otherwise.
#pragma once

#include "document/CSafeFileWriter.h"
#include "document/CTextFileBase.h"

class CTextFileWriter : public CTextFileBase {
public:
    // Starts the file and writes the byte-order mark. When the file cannot
    // be created the writer stays closed and writes nothing.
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
    bool IsOpen() const override { return m_file.IsOpen(); }
    void Flush();
    // Flushes and replaces the file; false when the file was never open or a
    // write failed, and then the file is as it was.
    BOOL Close();
    // Why Close failed, or Ok.
    FileStatus GetSaveStatus() const { return m_file.GetStatus(); }

private:
    void WriteBom();

    CSafeFileWriter m_file;
};
