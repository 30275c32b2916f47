/*
 * Reads a text file line by line through a 1024-byte buffer. The constructor opens the file, and
 * DetectEncoding takes the encoding from a byte-order mark, rewinding when there is none;
 * TakeUnmarkedUtf8 may then scan the whole file again. ReadLine passes single bytes (ANSI) or
 * decoded units (other encodings) to ReadRawLine. ReadRawLine keeps the character that ended a
 * line as a pushed-back value, which the next ReadByte or ReadUnit returns first.
 */
#include "document/CTextFileReader.h"

namespace {

const WORD REPLACEMENT_CHARACTER = 0xFFFD;

bool IsContinuation(BYTE b)
{
    return (b & 0xC0) == 0x80;
}

} // namespace

CTextFileReader::CTextFileReader(LPCSTR pszPath)
{
    auto file = std::make_unique<CFile>();
    if (file->Open(pszPath, CFile::modeRead | CFile::shareDenyWrite))
        m_pFile = std::move(file);
    else
        m_bEof = true;
    // Runs even when opening failed; DetectEncoding then only sets ANSI.
    DetectEncoding();
}

void CTextFileReader::DetectEncoding()
{
    m_nEncoding = ENCODING_ANSI;
    if (!IsOpen())
        return;
    const BYTE first = ReadByte();
    const BYTE second = ReadByte();
    // ReadByte gives 0 at the end, so m_bEof is checked as well: a one-byte file holding 0xFF is
    // not taken for a mark.
    if (!m_bEof && first == 0xFF && second == 0xFE)
        m_nEncoding = ENCODING_UTF16LE;
    else if (!m_bEof && first == 0xFE && second == 0xFF)
        m_nEncoding = ENCODING_UTF16BE;
    else if (!m_bEof && first == 0xEF && second == 0xBB && ReadByte() == 0xBF && !m_bEof)
        m_nEncoding = ENCODING_UTF8;
    else
        Rewind();
}

void CTextFileReader::TakeUnmarkedUtf8()
{
    if (!IsOpen() || m_nEncoding != ENCODING_ANSI)
        return;
    bool wide = false;
    bool valid = true;
    int more = 0; // continuation bytes still due
    // A single pass over the whole file, stopping at its end or at the first byte that breaks
    // UTF-8.
    for (BYTE b = ReadByte(); !m_bEof && valid; b = ReadByte()) {
        if (more > 0) {
            valid = IsContinuation(b);
            --more;
        } else if (b >= 0x80) {
            wide = true;
            // Lead bytes of two to four byte sequences; C0, C1 and F5 up
            // would only start overlong or out-of-range forms.
            more = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : -1;
            valid = more > 0;
        }
    }
    // A file of plain ASCII stays ANSI, and so does a file whose last sequence is cut short (more
    // still above 0).
    if (valid && wide && more == 0)
        m_nEncoding = ENCODING_UTF8;
    Rewind();
}

void CTextFileReader::Rewind()
{
    m_pFile->SeekToBegin();
    m_nPos = -1;
    m_nFilled = 0;
    // The pushed-back character and the first-line flag are cleared as well, so the next line is
    // read as if the file had just opened.
    m_bPushedBack = false;
    m_bFirstLine = true;
    m_bEof = false;
}

bool CTextFileReader::ReadLine(CString& strLine)
{
    if (m_bEof)
        return false;
    strLine = m_nEncoding == ENCODING_ANSI ? ReadAnsiLine() : ReadWideLine();
    return true;
}

CString CTextFileReader::ReadAnsiLine()
{
    const std::string line = ReadRawLine<char>([this] { return static_cast<WORD>(ReadByte()); });
    return CString(line.data(), static_cast<int>(line.size()));
}

CString CTextFileReader::ReadWideLine()
{
    // WideToAnsi also counts characters with no ANSI form, which GetUnkeptCharacters then reports.
    return CString(WideToAnsi(ReadRawLine<wchar_t>([this] { return ReadUnit(); })));
}

