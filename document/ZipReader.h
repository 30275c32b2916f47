// ZipReader: one archive opened for reading through minizip. One entry at a
// time is open for unzipping; finding or switching entries closes it.
#pragma once

#include "document/ZipAccess.h"
#include "document/ZipEntryDecoder.h"
#include "framework/CString.h"

#include <minizip/unzip.h>

#include <memory>
#include <string>

class ZipReader {
public:
    ZipReader() = default;
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    ~ZipReader();

    DWORD Open(LPCSTR fileName, LPCSTR password);
    DWORD Find(LPCSTR name, bool ignoreCase, int* index, ZipEntryInfo* info);
    DWORD GetEntry(int index, ZipEntryInfo* info);
    DWORD Unzip(int index, void* buffer, DWORD length);

    // Drive letters, leading slashes and every step up to a parent folder
    // removed, so that the name stays below whatever folder it is put in.
    static CString CleanEntryName(const CString& stored);

private:
    DWORD GoTo(int index);
    DWORD CurrentInfo(unz_file_info64* info);
    DWORD ReadRecord(int index, ZipEntryInfo* info);
    DWORD ReadLocalExtraField(std::string* extra);
    // With the current entry open raw: its local header names it byte for
    // byte as the central directory does.
    DWORD CheckLocalName();
    // The sizes in the local header of the current entry, whose name
    // begins at nameAt, against the central directory's.
    DWORD CheckLocalSizes(const unz_file_info64& entry, ZPOS64_T nameAt);
    // Reads exactly size bytes at the offset of the archive file.
    bool ReadAt(ULONGLONG offset, void* data, DWORD size) const;
    // The last end record in the archive is whole (minizip reads the fields of
    // a cut one as zeros, which makes an empty archive).
    bool HasWholeEndRecord() const;
    DWORD OpenEntry(int index);
    void CloseEntry();

    unzFile m_zip = nullptr;
    HANDLE m_file = INVALID_HANDLE_VALUE; // the archive, for the checks minizip leaves out
    ULONGLONG m_size = 0;                 // of the archive
    int m_count = 0;
    int m_current = 0; // the entry minizip stands on
    int m_cachedIndex = -1;
    ZipEntryInfo m_cached = {};
    bool m_hasPassword = false;
    std::string m_password;

    // The entry open for unzipping.
    int m_openIndex = -1;
    std::unique_ptr<ZipEntryDecoder> m_entry;
};
