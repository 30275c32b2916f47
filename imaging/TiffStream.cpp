/*
 * Lets libtiff use a CRasterFile as its file: the open functions pass the stream to TIFFClientOpen
 * as the handle, and each read, write, seek and size procedure casts it back. Close and map do
 * nothing, so the stream stays open after the TIFF closes. WriteDibAsTiff writes a bottom-up
 * picture through CTiffRowWriter, calling Start, then WriteRow for each row, then Finish.
 */
#include "imaging/TiffStream.h"

#include "imaging/CRasterFile.h"
#include "imaging/CTiffRowWriter.h"

#include <climits>
#include <vector>

namespace {

CRasterFile* StreamOf(thandle_t handle)
{
    return static_cast<CRasterFile*>(handle);
}

// A single read or write of the stream moves at most a DWORD of bytes.
DWORD ClampSize(tmsize_t size)
{
    return size <= 0 ? 0 : size > static_cast<tmsize_t>(ULONG_MAX) ? ULONG_MAX : static_cast<DWORD>(size);
}

int CloseNothing(thandle_t)
{
    return 0;
}

int MapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

} // namespace

void QuietTiffMessages()
{
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
}

tmsize_t _tiffReadProcEx(thandle_t hStream, void* pBuffer, tmsize_t nSize)
{
    return StreamOf(hStream)->Read(pBuffer, 1, ClampSize(nSize));
}

tmsize_t _tiffWriteProcEx(thandle_t hStream, void* pBuffer, tmsize_t nSize)
{
    return StreamOf(hStream)->Write(pBuffer, 1, ClampSize(nSize));
}

toff_t _tiffSeekProcEx(thandle_t hStream, toff_t nOffset, int nOrigin)
{
    const toff_t failed = 0xFFFFFFFF;
    // the stream's positions are 32-bit: anything farther cannot be reached
    if (nOffset == failed || nOffset > static_cast<toff_t>(LONG_MAX))
        return failed;
    CRasterFile* stream = StreamOf(hStream);
    if (!stream->Seek(static_cast<long>(nOffset), nOrigin))
        return failed;
    // For SEEK_SET the requested offset is the new position; for SEEK_CUR or SEEK_END the position
    // comes from the stream's Tell.
    return nOrigin == SEEK_SET ? nOffset : static_cast<toff_t>(stream->Tell());
}

toff_t _tiffSizeProcEx(thandle_t hStream)
{
    return static_cast<toff_t>(StreamOf(hStream)->Size());
}

TIFF* _TIFFFdOpen(CRasterFile* pStream, const char* pszName, const char* pszMode)
{
    if (!pStream)
        return nullptr;
    // Set before opening so that libtiff's messages while opening stay off the console.
    QuietTiffMessages();
    TIFF* tiff = TIFFClientOpen(pszName, pszMode, pStream, _tiffReadProcEx, _tiffWriteProcEx, _tiffSeekProcEx,
                                CloseNothing, _tiffSizeProcEx, MapNothing, UnmapNothing);
    // The stream pointer, truncated to an int, becomes the TIFF's file number.
    if (tiff)
        TIFFSetFileno(tiff, static_cast<int>(reinterpret_cast<intptr_t>(pStream)));
    return tiff;
}

TIFF* _TIFFOpenEx(CRasterFile* pStream, const char* pszMode)
{
    return _TIFFFdOpen(pStream, "TIFF IMAGE", pszMode);
}

unsigned WriteDibAsTiff(CRasterFile* pStream, unsigned nWidth, unsigned nHeight, unsigned nRowLength,
                        unsigned, unsigned nBytesPerPixel, const BYTE* pPixels)
{
    CTiffRowWriter writer;
    if (!writer.Start(pStream, static_cast<int>(nWidth), static_cast<int>(nHeight)))
        return 0;
    unsigned count = 0;
    if (nHeight > 0 && pPixels) {
        const size_t sourceStride = static_cast<size_t>(nRowLength) * nBytesPerPixel;
        for (unsigned r = 0; r < nHeight; ++r) {
            // Source rows are bottom-up, so TIFF row r is source row nHeight-1-r: with height 3,
            // TIFF row 0 comes from source row 2.
            if (!writer.WriteRow(pPixels + static_cast<size_t>(nHeight - 1 - r) * sourceStride,
                                 nBytesPerPixel))
                return 0;
            count += nWidth;
        }
    }
    // A failed Finish discards the count, so any failure returns 0.
    return writer.Finish() ? count : 0;
}