template <class Char, class Next> std::basic_string<Char> CTextFileReader::ReadRawLine(Next next)
{
    WORD c = next();
    // next() first returns the character that ended the previous line. CR LF is skipped as one
    // line end, and a lone CR or LF as one; the first line has no earlier end to skip.
    if (!m_bFirstLine) {
        if (c == '\r') {
            c = next();
            if (c == '\n')
                c = next();
        } else if (c == '\n') {
            c = next();
        }
    }
    m_bFirstLine = false;
    std::basic_string<Char> line;
    Char chunk[BUFFER_SIZE];
    int n = 0;
    while (c != '\r' && c != '\n' && !m_bEof) {
        chunk[n++] = static_cast<Char>(c);
        // The chunk is moved into the line one element short of full, so long lines are built up
        // piece by piece within chunk's bounds.
        if (n == BUFFER_SIZE - 1) {
            line.append(chunk, n);
            n = 0;
        }
        c = next();
    }
    line.append(chunk, n);
    // The ending character (CR, LF, or the 0 read at the end) is kept. That is how a trailing line
    // end yields one more, empty, line before ReadLine returns false.
    m_bPushedBack = true;
    m_wPushedBack = c;
    return line;
}

bool CTextFileReader::TakePushedBack(WORD& value)
{
    if (!m_bPushedBack)
        return false;
    m_bPushedBack = false;
    value = m_wPushedBack;
    return true;
}

BYTE CTextFileReader::ReadByte()
{
    WORD pushed;
    if (TakePushedBack(pushed))
        return static_cast<BYTE>(pushed);
    // The buffer is refilled once the last valid byte has been handed out; a closed file reads as
    // ended.
    if (m_nPos + 1 >= m_nFilled) {
        const UINT got = IsOpen() ? m_pFile->Read(m_buffer, BUFFER_SIZE) : 0;
        m_nFilled = static_cast<int>(got);
        m_nPos = -1;
        if (got == 0) {
            m_bEof = true;
            return 0;
        }
    }
    return m_buffer[++m_nPos];
}

void CTextFileReader::UnreadByte()
{
    // Only a byte still in the buffer can be unread. At the end m_nPos is already -1 from the
    // failed refill, and a byte read just after a refill steps m_nPos from 0 to -1, so the next
    // ReadByte hands out m_buffer[0] again.
    if (!m_bEof && m_nPos >= 0)
        --m_nPos;
}

WORD CTextFileReader::ReadUnit()
{
    WORD pushed;
    if (TakePushedBack(pushed))
        return pushed;
    switch (m_nEncoding) {
    case ENCODING_UTF16BE: {
        // The first byte is read into a local, so the order of the two reads does not depend on
        // argument evaluation order.
        const BYTE high = ReadByte();
        return MAKEWORD(ReadByte(), high);
    }
    case ENCODING_UTF16LE: {
        const BYTE low = ReadByte();
        return MAKEWORD(low, ReadByte());
    }
    case ENCODING_UTF8:
        return ReadUtf8Unit();
    default:
        return ReadByte();
    }
}

// One UTF-8 sequence. A byte that should continue a sequence but does not is
// left for the next unit, so a damaged sequence cannot swallow a line end; a
// four-byte sequence (a character GBK lacks anyway) reads as one U+FFFD.
WORD CTextFileReader::ReadUtf8Unit()
{
    const BYTE lead = ReadByte();
    int more;
    WORD unit;
    if (lead < 0x80)
        return lead;
    // E.g. E4 B8 AD: the lead gives 4, then 4 << 6 | 0x38 = 0x138, then 0x138 << 6 | 0x2D =
    // 0x4E2D.
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        unit = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        unit = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        unit = 0;
    } else {
        // A continuation byte, or a byte from F8 up, taken as a lead gives U+FFFD and uses up that
        // one byte.
        return REPLACEMENT_CHARACTER;
    }
    for (int i = 0; i < more; ++i) {
        const BYTE next = ReadByte();
        if (m_bEof || !IsContinuation(next)) {
            UnreadByte();
            return REPLACEMENT_CHARACTER;
        }
        unit = static_cast<WORD>(unit << 6 | (next & 0x3F));
    }
    return more == 3 ? REPLACEMENT_CHARACTER : unit;
}
