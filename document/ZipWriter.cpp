#include "document/ZipWriter.h"

#include "document/SafeFile.h"
#include "framework/CString.h"

#include <stdlib.h>

#include <algorithm>
#include <cstring>

namespace {

const size_t kBlockSize = 16384;
const int kDeflateLevel = 8;
const WORD kVersionNeeded = 20;
// Host 11 (NTFS) in the high byte, format version 2.3 in the low byte.
const WORD kVersionMadeBy = 0x0B17;
const WORD kFlagEncrypted = 1;
const WORD kFlagDataDescriptor = 8;
// A regular file (S_IFREG in the high word) with no DOS attribute bits.
const DWORD kMemoryEntryAttributes = 0x80000000;
const unsigned char kAllThreeTimes = 7; // modification, access and creation

void PutLe16(std::vector<unsigned char>& out, unsigned value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void PutLe32(std::vector<unsigned char>& out, DWORD value)
{
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

void PutBytes(std::vector<unsigned char>& out, const std::string& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

DWORD UnixTime(const FILETIME& ft)
{
    const ULONGLONG value = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<DWORD>((value - 116444736000000000ULL) / 10000000ULL);
}

unsigned char RandomByte()
{
    unsigned int value = 0;
    rand_s(&value);
    return static_cast<unsigned char>(value >> 7);
}
} // namespace

bool HasStoredSuffix(LPCSTR name)
{
    static const char* const suffixes[] = {".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz"};
    const size_t length = std::strlen(name);
    for (const char* suffix : suffixes) {
        const size_t n = std::strlen(suffix);
        if (length >= n && lstrcmpiA(name + length - n, suffix) == 0)
            return true;
    }
    return false;
}

ZipWriter::~ZipWriter()
{
    if (m_deflater)
        deflateEnd(m_deflater.get());
}

DWORD ZipWriter::Create(LPCSTR fileName, LPCSTR password)
{
    if (fileName == nullptr || *fileName == '\0' || m_file.Open(fileName) != FileStatus::Ok)
        return ZRC_OPEN_FAILED;
    m_hasPassword = password != nullptr;
    if (m_hasPassword)
        m_password = password;
    return ZRC_OK;
}

DWORD ZipWriter::Write(const void* data, size_t size)
{
    // Offsets and sizes are 32-bit without the zip64 extension, which this
    // writer does not produce; the safe writer refuses more as too large.
    return m_file.Write(data, size) == FileStatus::Ok ? ZRC_OK : ZRC_WRITE_FAILED;
}

bool ZipWriter::SeekTo(ULONGLONG position)
{
    return m_file.SeekTo(position) == FileStatus::Ok;
}

DWORD ZipWriter::Add(LPCSTR name, const void* data, DWORD length)
{
    if (m_storedError != ZRC_OK)
        return ZRC_EARLIER_FAILURE;
    if (name == nullptr || *name == '\0' || (data == nullptr && length > 0))
        return ZRC_BAD_ARGUMENT;
    CString entryName(name);
    entryName.Replace('\\', '/'); // steps over double-byte characters
    if (entryName.GetLength() > 0xFFFF)
        return ZRC_BAD_ARGUMENT;
    // The end record counts entries in 16 bits.
    if (m_entries.size() >= 0xFFFF)
        return ZRC_WRITE_FAILED;

    Entry entry;
    entry.name = entryName.str();
    entry.method = HasStoredSuffix(entryName) ? 0 : Z_DEFLATED;
    entry.flags = kFlagDataDescriptor | (m_hasPassword ? kFlagEncrypted : 0);
    FILETIME now, local;
    GetSystemTimeAsFileTime(&now);
    FileTimeToLocalFileTime(&now, &local);
    FileTimeToDosDateTime(&local, &entry.dosDate, &entry.dosTime);
    entry.unixTime = UnixTime(now);
    entry.uncompressedSize = length;
    entry.offset = static_cast<DWORD>(m_file.GetPosition());

    const DWORD rc = WriteEntry(entry, static_cast<const unsigned char*>(data), length);
    if (rc != ZRC_OK) {
        m_storedError = rc;
        return rc;
    }
    m_entries.push_back(entry);
    return ZRC_OK;
}

DWORD ZipWriter::WriteEntry(Entry& entry, const unsigned char* data, DWORD length)
{
    // The header states what is known before the data: a stored entry's size.
    if (entry.method == 0)
        entry.compressedSize = length + (m_hasPassword ? ZipCryptoKeys::headerSize : 0);
    DWORD rc = WriteLocalHeader(entry);
    entry.compressedSize = 0;
    entry.crc = crc32(crc32(0, Z_NULL, 0), data, length);
    m_keys.reset(m_hasPassword ? new ZipCryptoKeys(m_password.c_str()) : nullptr);
    if (rc == ZRC_OK && m_keys)
        rc = WriteEncryptionHeader(entry);
    if (rc == ZRC_OK)
        rc = entry.method == 0 ? WriteStored(entry, data, length) : WriteDeflated(entry, data, length);
    if (rc == ZRC_OK)
        rc = FinishEntry(entry);
    return rc;
}

// The fields that the local header and the central record share, from the
// version needed to the name's length.
void ZipWriter::PutEntryFields(std::vector<unsigned char>& out, const Entry& entry)
{
    PutLe16(out, kVersionNeeded);
    PutLe16(out, entry.flags);
    PutLe16(out, entry.method);
    PutLe16(out, entry.dosTime);
    PutLe16(out, entry.dosDate);
    PutLe32(out, entry.crc);
    PutLe32(out, entry.compressedSize);
    PutLe32(out, entry.uncompressedSize);
    PutLe16(out, static_cast<unsigned>(entry.name.size()));
}

DWORD ZipWriter::WriteLocalHeader(const Entry& entry)
{
    std::vector<unsigned char> header;
    PutLe32(header, 0x04034B50);
    PutEntryFields(header, entry);
    PutLe16(header, 17);
    PutBytes(header, entry.name);
    PutLe16(header, kZipExtendedTimestampId);
    PutLe16(header, 13);
    header.push_back(kAllThreeTimes);
    for (int i = 0; i < 3; ++i)
        PutLe32(header, entry.unixTime);
    return Write(header);
}

// Eleven random bytes and a check byte, encrypted like the data that follows.
// With a data descriptor the check byte is the high byte of the DOS time,
// since the CRC is not known yet.
DWORD ZipWriter::WriteEncryptionHeader(Entry& entry)
{
    unsigned char header[ZipCryptoKeys::headerSize];
    for (size_t i = 0; i + 1 < sizeof(header); ++i)
        header[i] = RandomByte();
    header[sizeof(header) - 1] = static_cast<unsigned char>(entry.dosTime >> 8);
    return WriteEntryData(entry, header, sizeof(header));
}

DWORD ZipWriter::WriteEntryData(Entry& entry, unsigned char* data, size_t size)
{
    if (m_keys)
        m_keys->EncryptBuffer(data, size);
    entry.compressedSize += static_cast<DWORD>(size);
    return Write(data, size);
}

DWORD ZipWriter::WriteStored(Entry& entry, const unsigned char* data, DWORD length)
{
    m_buffer.resize(kBlockSize);
    for (DWORD at = 0; at < length;) {
        const size_t n = std::min<size_t>(kBlockSize, length - at);
        std::memcpy(m_buffer.data(), data + at, n);
        const DWORD rc = WriteEntryData(entry, m_buffer.data(), n);
        if (rc != ZRC_OK)
            return rc;
        at += static_cast<DWORD>(n);
    }
    return ZRC_OK;
}

z_stream* ZipWriter::Deflater()
{
    if (m_deflater)
        return deflateReset(m_deflater.get()) == Z_OK ? m_deflater.get() : nullptr;
    std::unique_ptr<z_stream> stream(new z_stream());
    // Negative window bits: a raw deflate stream, as zip entries hold it.
    if (deflateInit2(stream.get(), kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return nullptr;
    m_deflater = std::move(stream);
    return m_deflater.get();
}

DWORD ZipWriter::WriteDeflated(Entry& entry, const unsigned char* data, DWORD length)
{
    z_stream* stream = Deflater();
    if (stream == nullptr)
        return ZRC_FLATE_FAILED;
    m_buffer.resize(kBlockSize);
    stream->next_in = const_cast<Bytef*>(data);
    stream->avail_in = length;
    int status;
    do {
        stream->next_out = m_buffer.data();
        stream->avail_out = static_cast<uInt>(kBlockSize);
        status = deflate(stream, Z_FINISH);
        if (status != Z_OK && status != Z_STREAM_END)
            return ZRC_FLATE_FAILED;
        const DWORD rc = WriteEntryData(entry, m_buffer.data(), kBlockSize - stream->avail_out);
        if (rc != ZRC_OK)
            return rc;
    } while (status != Z_STREAM_END);
    return ZRC_OK;
}

// Unencrypted: go back and put the real CRC and sizes into the local header,
// which then needs no data descriptor. Encrypted: the check byte already
// promised a data descriptor, so write one.
DWORD ZipWriter::FinishEntry(Entry& entry)
{
    if (m_keys) {
        std::vector<unsigned char> descriptor;
        PutLe32(descriptor, 0x08074B50);
        PutLe32(descriptor, entry.crc);
        PutLe32(descriptor, entry.compressedSize);
        PutLe32(descriptor, entry.uncompressedSize);
        return Write(descriptor);
    }
    entry.flags &= ~kFlagDataDescriptor;
    const ULONGLONG end = m_file.GetPosition();
    if (!SeekTo(entry.offset))
        return ZRC_CANNOT_SEEK;
    const DWORD rc = WriteLocalHeader(entry);
    if (rc != ZRC_OK)
        return rc;
    return SeekTo(end) ? ZRC_OK : ZRC_CANNOT_SEEK;
}

DWORD ZipWriter::WriteCentralDirectory()
{
    const DWORD start = static_cast<DWORD>(m_file.GetPosition());
    for (const Entry& entry : m_entries) {
        std::vector<unsigned char> record;
        PutLe32(record, 0x02014B50);
        PutLe16(record, kVersionMadeBy);
        PutEntryFields(record, entry);
        PutLe16(record, 9);
        PutLe16(record, 0); // comment length
        PutLe16(record, 0); // disk number
        PutLe16(record, 0); // internal attributes
        PutLe32(record, kMemoryEntryAttributes);
        PutLe32(record, entry.offset);
        PutBytes(record, entry.name);
        // The central copy of "UT" carries the modification time only.
        PutLe16(record, kZipExtendedTimestampId);
        PutLe16(record, 5);
        record.push_back(kAllThreeTimes);
        PutLe32(record, entry.unixTime);
        const DWORD rc = Write(record);
        if (rc != ZRC_OK)
            return rc;
    }
    const DWORD size = static_cast<DWORD>(m_file.GetPosition()) - start;
    std::vector<unsigned char> end;
    PutLe32(end, 0x06054B50);
    PutLe16(end, 0); // this disk
    PutLe16(end, 0); // disk of the central directory
    PutLe16(end, static_cast<unsigned>(m_entries.size()));
    PutLe16(end, static_cast<unsigned>(m_entries.size()));
    PutLe32(end, size);
    PutLe32(end, start);
    PutLe16(end, 0); // comment length
    return Write(end);
}

DWORD ZipWriter::Close()
{
    DWORD rc = m_storedError != ZRC_OK ? ZRC_EARLIER_FAILURE : WriteCentralDirectory();
    if (rc != ZRC_OK) {
        m_file.Fail(FileStatus::WriteFailed);
        return rc;
    }
    return m_file.Commit() == FileStatus::Ok ? ZRC_OK : ZRC_WRITE_FAILED;
}
