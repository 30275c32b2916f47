// Writes a packed device-independent bitmap (header, colour table, bottom-up
// pixel rows) as a baseline JPEG file through libjpeg.
#pragma once

#include "framework/CString.h"

struct jpeg_compress_struct;

// TRUE exactly when the file was written; otherwise the error text says why
// and no file is left at the path. A null error text gives FALSE at once.
BOOL WriteDibAsJpeg(const BITMAPINFOHEADER* pBitmap, int nQuality, CString strPath, CString* pError);

// Converts the bitmap (1, 4, 8, 16, 24 or 32 bits) to top-down rows of red,
// green and blue bytes; rows[0] receives the picture's top row. Each row must
// hold width x 3 bytes.
BOOL DibToRgbBuffer(const BITMAPINFOHEADER* pBitmap, int nRowBytes, jpeg_compress_struct* pCompress,
                    BYTE** ppRows, CString* pError);

// One 5-5-5 pixel as 0x00RRGGBB.
DWORD Rgb555ToRgb(WORD wPixel);
