// A raster stream over a growable block of memory.
//
// Encoding to memory: construct empty, Open, let the encoder write, then take
// the block with GetBuffer(true) and its length with Size; the caller frees it
// with free(). Decoding from memory: construct over the caller's bytes (not
// owned), decode, destroy; the caller's block is never freed or reallocated.
#pragma once

#include "imaging/CRasterFile.h"

class CRasterMemFile : public CRasterFile {
public:
    explicit CRasterMemFile(BYTE* buffer = nullptr, DWORD size = 0);
    ~CRasterMemFile() override;

    bool Open();
    bool Close() override;
    // With detach true the caller becomes the owner of the block.
    BYTE* GetBuffer(bool detach = true);

    DWORD Read(void* buffer, DWORD size, DWORD count) override;
    DWORD Write(const void* buffer, DWORD size, DWORD count) override;
    bool Seek(long offset, int origin) override;
    long Tell() override;
    long Size() override;
    bool Flush() override;
    bool Eof() override;
    long Error() override;
    long GetC() override;

protected:
    // Releases the block when it is ours, as Close does.
    void Free();
    // Makes room for at least n bytes; false (the old block kept) when that fails.
    bool Alloc(DWORD n);

    BYTE* m_buffer;
    DWORD m_size;       // highest position ever written, or the size given
    bool m_freeOnClose; // the block is ours
    long m_position;
    long m_edge; // bytes allocated
};
