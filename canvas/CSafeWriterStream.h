// A raster stream that writes through a CSafeFileWriter, so that the
// library's writers (JPEG, PDF) put their bytes where every file of the
// program goes: into a temporary file that replaces the target only once
// it is complete. Write only; it never reads.
#pragma once

#include "document/CSafeFileWriter.h"
#include "imaging/CRasterFile.h"

class CSafeWriterStream : public CRasterFile {
public:
    explicit CSafeWriterStream(CSafeFileWriter& writer) : m_writer(writer) {}

    bool Close() override { return true; }
    DWORD Read(void*, DWORD, DWORD) override { return 0; }
    DWORD Write(const void* buffer, DWORD size, DWORD count) override;
    bool Seek(long offset, int origin) override;
    long Tell() override { return static_cast<long>(m_writer.GetPosition()); }
    long Size() override { return Tell(); }
    bool Flush() override { return m_writer.GetStatus() == FileStatus::Ok; }
    bool Eof() override { return true; }
    long Error() override { return m_writer.GetStatus() == FileStatus::Ok ? 0 : 1; }
    long GetC() override { return -1; }

private:
    CSafeFileWriter& m_writer; // the caller's, which commits or discards
};
