// CTextFileBase: what the encoded text file writer and reader share. Callers
// write and read ANSI (GBK) lines; the classes convert at the file boundary
// to and from ANSI, UTF-16 in either byte order or UTF-8 with a byte-order
// mark, and move the bytes through a 1024-byte buffer.
#pragma once

#include "framework/CFile.h"

#include <memory>
#include <string>

class CTextFileBase {
public:
    enum Encoding { ENCODING_ANSI = 0, ENCODING_UTF16BE = 1, ENCODING_UTF16LE = 2, ENCODING_UTF8 = 3 };
    enum { BUFFER_SIZE = 1024 };

    virtual ~CTextFileBase() = default;
    CTextFileBase(const CTextFileBase&) = delete;
    CTextFileBase& operator=(const CTextFileBase&) = delete;

    virtual bool IsOpen() const { return m_pFile != nullptr; }
    int GetEncoding() const { return m_nEncoding; }
    // A conversion to ANSI met a character without an ANSI form.
    bool UsedDefaultChar() const { return m_bUsedDefault; }
    // How many such characters the conversions met (a surrogate pair is one).
    size_t GetUnkeptCharacters() const { return m_nUnkept; }

protected:
    CTextFileBase() = default;

    std::wstring AnsiToWide(LPCSTR pszText) const;
    std::string WideToAnsi(const std::wstring& text);

    int m_nEncoding = ENCODING_ANSI;
    std::unique_ptr<CFile> m_pFile; // null while closed
    bool m_bEof = false;
    BYTE m_buffer[BUFFER_SIZE] = {};
    int m_nPos = -1;      // the last byte written or handed out; -1: buffer empty
    int m_nFilled = 0;    // reader: valid bytes in the buffer
    char m_chDefault = 0; // default character of conversions to ANSI; 0: the code page's
    bool m_bUsedDefault = false;
    size_t m_nUnkept = 0;
    UINT m_nCodePage = CP_ACP;
};
