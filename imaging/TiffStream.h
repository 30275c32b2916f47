// TIFF over a raster stream: libtiff reads, writes and seeks a CRasterFile
// through the client procedures below instead of an operating-system file.
// The stream stays owned by its caller; closing the TIFF leaves it open.
#pragma once

#include "framework/AfxTypes.h"

#include <tiffio.h>

class CRasterFile;

// Opens a TIFF on the stream named "TIFF IMAGE"; mode "r" or "w".
TIFF* _TIFFOpenEx(CRasterFile* pStream, const char* pszMode);
TIFF* _TIFFFdOpen(CRasterFile* pStream, const char* pszName, const char* pszMode);

// Writes bottom-up rows of 3 or 4 bytes a pixel (blue, green, red, and a
// fourth byte that is dropped) as an 8-bit RGB PackBits TIFF of one row a
// strip. Returns the pixels written (width x height), or 0 when the TIFF
// could not be opened or written, or the height is 0.
unsigned WriteDibAsTiff(CRasterFile* pStream, unsigned nWidth, unsigned nHeight, unsigned nRowLength,
                        unsigned nBitsPerPixel, unsigned nBytesPerPixel, const BYTE* pPixels);

// The client procedures, open for the tests.
tmsize_t _tiffReadProcEx(thandle_t hStream, void* pBuffer, tmsize_t nSize);
tmsize_t _tiffWriteProcEx(thandle_t hStream, void* pBuffer, tmsize_t nSize);
toff_t _tiffSeekProcEx(thandle_t hStream, toff_t nOffset, int nOrigin);
toff_t _tiffSizeProcEx(thandle_t hStream);

// libtiff's messages go nowhere: its default handlers print to the console.
void QuietTiffMessages();
