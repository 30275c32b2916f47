/*
 * Maps raster stream calls onto the writer. Write returns count on success and 0 when empty or
 * failing, and Seek accepts only absolute, non-negative offsets.
 */
#include "canvas/CSafeWriterStream.h"

DWORD CSafeWriterStream::Write(const void* buffer, DWORD size, DWORD count)
{
    const size_t bytes = static_cast<size_t>(size) * count;
    if (bytes == 0 || m_writer.Write(buffer, bytes) != FileStatus::Ok)
        return 0;
    return count;
}

bool CSafeWriterStream::Seek(long offset, int origin)
{
    if (origin != SEEK_SET || offset < 0)
        return false;
    return m_writer.SeekTo(static_cast<ULONGLONG>(offset)) == FileStatus::Ok;
}
