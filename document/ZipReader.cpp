#include "document/ZipReader.h"

#include <minizip/iowin32.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

const DWORD kEndRecordSignature = 0x06054B50; // "PK\5\6"
const DWORD kEndRecordSize = 22;
// General-purpose flags of data this reader cannot decode: patched data and
// strong encryption.
const unsigned long kUnreadableFlags = 0x0020 | 0x0040;
const ULONGLONG kUnixEpochAsFileTime = 116444736000000000ULL;
// After a failed step minizip stands on no entry: the next move starts over
// from the first one.
const int kLostPosition = INT_MAX;

// Hosts (the high byte of "version made by") whose external attributes carry
// DOS attribute bits in their low byte; every other host stores a Unix mode
// in the high word.
bool IsDosHost(unsigned host)
{
    return host == 0 || host == 7 || host == 11 || host == 14;
}

DWORD WindowsAttributes(const unz_file_info64& info)
{
    const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                       FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE;
    const DWORD external = static_cast<DWORD>(info.external_fa);
    if (IsDosHost(static_cast<unsigned>(info.version >> 8) & 0xFF))
        return external & kept;
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
    if (external & 0x40000000) // S_IFDIR in the high word
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(external & 0x00800000)) // no owner write permission
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

FILETIME FileTimeFromValue(ULONGLONG value)
{
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(value);
    ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return ft;
}

FILETIME FileTimeFromUnix(DWORD seconds)
{
    return FileTimeFromValue(seconds * 10000000ULL + kUnixEpochAsFileTime);
}

// The DOS date and time of an entry are local time; a damaged one gives zero.
FILETIME FileTimeFromDos(unsigned long dosDateTime)
{
    FILETIME local = {}, utc = {};
    if (!DosDateTimeToFileTime(HIWORD(dosDateTime), LOWORD(dosDateTime), &local) ||
        !LocalFileTimeToFileTime(&local, &utc))
        return FILETIME{};
    return utc;
}

unsigned ReadLe16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

DWORD ReadLe32(const unsigned char* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// An extended-timestamp block ("UT") in a local extra field: a flags byte,
// then 4-byte Unix times for each flag set, modification, access, creation.
void ApplyExtendedTimestamp(const std::string& extra, ZipEntryInfo* info)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(extra.data());
    size_t at = 0;
    while (at + 4 <= extra.size()) {
        const unsigned id = ReadLe16(p + at);
        const size_t length = ReadLe16(p + at + 2);
        const unsigned char* data = p + at + 4;
        if (at + 4 + length > extra.size())
            return;
        if (id == kZipExtendedTimestampId && length >= 1) {
            FILETIME* targets[] = {&info->modificationTime, &info->accessTime, &info->creationTime};
            size_t field = 1;
            for (int bit = 0; bit < 3; ++bit) {
                if (!(data[0] & (1 << bit)))
                    continue;
                if (field + 4 > length)
                    break;
                *targets[bit] = FileTimeFromUnix(ReadLe32(data + field));
                field += 4;
            }
        }
        at += 4 + length;
    }
}

// The most that deflate makes of one byte of its data: a block of matches
// 258 bytes long, each coded in two bits.
const ZPOS64_T kMostInflatedPerByte = 1032;
const DWORD kLocalHeaderSignature = 0x04034B50; // "PK\3\4"
const DWORD kLocalHeaderSize = 30;

// Whether the sizes the central directory claims for the entry can be true
// of an archive of that size; the data is only read when they can, and no
// memory is ever taken on a claim that cannot.
DWORD CheckClaimedSizes(const unz_file_info64& info, ULONGLONG archiveSize)
{
    if (info.compressed_size > archiveSize)
        return ZRC_READ_FAILED; // the data would run past the archive's end
    const ZPOS64_T most = info.compression_method == Z_DEFLATED
                              ? (info.compressed_size + 1) * kMostInflatedPerByte
                              : info.compressed_size;
    return info.uncompressed_size > most ? ZRC_FLATE_FAILED : ZRC_OK;
}

DWORD Size32(ZPOS64_T size)
{
    return size > 0xFFFFFFFFULL ? 0xFFFFFFFFu : static_cast<DWORD>(size);
}

bool StartsWith(const CString& s, LPCSTR prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

} // namespace

