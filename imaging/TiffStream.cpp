#include "imaging/TiffStream.h"

#include "imaging/CRasterFile.h"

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
    QuietTiffMessages();
    TIFF* tiff = TIFFClientOpen(pszName, pszMode, pStream, _tiffReadProcEx, _tiffWriteProcEx, _tiffSeekProcEx,
                                CloseNothing, _tiffSizeProcEx, MapNothing, UnmapNothing);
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
    TIFF* tiff = _TIFFOpenEx(pStream, "w");
    if (!tiff)
        return 0;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, nWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, nHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);

    unsigned count = 0;
    if (nHeight > 0 && pPixels) {
        std::vector<BYTE> row(static_cast<size_t>(nWidth) * 3);
        const size_t sourceStride = static_cast<size_t>(nRowLength) * nBytesPerPixel;
        for (unsigned r = 0; r < nHeight; ++r) {
            const BYTE* src = pPixels + static_cast<size_t>(nHeight - 1 - r) * sourceStride;
            for (unsigned x = 0; x < nWidth; ++x, src += nBytesPerPixel) {
                row[3 * x] = src[2];
                row[3 * x + 1] = src[1];
                row[3 * x + 2] = src[0];
            }
            // a stream that cannot grow any more fails the whole picture
            if (TIFFWriteScanline(tiff, row.data(), r, 0) < 0) {
                TIFFClose(tiff);
                return 0;
            }
            count += nWidth;
        }
    }
    // the directory is written on close; TIFFFlush reports whether that worked
    const bool flushed = TIFFFlush(tiff) == 1;
    TIFFClose(tiff);
    return flushed ? count : 0;
}
