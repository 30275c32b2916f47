/*
 * Writes text through a CSafeFileWriter. The constructor writes the byte-order mark, and
 * WriteString and WriteEndOfLine turn ANSI text into the chosen encoding through WriteUnit.
 * WriteByte gathers bytes in the 1024-byte buffer and Flush hands them on to the safe writer.
 * Close, which the destructor also runs, flushes and then commits.
 */
#include "document/CTextFileWriter.h"

CTextFileWriter::CTextFileWriter(LPCSTR pszPath, int nEncoding)
{
    m_nEncoding = nEncoding;
    m_file.Open(pszPath);
    // Runs even when Open failed; WriteByte then drops every byte.
    WriteBom();
}

CTextFileWriter::~CTextFileWriter()
{
    Close();
}

void CTextFileWriter::WriteBom()
{
    switch (m_nEncoding) {
    case ENCODING_UTF16BE:
        WriteBytes("\xFE\xFF", 2);
        break;
    case ENCODING_UTF16LE:
        WriteBytes("\xFF\xFE", 2);
        break;
    case ENCODING_UTF8:
        WriteBytes("\xEF\xBB\xBF", 3);
        break;
    default:
        break;
    }
}

void CTextFileWriter::WriteString(LPCSTR pszText)
{
    if (m_nEncoding == ENCODING_ANSI) {
        WriteBytes(pszText, static_cast<int>(strlen(pszText)));
        return;
    }
    // Each UTF-16 unit of the widened text is written on its own in the file's encoding.
    for (wchar_t unit : AnsiToWide(pszText))
        WriteUnit(static_cast<WORD>(unit));
}

void CTextFileWriter::WriteEndOfLine()
{
    if (m_nEncoding == ENCODING_ANSI) {
        WriteBytes("\r\n", 2);
        return;
    }
    WriteUnit('\r');
    WriteUnit('\n');
}

void CTextFileWriter::WriteUnit(WORD unit)
{
    switch (m_nEncoding) {
    case ENCODING_UTF16BE:
        WriteByte(HIBYTE(unit));
        WriteByte(LOBYTE(unit));
        break;
    case ENCODING_UTF16LE:
        WriteByte(LOBYTE(unit));
        WriteByte(HIBYTE(unit));
        break;
    case ENCODING_UTF8:
        // E.g. U+4E2D: 0xE0 | 0x4 = E4, 0x80 | 0x38 = B8, 0x80 | 0x2D = AD.
        if (unit < 0x80) {
            WriteByte(static_cast<BYTE>(unit));
        } else if (unit < 0x800) {
            WriteByte(static_cast<BYTE>(0xC0 | unit >> 6));
            WriteByte(static_cast<BYTE>(0x80 | (unit & 0x3F)));
        } else {
            WriteByte(static_cast<BYTE>(0xE0 | unit >> 12));
            WriteByte(static_cast<BYTE>(0x80 | (unit >> 6 & 0x3F)));
            WriteByte(static_cast<BYTE>(0x80 | (unit & 0x3F)));
        }
        break;
    default:
        WriteByte(static_cast<BYTE>(unit));
        break;
    }
}

void CTextFileWriter::WriteByte(BYTE byte)
{
    if (!IsOpen())
        return;
    // Flushing before storing keeps m_nPos below BUFFER_SIZE, so a full buffer is written out only
    // when a further byte arrives.
    if (m_nPos + 1 >= BUFFER_SIZE)
        Flush();
    m_buffer[++m_nPos] = byte;
}

void CTextFileWriter::WriteBytes(const char* pBytes, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        WriteByte(static_cast<BYTE>(pBytes[i]));
}

void CTextFileWriter::Flush()
{
    if (IsOpen() && m_nPos >= 0)
        m_file.Write(m_buffer, static_cast<size_t>(m_nPos + 1));
    // m_nPos is reset even when nothing was written, so the buffer always starts empty after a
    // flush.
    m_nPos = -1;
}

BOOL CTextFileWriter::Close()
{
    if (!IsOpen())
        return FALSE;
    Flush();
    return m_file.Commit() == FileStatus::Ok;
}
