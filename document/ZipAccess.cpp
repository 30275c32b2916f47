/*
 * Wraps ZipReader and ZipWriter behind opaque handles. OpenZip and CreateZip build a ZipHandleData
 * tagged with its kind, and each later call checks that tag through ReaderOf or WriterOf before
 * forwarding. Every result passes through ReadResult or WriteResult, which keep it in a global per
 * side, so the code of a failed open survives its null return. The close calls delete the handle
 * only when its tag matches.
 */
#include "document/ZipAccess.h"

#include "document/ZipReader.h"
#include "document/ZipWriter.h"

#include <memory>

// Owns the reader or the writer that its kind names.
struct ZipHandleData {
    // ReaderOf and WriterOf go by this tag alone, so only the pointer of the handle's kind is ever
    // used.
    DWORD kind = 0;
    std::unique_ptr<ZipReader> reader;
    std::unique_ptr<ZipWriter> writer;
};

namespace {

// Shared by all handles of a side; each call overwrites the previous result.
DWORD g_lastReadResult = ZRC_OK;
DWORD g_lastWriteResult = ZRC_OK;

DWORD ReadResult(DWORD rc)
{
    // Hands rc back unchanged, so a call can be wrapped and returned in one step.
    return g_lastReadResult = rc;
}

DWORD WriteResult(DWORD rc)
{
    return g_lastWriteResult = rc;
}

// The reader of a reading handle, or the code that refuses the call.
DWORD ReaderOf(ZipHandle handle, ZipReader** reader)
{
    if (handle == nullptr)
        return ZRC_BAD_ARGUMENT;
    // A writing handle is refused with ZRC_WRONG_HANDLE and *reader stays untouched.
    if (handle->kind != ZIP_HANDLE_READER)
        return ZRC_WRONG_HANDLE;
    *reader = handle->reader.get();
    return ZRC_OK;
}

DWORD WriterOf(ZipHandle handle, ZipWriter** writer)
{
    if (handle == nullptr)
        return ZRC_BAD_ARGUMENT;
    if (handle->kind != ZIP_HANDLE_WRITER)
        return ZRC_WRONG_HANDLE;
    *writer = handle->writer.get();
    return ZRC_OK;
}

} // namespace

ZipHandle OpenZip(LPCSTR fileName, LPCSTR password)
{
    // On a failed Open the unique_ptr frees handle and reader; release gives ownership to the
    // caller only on success.
    std::unique_ptr<ZipHandleData> handle(new ZipHandleData);
    handle->kind = ZIP_HANDLE_READER;
    handle->reader.reset(new ZipReader);
    if (ReadResult(handle->reader->Open(fileName, password)) != ZRC_OK)
        return nullptr;
    return handle.release();
}

DWORD FindZipItem(ZipHandle handle, LPCSTR name, bool ignoreCase, int* index, ZipEntryInfo* info)
{
    ZipReader* reader = nullptr;
    DWORD rc = ReaderOf(handle, &reader);
    if (rc == ZRC_OK)
        rc = reader->Find(name, ignoreCase, index, info);
    return ReadResult(rc);
}

DWORD GetZipItem(ZipHandle handle, int index, ZipEntryInfo* info)
{
    ZipReader* reader = nullptr;
    DWORD rc = ReaderOf(handle, &reader);
    if (rc == ZRC_OK)
        rc = reader->GetEntry(index, info);
    return ReadResult(rc);
}

DWORD UnzipItem(ZipHandle handle, int index, void* buffer, DWORD length)
{
    ZipReader* reader = nullptr;
    DWORD rc = ReaderOf(handle, &reader);
    if (rc == ZRC_OK)
        rc = reader->Unzip(index, buffer, length);
    return ReadResult(rc);
}

DWORD CloseZipReader(ZipHandle handle)
{
    ZipReader* reader = nullptr;
    const DWORD rc = ReaderOf(handle, &reader);
    // Deleting the handle destroys the owned reader with it.
    if (rc == ZRC_OK)
        delete handle;
    return ReadResult(rc);
}

ZipHandle CreateZip(LPCSTR fileName, LPCSTR password, FileStatus* pStatus)
{
    std::unique_ptr<ZipHandleData> handle(new ZipHandleData);
    handle->kind = ZIP_HANDLE_WRITER;
    handle->writer.reset(new ZipWriter);
    const DWORD rc = WriteResult(handle->writer->Create(fileName, password));
    // The status is copied even on failure, before the unique_ptr frees the writer.
    if (pStatus != nullptr)
        *pStatus = handle->writer->GetSaveStatus();
    if (rc != ZRC_OK)
        return nullptr;
    return handle.release();
}

DWORD ZipAdd(ZipHandle handle, LPCSTR name, const void* buffer, DWORD length)
{
    ZipWriter* writer = nullptr;
    DWORD rc = WriterOf(handle, &writer);
    if (rc == ZRC_OK)
        rc = writer->Add(name, buffer, length);
    return WriteResult(rc);
}

DWORD CloseZipWriter(ZipHandle handle, FileStatus* pStatus)
{
    ZipWriter* writer = nullptr;
    DWORD rc = WriterOf(handle, &writer);
    if (rc == ZRC_OK) {
        rc = writer->Close();
        if (pStatus != nullptr)
            *pStatus = writer->GetSaveStatus();
        // The handle is deleted whatever Close returned, so it must not be closed again.
        delete handle;
    }
    return WriteResult(rc);
}

bool IsZipWriterHandle(ZipHandle handle)
{
    // Records no result, unlike the other calls.
    return handle != nullptr && handle->kind == ZIP_HANDLE_WRITER;
}

DWORD GetLastZipReadResult()
{
    return g_lastReadResult;
}

DWORD GetLastZipWriteResult()
{
    return g_lastWriteResult;
}
