// CTextFileReader: reads ANSI lines from a text file in ANSI, UTF-16 of
// either byte order or UTF-8, told apart by the byte-order mark. CR LF, a
// lone LF and a lone CR each end a line.
#pragma once

#include "document/CTextFileBase.h"

class CTextFileReader : public CTextFileBase {
public:
    // Opens the file (others may still read it) and detects its encoding. A
    // file that cannot be opened reads as ended at once.
    explicit CTextFileReader(LPCSTR pszPath);

    // The next line without its line end; false once the file has ended. A
    // line end at the very end of the file is followed by one empty line.
    bool ReadLine(CString& strLine);
    bool IsEof() const { return m_bEof; }
    // For a file without a byte-order mark: reads it as UTF-8 from the start
    // when its bytes are valid UTF-8 and not all ASCII, else leaves it ANSI.
    // Call before the first line is read.
    void TakeUnmarkedUtf8();

    // The next byte, or 0 with the end-of-file flag set.
    BYTE ReadByte();
    // The next UTF-16 unit of the file's encoding; what cannot be read as one
    // gives U+FFFD.
    WORD ReadUnit();

private:
    void DetectEncoding();
    void Rewind();
    CString ReadAnsiLine();
    CString ReadWideLine();
    // The line steps shared by bytes and units: skip the end of the previous
    // line, gather up to the next line end, keep the character that ended it.
    template <class Char, class Next> std::basic_string<Char> ReadRawLine(Next next);
    WORD ReadUtf8Unit();
    bool TakePushedBack(WORD& value);
    // Hands the byte just read out again.
    void UnreadByte();

    bool m_bPushedBack = false;
    bool m_bFirstLine = true;
    WORD m_wPushedBack = 0;
};
