// Turns a GDI bitmap into a packed device-independent bitmap: one block of
// fixed global memory (so the handle is also the address) holding the
// BITMAPINFOHEADER, the colour table (2^bits entries up to 8 bits) and the
// pixel rows. The caller frees it with GlobalFree, or hands it to the
// clipboard.
#pragma once

#include "framework/CBitmap.h"
#include "framework/CPalette.h"

// Null for BI_BITFIELDS or when the bitmap cannot be read; the palette may
// be null or hold no palette (the stock default palette is used then).
HGLOBAL DDBToDIB(CBitmap& bitmap, DWORD dwCompression, CPalette* pPal);

// Where the pixel rows of a packed bitmap start.
BYTE* PackedDibBits(BITMAPINFOHEADER* pHeader);
