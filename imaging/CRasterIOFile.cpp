/*
 * Forwards each stream operation to the C runtime on the wrapped FILE, answering with a failure
 * value (0, -1 or false, and true for Eof) while no stream is held. Ownership rides on
 * m_closeFile: a stream handed to the constructor is left open, while one from Open is closed by
 * Close or the destructor. Open refuses to replace a stream already held, and Size puts the
 * position back after measuring.
 */
#include "imaging/CRasterIOFile.h"

// A null stream marks the object as owning whatever Open later opens; a non-null one stays the
// caller's.
CRasterIOFile::CRasterIOFile(FILE* fp) : m_fp(fp), m_closeFile(fp == nullptr) {}

CRasterIOFile::~CRasterIOFile()
{
    if (m_closeFile)
        Close();
}

bool CRasterIOFile::Open(const TCHAR* filename, const TCHAR* mode)
{
    if (m_fp)
        return false;
    m_fp = fopen(filename, mode);
    if (!m_fp)
        return false;
    m_closeFile = true;
    return true;
}

bool CRasterIOFile::Close()
{
    // A borrowed stream reports success without being closed, and m_fp stays set so it can still
    // be used.
    if (!m_fp || !m_closeFile)
        return true;
    const int result = fclose(m_fp);
    // Cleared even when fclose fails, since the stream is no longer usable either way.
    m_fp = nullptr;
    return result == 0;
}

DWORD CRasterIOFile::Read(void* buffer, DWORD size, DWORD count)
{
    return m_fp ? static_cast<DWORD>(fread(buffer, size, count, m_fp)) : 0;
}

DWORD CRasterIOFile::Write(const void* buffer, DWORD size, DWORD count)
{
    return m_fp ? static_cast<DWORD>(fwrite(buffer, size, count, m_fp)) : 0;
}

bool CRasterIOFile::Seek(long offset, int origin)
{
    return m_fp && fseek(m_fp, offset, origin) == 0;
}

long CRasterIOFile::Tell()
{
    return m_fp ? ftell(m_fp) : 0;
}

long CRasterIOFile::Size()
{
    if (!m_fp)
        return -1;
    // The size is found by seeking to the end, and the saved position is then restored so reads
    // and writes carry on where they were.
    const long pos = ftell(m_fp);
    fseek(m_fp, 0, SEEK_END);
    const long size = ftell(m_fp);
    fseek(m_fp, pos, SEEK_SET);
    return size;
}

bool CRasterIOFile::Flush()
{
    return m_fp && fflush(m_fp) == 0;
}

bool CRasterIOFile::Eof()
{
    // With no stream, Eof answers true so that read loops stop.
    return !m_fp || feof(m_fp) != 0;
}

long CRasterIOFile::Error()
{
    return m_fp ? ferror(m_fp) : -1;
}

bool CRasterIOFile::PutC(unsigned char c)
{
    // fputc returns the written byte as an unsigned char value, so a match with c means success
    // and EOF never matches.
    return m_fp && fputc(c, m_fp) == c;
}

long CRasterIOFile::GetC()
{
    return m_fp ? getc(m_fp) : -1;
}
