// A small handle-based layer over zip archives: read one entry of an archive
// into memory, or write a new archive whose entries come from memory. Names
// are ANSI (GBK) text, both for the archive file and for the entries.
//
// Every call returns one of the result codes below and also stores it as the
// last result of its side (reading or writing), so that a failed OpenZip or
// CreateZip, which can only return null, can still tell why.
#pragma once

#include "document/FileStatus.h"

#include "framework/AfxTypes.h"

// The extra field that carries an entry's times as Unix seconds ("UT").
const WORD kZipExtendedTimestampId = 0x5455;

enum ZipResult : DWORD {
    ZRC_OK = 0,
    ZRC_OPEN_FAILED = 0x200, // file not opened or created, or not a zip archive
    ZRC_WRITE_FAILED = 0x400,
    ZRC_NOT_FOUND = 0x500, // no entry of that name
    ZRC_MORE_DATA = 0x600, // buffer full, the entry has more: call again
    ZRC_BAD_LOCAL_HEADER = 0x700,
    ZRC_READ_FAILED = 0x800, // also: the entry's data fails its CRC
    ZRC_BAD_PASSWORD = 0x1000,
    ZRC_BAD_ARGUMENT = 0x10000,    // null handle, index out of range, empty name...
    ZRC_EARLIER_FAILURE = 0x40000, // an earlier add to this archive failed
    ZRC_FINISHED = 0x50000,        // the archive is already finished
    ZRC_WRONG_HANDLE = 0x80000,    // a reading call on a writing handle or the reverse
    ZRC_CANNOT_SEEK = 0x2000000,   // the finished entry's header could not be corrected
    ZRC_FLATE_FAILED = 0x5000000,  // inflate or deflate failed, or an unknown method
};

enum ZipHandleKind : DWORD { ZIP_HANDLE_READER = 1, ZIP_HANDLE_WRITER = 2 };

// What the caller holds; made by OpenZip or CreateZip and freed by the
// matching close call.
struct ZipHandleData;
typedef ZipHandleData* ZipHandle;

// One entry of an archive as FindZipItem and GetZipItem report it. The name
// is cleaned of drive letters, leading slashes and parent-folder steps.
struct ZipEntryInfo {
    int index;
    char name[MAX_PATH];
    DWORD attributes; // FILE_ATTRIBUTE_READONLY, _HIDDEN, _SYSTEM, _DIRECTORY, _ARCHIVE
    FILETIME accessTime;
    FILETIME creationTime;
    FILETIME modificationTime;
    DWORD compressedSize; // sizes past 4 GB read as 0xFFFFFFFF
    DWORD uncompressedSize;
};

// Reading. The password may be null.
ZipHandle OpenZip(LPCSTR fileName, LPCSTR password);
// Looks an entry up by its name as stored in the archive. Not found: index -1,
// the record zeroed with index -1, ZRC_NOT_FOUND. Either out pointer may be null.
DWORD FindZipItem(ZipHandle handle, LPCSTR name, bool ignoreCase, int* index, ZipEntryInfo* info);
// The record of an entry; index -1 gives the number of entries in info->index.
DWORD GetZipItem(ZipHandle handle, int index, ZipEntryInfo* info);
// Unzips up to length bytes of the entry. ZRC_MORE_DATA: the buffer is full and
// a further call with the same index goes on where this one stopped.
DWORD UnzipItem(ZipHandle handle, int index, void* buffer, DWORD length);
DWORD CloseZipReader(ZipHandle handle);

// Writing. The archive replaces the file only when CloseZipWriter succeeds; until
// then (and after a failure) an existing file of that name stays as it was.
// pStatus, when given, receives how the file write ended.
ZipHandle CreateZip(LPCSTR fileName, LPCSTR password, FileStatus* pStatus = nullptr);
DWORD ZipAdd(ZipHandle handle, LPCSTR name, const void* buffer, DWORD length);
DWORD CloseZipWriter(ZipHandle handle, FileStatus* pStatus = nullptr);

bool IsZipWriterHandle(ZipHandle handle);

// The last result of any reading call and of any writing call.
DWORD GetLastZipReadResult();
DWORD GetLastZipWriteResult();