ZipReader::~ZipReader()
{
    if (m_zip != nullptr) {
        CloseEntry();
        unzClose(m_zip);
    }
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
}

bool ZipReader::ReadAt(ULONGLONG offset, void* data, DWORD size) const
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD got = 0;
    return SetFilePointerEx(m_file, at, nullptr, FILE_BEGIN) && ReadFile(m_file, data, size, &got, nullptr) &&
           got == size;
}

bool ZipReader::HasWholeEndRecord() const
{
    // The end record is 22 bytes and a comment of up to 65535 after it.
    const ULONGLONG fileSize = m_size;
    const DWORD tail = static_cast<DWORD>(std::min<ULONGLONG>(fileSize, kEndRecordSize + 0xFFFF));
    std::vector<unsigned char> bytes(tail);
    if (tail == 0 || !ReadAt(fileSize - tail, bytes.data(), tail))
        return false;
    for (size_t at = tail >= 4 ? tail - 4 + 1 : 0; at-- > 0;) {
        if (ReadLe32(&bytes[at]) == kEndRecordSignature)
            return tail - at >= kEndRecordSize;
    }
    return true; // minizip finds none either and refuses the file
}

DWORD ZipReader::Open(LPCSTR fileName, LPCSTR password)
{
    m_file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size;
    if (m_file == INVALID_HANDLE_VALUE || !GetFileSizeEx(m_file, &size))
        return ZRC_OPEN_FAILED;
    m_size = static_cast<ULONGLONG>(size.QuadPart);
    if (!HasWholeEndRecord())
        return ZRC_OPEN_FAILED;
    zlib_filefunc64_def files;
    fill_win32_filefunc64A(&files);
    m_zip = unzOpen2_64(fileName, &files);
    if (m_zip == nullptr)
        return ZRC_OPEN_FAILED;
    unz_global_info64 global;
    if (unzGetGlobalInfo64(m_zip, &global) != UNZ_OK)
        return ZRC_OPEN_FAILED;
    m_count = static_cast<int>(std::min<ZPOS64_T>(global.number_entry, INT_MAX));
    m_hasPassword = password != nullptr;
    if (m_hasPassword)
        m_password = password;
    return ZRC_OK;
}

CString ZipReader::CleanEntryName(const CString& stored)
{
    static const char* const parentSteps[] = {"\\..\\", "\\../", "/../", "/..\\"};
    CString name = stored;
    for (;;) {
        const CString before = name;
        if (name.GetLength() >= 2 && !name.IsLeadByteAt(0) && name[1] == ':')
            name = name.Mid(2);
        if (StartsWith(name, "\\") || StartsWith(name, "/"))
            name = name.Mid(1);
        if (StartsWith(name, "..\\") || StartsWith(name, "../"))
            name = name.Mid(3);
        for (const char* step : parentSteps) {
            const int at = name.Find(step);
            if (at >= 0)
                name = name.Mid(at + 4);
        }
        // A parent step at the very end ("x/..", "..") leaves nothing below it.
        const int length = name.GetLength();
        if (name == ".." || (length >= 3 && name.Right(3) == "/..") ||
            (length >= 3 && name.Right(3) == "\\.."))
            name.Empty();
        if (name == before)
            return name;
    }
}

DWORD ZipReader::GoTo(int index)
{
    if (index < m_current) {
        m_current = kLostPosition;
        if (unzGoToFirstFile(m_zip) != UNZ_OK)
            return ZRC_READ_FAILED;
        m_current = 0;
    }
    while (m_current < index) {
        if (unzGoToNextFile(m_zip) != UNZ_OK) {
            m_current = kLostPosition;
            return ZRC_READ_FAILED;
        }
        ++m_current;
    }
    return ZRC_OK;
}

