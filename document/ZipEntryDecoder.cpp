#include "document/ZipEntryDecoder.h"

#include "document/ZipAccess.h"

#include <algorithm>
#include <cstring>

namespace {
const size_t kTransferSize = 16384;
}

ZipEntryDecoder::ZipEntryDecoder(unzFile zip, const unz_file_info64& info, const char* password)
    : m_zip(zip), m_info(info), m_keys(password != nullptr ? new ZipCryptoKeys(password) : nullptr),
      m_left(info.uncompressed_size), m_crc(crc32(0, Z_NULL, 0))
{
}

ZipEntryDecoder::~ZipEntryDecoder()
{
    if (m_inflating)
        inflateEnd(&m_inflater);
}

// Data that does not decode: with a password most likely the wrong one.
DWORD ZipEntryDecoder::DataFailure() const
{
    return m_keys ? ZRC_BAD_PASSWORD : ZRC_FLATE_FAILED;
}

DWORD ZipEntryDecoder::ReadRaw(unsigned char* data, size_t size, size_t* got)
{
    const int n = unzReadCurrentFile(m_zip, data, static_cast<unsigned>(size));
    if (n < 0)
        return ZRC_READ_FAILED;
    *got = static_cast<size_t>(n);
    return ZRC_OK;
}

// The last byte of the encryption header must match the entry's time (with a
// data descriptor) or its CRC: a wrong password fails here rather than after
// part of the entry has come out as garbage.
DWORD ZipEntryDecoder::Start()
{
    if (m_keys) {
        unsigned char header[ZipCryptoKeys::headerSize];
        size_t got = 0;
        const DWORD rc = ReadRaw(header, sizeof(header), &got);
        if (rc != ZRC_OK || got != sizeof(header))
            return ZRC_READ_FAILED;
        m_keys->DecryptBuffer(header, sizeof(header));
        const unsigned char check = (m_info.flag & 8) ? static_cast<unsigned char>(m_info.dosDate >> 8)
                                                      : static_cast<unsigned char>(m_info.crc >> 24);
        if (header[sizeof(header) - 1] != check)
            return ZRC_BAD_PASSWORD;
    }
    if (m_info.compression_method == Z_DEFLATED) {
        // Negative window bits: zip entries hold raw deflate data.
        if (inflateInit2(&m_inflater, -MAX_WBITS) != Z_OK)
            return ZRC_FLATE_FAILED;
        m_inflating = true;
    }
    return ZRC_OK;
}

DWORD ZipEntryDecoder::Fill()
{
    if (m_inputAt < m_inputEnd || m_inputDone)
        return ZRC_OK;
    m_input.resize(kTransferSize);
    size_t got = 0;
    const DWORD rc = ReadRaw(m_input.data(), m_input.size(), &got);
    if (rc != ZRC_OK)
        return rc;
    if (m_keys)
        m_keys->DecryptBuffer(m_input.data(), got);
    m_inputAt = 0;
    m_inputEnd = got;
    m_inputDone = got == 0;
    return ZRC_OK;
}

// Inflates or copies what the input holds into out; returns the bytes made.
size_t ZipEntryDecoder::Decode(unsigned char* out, size_t size)
{
    if (!m_inflating) {
        const size_t n = std::min(size, m_inputEnd - m_inputAt);
        std::memcpy(out, m_input.data() + m_inputAt, n);
        m_inputAt += n;
        return n;
    }
    m_inflater.next_in = m_input.data() + m_inputAt;
    m_inflater.avail_in = static_cast<uInt>(m_inputEnd - m_inputAt);
    m_inflater.next_out = out;
    m_inflater.avail_out = static_cast<uInt>(size);
    const int status = inflate(&m_inflater, Z_NO_FLUSH);
    m_inputAt = m_inputEnd - m_inflater.avail_in;
    if (status != Z_OK && status != Z_BUF_ERROR)
        m_streamEnded = true; // the end of the stream, or data that is not deflate
    return size - m_inflater.avail_out;
}

DWORD ZipEntryDecoder::Read(void* buffer, DWORD length, DWORD* produced)
{
    unsigned char* out = static_cast<unsigned char*>(buffer);
    const size_t wanted = static_cast<size_t>(std::min<ZPOS64_T>(length, m_left));
    size_t done = 0;
    *produced = 0;
    while (done < wanted) {
        const DWORD rc = Fill();
        if (rc != ZRC_OK)
            return rc;
        const size_t made = Decode(out + done, wanted - done);
        done += made;
        // The stream or the raw data ends before the size the header declares.
        if (made == 0 && (m_inputDone || m_streamEnded))
            return DataFailure();
    }
    if (done > 0)
        m_crc = crc32(m_crc, out, static_cast<uInt>(done));
    m_left -= done;
    *produced = static_cast<DWORD>(done);
    if (m_left == 0 && m_crc != m_info.crc)
        return m_keys ? ZRC_BAD_PASSWORD : ZRC_READ_FAILED;
    return ZRC_OK;
}
