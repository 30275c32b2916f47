/*
 * Implements a raster stream over a block of memory, which is either the caller's or one this
 * object owns. Reads never go past m_size, the logical length. Writes grow the block through Alloc
 * in 4096-byte steps, and m_edge records the allocated size. A caller's block is copied into an
 * owned one the first time it must grow, so it is never reallocated or freed here. Seek may move
 * past the end; Error then reports 1 until a write fills the gap with zeros.
 */
#include "imaging/CRasterMemFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
// Positions and sizes travel as signed 32-bit values, so the data never grows past this.
const long long kMaxBytes = LONG_MAX;
} // namespace

// Without a buffer the stream has no block, and every call fails until Open. The edge is the given
// size, capped at LONG_MAX.
CRasterMemFile::CRasterMemFile(BYTE* buffer, DWORD size)
    : m_buffer(buffer), m_size(size), m_freeOnClose(buffer == nullptr), m_position(0),
      m_edge(static_cast<long>(std::min<long long>(size, kMaxBytes)))
{
}

CRasterMemFile::~CRasterMemFile()
{
    Close();
}

bool CRasterMemFile::Open()
{
    // Refuses to open while a block is held, whether the block is owned or not.
    if (m_buffer)
        return false;
    m_size = 0;
    m_edge = 0;
    m_position = 0;
    // a one-byte block; the edge stays 0 so the first write grows it
    m_buffer = static_cast<BYTE*>(malloc(1));
    m_freeOnClose = true;
    return m_buffer != nullptr;
}

bool CRasterMemFile::Close()
{
    // A borrowed block is left alone, and the stream keeps pointing at it.
    if (m_buffer && m_freeOnClose) {
        free(m_buffer);
        m_buffer = nullptr;
        m_size = 0;
    }
    return true;
}

void CRasterMemFile::Free()
{
    Close();
}

BYTE* CRasterMemFile::GetBuffer(bool detach)
{
    // With detach false the stream will free the block on Close, even if the block came from the
    // caller.
    m_freeOnClose = !detach;
    return m_buffer;
}

bool CRasterMemFile::Alloc(DWORD n)
{
    if (static_cast<long long>(n) <= m_edge)
        return true;
    // the next multiple of 4096 strictly above n
    const long long newEdge = (static_cast<long long>(n) & ~0xFFFLL) + 4096;
    if (newEdge > kMaxBytes)
        return false;
    BYTE* block;
    // An owned block is reallocated; on failure realloc leaves the old block valid, and it is
    // kept.
    if (m_freeOnClose) {
        block = static_cast<BYTE*>(realloc(m_buffer, static_cast<size_t>(newEdge)));
    } else {
        // the caller's block may not come from malloc: copy it instead of reallocating it
        block = static_cast<BYTE*>(malloc(static_cast<size_t>(newEdge)));
        if (block && m_buffer)
            memcpy(block, m_buffer, static_cast<size_t>(m_edge));
    }
    if (!block)
        return false;
    // bytes skipped over by a far Seek read back as zeros, never as stale heap memory
    memset(block + m_edge, 0, static_cast<size_t>(newEdge - m_edge));
    m_buffer = block;
    m_edge = static_cast<long>(newEdge);
    m_freeOnClose = true;
    return true;
}

DWORD CRasterMemFile::Read(void* buffer, DWORD size, DWORD count)
{
    const unsigned long long wanted = static_cast<unsigned long long>(size) * count;
    // Returns 0 when the position is at or past the logical end, and when size or count is 0. This
    // also keeps the n / size below from dividing by zero.
    if (!buffer || !m_buffer || m_position >= static_cast<long long>(m_size) || wanted == 0)
        return 0;
    const unsigned long long available = m_size - static_cast<DWORD>(m_position);
    const size_t n = static_cast<size_t>(std::min(wanted, available));
    memcpy(buffer, m_buffer + m_position, n);
    m_position += static_cast<long>(n);
    // Returns whole items read. A partial last item is consumed but not counted.
    return static_cast<DWORD>(n / size);
}

DWORD CRasterMemFile::Write(const void* buffer, DWORD size, DWORD count)
{
    const unsigned long long n = static_cast<unsigned long long>(size) * count;
    if (!m_buffer || !buffer || n == 0)
        return 0;
    const unsigned long long end = static_cast<unsigned long long>(m_position) + n;
    // The end is checked against LONG_MAX before the DWORD cast, so Alloc sees the true size.
    if (end > static_cast<unsigned long long>(kMaxBytes) || !Alloc(static_cast<DWORD>(end)))
        return 0;
    memcpy(m_buffer + m_position, buffer, static_cast<size_t>(n));
    m_position = static_cast<long>(end);
    // Writing inside the existing data never shortens the logical length.
    if (static_cast<DWORD>(m_position) > m_size)
        m_size = static_cast<DWORD>(m_position);
    return count;
}

bool CRasterMemFile::Seek(long offset, int origin)
{
    if (!m_buffer)
        return false;
    long long target;
    switch (origin) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = static_cast<long long>(m_position) + offset;
        break;
    case SEEK_END:
        target = static_cast<long long>(m_size) + offset;
        break;
    default:
        return false;
    }
    // Targets before 0 are clamped to 0. Targets past the end are allowed, and later reads there
    // return 0.
    if (target > kMaxBytes)
        return false;
    m_position = static_cast<long>(std::max(target, 0LL));
    return true;
}

long CRasterMemFile::Tell()
{
    return m_buffer ? m_position : -1;
}

long CRasterMemFile::Size()
{
    return m_buffer ? static_cast<long>(std::min<long long>(m_size, kMaxBytes)) : -1;
}

bool CRasterMemFile::Flush()
{
    return m_buffer != nullptr;
}

bool CRasterMemFile::Eof()
{
    return !m_buffer || m_position >= static_cast<long long>(m_size);
}

long CRasterMemFile::Error()
{
    if (!m_buffer)
        return -1;
    // 1 means the position has been moved past the logical end.
    return m_position > static_cast<long long>(m_size) ? 1 : 0;
}

long CRasterMemFile::GetC()
{
    if (Eof())
        return -1;
    return m_buffer[m_position++];
}