DWORD ZipReader::CurrentInfo(unz_file_info64* info)
{
    return unzGetCurrentFileInfo64(m_zip, info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
               ? ZRC_OK
               : ZRC_READ_FAILED;
}

// minizip hands out the local extra field only while the entry is open; the
// raw open needs no password and checks the local header against the
// central directory on the way.
DWORD ZipReader::ReadLocalExtraField(std::string* extra)
{
    const int opened = unzOpenCurrentFile2(m_zip, nullptr, nullptr, 1);
    if (opened != UNZ_OK)
        return opened == UNZ_BADZIPFILE ? ZRC_BAD_LOCAL_HEADER : ZRC_READ_FAILED;
    DWORD rc = CheckLocalName();
    const int size = unzGetLocalExtrafield(m_zip, nullptr, 0);
    extra->assign(static_cast<size_t>(std::max(size, 0)), '\0');
    if (size < 0)
        rc = ZRC_READ_FAILED;
    else if (rc == ZRC_OK && size > 0 &&
             unzGetLocalExtrafield(m_zip, &(*extra)[0], static_cast<unsigned>(size)) != size)
        rc = ZRC_READ_FAILED;
    unzCloseCurrentFile(m_zip);
    return rc;
}

DWORD ZipReader::CheckLocalName()
{
    unz_file_info64 entry;
    if (CurrentInfo(&entry) != ZRC_OK)
        return ZRC_READ_FAILED;
    std::vector<char> central(entry.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(m_zip, nullptr, central.data(), static_cast<uLong>(central.size()), nullptr,
                                0, nullptr, 0) != UNZ_OK)
        return ZRC_READ_FAILED;
    // The data follows the local header's name and extra field; minizip has
    // checked that both names are of one length.
    const ZPOS64_T data = unzGetCurrentFileZStreamPos64(m_zip);
    const int extra = unzGetLocalExtrafield(m_zip, nullptr, 0);
    const ZPOS64_T before = static_cast<ZPOS64_T>(std::max(extra, 0)) + entry.size_filename;
    if (extra < 0 || data < before)
        return ZRC_BAD_LOCAL_HEADER;
    std::vector<char> local(entry.size_filename + 1, '\0');
    if (!ReadAt(data - before, local.data(), static_cast<DWORD>(entry.size_filename)))
        return ZRC_READ_FAILED;
    if (memcmp(local.data(), central.data(), entry.size_filename) != 0)
        return ZRC_BAD_LOCAL_HEADER;
    return CheckLocalSizes(entry, data - before);
}

// minizip compares the local header's CRC and sizes with the central
// directory's only for an entry without a data descriptor. With one, the
// local header may leave them zero, but sizes it does give must be the
// central directory's too: two headers that disagree leave no size to
// believe.
DWORD ZipReader::CheckLocalSizes(const unz_file_info64& entry, ZPOS64_T nameAt)
{
    if (!(entry.flag & 8))
        return ZRC_OK;
    unsigned char header[kLocalHeaderSize];
    if (nameAt < kLocalHeaderSize || !ReadAt(nameAt - kLocalHeaderSize, header, sizeof(header)))
        return ZRC_BAD_LOCAL_HEADER;
    if (ReadLe32(header) != kLocalHeaderSignature)
        return ZRC_BAD_LOCAL_HEADER;
    // 0xFFFFFFFF: the sizes are in a zip64 block.
    const auto agrees = [](DWORD local, ZPOS64_T central) {
        return local == 0 || local == 0xFFFFFFFFu || local == central;
    };
    return agrees(ReadLe32(header + 18), entry.compressed_size) &&
                   agrees(ReadLe32(header + 22), entry.uncompressed_size)
               ? ZRC_OK
               : ZRC_BAD_LOCAL_HEADER;
}

DWORD ZipReader::ReadRecord(int index, ZipEntryInfo* info)
{
    unz_file_info64 entry;
    DWORD rc = CurrentInfo(&entry);
    if (rc != ZRC_OK)
        return rc;
    std::vector<char> stored(entry.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(m_zip, nullptr, stored.data(), static_cast<uLong>(stored.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return ZRC_READ_FAILED;
    std::string extra;
    rc = ReadLocalExtraField(&extra);
    if (rc != ZRC_OK)
        return rc;

    *info = ZipEntryInfo{};
    info->index = index;
    const CString name = CleanEntryName(CString(stored.data()));
    lstrcpynA(info->name, name, sizeof(info->name));
    info->attributes = WindowsAttributes(entry);
    info->modificationTime = FileTimeFromDos(entry.dosDate);
    info->accessTime = info->creationTime = info->modificationTime;
    ApplyExtendedTimestamp(extra, info);
    info->compressedSize = Size32(entry.compressed_size);
    info->uncompressedSize = Size32(entry.uncompressed_size);
    return ZRC_OK;
}

DWORD ZipReader::GetEntry(int index, ZipEntryInfo* info)
{
    if (index < -1 || index >= m_count || info == nullptr)
        return ZRC_BAD_ARGUMENT;
    CloseEntry();
    if (index == -1) {
        *info = ZipEntryInfo{};
        info->index = m_count;
        return ZRC_OK;
    }
    if (index == m_cachedIndex) {
        *info = m_cached;
        return ZRC_OK;
    }
    DWORD rc = GoTo(index);
    if (rc == ZRC_OK)
        rc = ReadRecord(index, info);
    if (rc != ZRC_OK)
        return rc;
    m_cached = *info;
    m_cachedIndex = index;
    return ZRC_OK;
}

DWORD ZipReader::Find(LPCSTR name, bool ignoreCase, int* index, ZipEntryInfo* info)
{
    if (name == nullptr)
        return ZRC_BAD_ARGUMENT;
    CloseEntry();
    // minizip searches only from a good position.
    const DWORD rc = GoTo(0);
    if (rc != ZRC_OK)
        return rc;
    const int located = unzLocateFile(m_zip, name, ignoreCase ? 2 : 1);
    unz64_file_pos position;
    if (located == UNZ_OK && unzGetFilePos64(m_zip, &position) == UNZ_OK) {
        m_current = static_cast<int>(position.num_of_file);
        if (index != nullptr)
            *index = m_current;
        return info != nullptr ? GetEntry(m_current, info) : ZRC_OK;
    }
    if (index != nullptr)
        *index = -1;
    if (info != nullptr) {
        *info = ZipEntryInfo{};
        info->index = -1;
    }
    // A name that is too long simply is not there; a directory that cannot be
    // walked is a read failure.
    return located == UNZ_OK || located == UNZ_END_OF_LIST_OF_FILE || located == UNZ_PARAMERROR
               ? ZRC_NOT_FOUND
               : ZRC_READ_FAILED;
}

DWORD ZipReader::OpenEntry(int index)
{
    CloseEntry();
    unz_file_info64 info;
    DWORD rc = GoTo(index);
    if (rc == ZRC_OK)
        rc = CurrentInfo(&info);
    if (rc != ZRC_OK)
        return rc;
    // Stored and deflated are the methods zlib can decode.
    if ((info.compression_method != 0 && info.compression_method != Z_DEFLATED) ||
        (info.flag & kUnreadableFlags))
        return ZRC_FLATE_FAILED;
    const bool encrypted = (info.flag & 1) != 0;
    if (encrypted && !m_hasPassword)
        return ZRC_BAD_PASSWORD;
    const int opened = unzOpenCurrentFile2(m_zip, nullptr, nullptr, 1);
    if (opened != UNZ_OK)
        return opened == UNZ_BADZIPFILE ? ZRC_BAD_LOCAL_HEADER : ZRC_READ_FAILED;
    m_openIndex = index;
    rc = CheckLocalName();
    if (rc == ZRC_OK)
        rc = CheckClaimedSizes(info, m_size);
    if (rc != ZRC_OK) {
        CloseEntry();
        return rc;
    }
    m_entry.reset(new ZipEntryDecoder(m_zip, info, encrypted ? m_password.c_str() : nullptr));
    rc = m_entry->Start();
    if (rc != ZRC_OK)
        CloseEntry();
    return rc;
}

void ZipReader::CloseEntry()
{
    if (m_openIndex >= 0)
        unzCloseCurrentFile(m_zip);
    m_openIndex = -1;
    m_entry.reset();
}

DWORD ZipReader::Unzip(int index, void* buffer, DWORD length)
{
    if (index < 0 || index >= m_count || (buffer == nullptr && length > 0))
        return ZRC_BAD_ARGUMENT;
    if (index != m_openIndex) {
        const DWORD rc = OpenEntry(index);
        if (rc != ZRC_OK)
            return rc;
    }
    DWORD got = 0;
    const DWORD rc = m_entry->Read(buffer, length, &got);
    if (rc != ZRC_OK) {
        CloseEntry();
        return rc;
    }
    if (!m_entry->AtEnd())
        return ZRC_MORE_DATA;
    // At the end the entry stays open for one more call, which reads nothing.
    if (got == 0)
        CloseEntry();
    return ZRC_OK;
}
