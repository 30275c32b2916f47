// ZipWriter: a new archive written entry by entry from memory, deflated with
// zlib or stored. The archive goes to a temporary file beside the target and
// replaces the target only once its central directory is complete.
//
// Call order: Create once, Add any number of times, Close once. After a write,
// seek or deflate failure every Add fails with ZRC_EARLIER_FAILURE and Close
// discards the archive.
#pragma once

#include "document/CSafeFileWriter.h"
#include "document/ZipAccess.h"
#include "document/ZipCryptoKeys.h"

#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

// Names of archives and compressed files, which deflate cannot shrink, are
// stored; everything else is deflated.
bool HasStoredSuffix(LPCSTR name);

class ZipWriter {
public:
    ZipWriter() = default;
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;
    ~ZipWriter();

    DWORD Create(LPCSTR fileName, LPCSTR password);
    DWORD Add(LPCSTR name, const void* data, DWORD length);
    DWORD Close();
    // How the file write ended: Ok, or why the archive was not written.
    FileStatus GetSaveStatus() const { return m_file.GetStatus(); }

private:
    // What the central directory repeats of an entry's local header.
    struct Entry {
        std::string name;
        WORD flags = 0;
        WORD method = 0;
        WORD dosTime = 0;
        WORD dosDate = 0;
        DWORD unixTime = 0;
        DWORD crc = 0;
        DWORD compressedSize = 0;
        DWORD uncompressedSize = 0;
        DWORD offset = 0;
    };

    DWORD WriteEntry(Entry& entry, const unsigned char* data, DWORD length);
    static void PutEntryFields(std::vector<unsigned char>& out, const Entry& entry);
    DWORD WriteLocalHeader(const Entry& entry);
    DWORD WriteEncryptionHeader(Entry& entry);
    DWORD WriteStored(Entry& entry, const unsigned char* data, DWORD length);
    DWORD WriteDeflated(Entry& entry, const unsigned char* data, DWORD length);
    DWORD WriteEntryData(Entry& entry, unsigned char* data, size_t size);
    DWORD FinishEntry(Entry& entry);
    DWORD WriteCentralDirectory();
    DWORD Write(const void* data, size_t size);
    DWORD Write(const std::vector<unsigned char>& bytes) { return Write(bytes.data(), bytes.size()); }
    bool SeekTo(ULONGLONG position);
    z_stream* Deflater();

    CSafeFileWriter m_file;
    DWORD m_storedError = ZRC_OK;
    bool m_hasPassword = false;
    std::string m_password;
    std::unique_ptr<ZipCryptoKeys> m_keys; // of the entry being written, when encrypted
    std::vector<Entry> m_entries;
    std::unique_ptr<z_stream> m_deflater; // made on first use, reset for each entry
    std::vector<unsigned char> m_buffer;
};
