/*
 * Converts a GDI bitmap into a packed DIB in fixed global memory. GetDIBits is called twice on the
 * screen DC with the chosen palette realised. The first call, with no bits buffer, fills in the
 * header and colour table; that sizes the block. The second call fills the rows. PackedDibBits
 * finds where those rows start.
 */
#include "imaging/DDBToDIB.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

DWORD ColourTableEntries(WORD bits)
{
    // Gives 2^bits entries for 8 bits or fewer, so 8 gives 256. Deeper bitmaps have no table.
    return bits <= 8 ? (1u << bits) : 0;
}

} // namespace

BYTE* PackedDibBits(BITMAPINFOHEADER* pHeader)
{
    // Assumes a full colour table of 2^bits entries for the depth, which is how DDBToDIB lays the
    // block out.
    return reinterpret_cast<BYTE*>(pHeader) + pHeader->biSize + 4 * ColourTableEntries(pHeader->biBitCount);
}

HGLOBAL DDBToDIB(CBitmap& bitmap, DWORD dwCompression, CPalette* pPal)
{
    if (dwCompression == BI_BITFIELDS || bitmap.GetSafeHandle() == nullptr)
        return nullptr;
    HPALETTE palette = (pPal != nullptr && pPal->GetSafeHandle() != nullptr)
                           ? static_cast<HPALETTE>(pPal->GetSafeHandle())
                           : static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE));
    BITMAP bm = {};
    if (!bitmap.GetBitmap(&bm))
        return nullptr;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    // The DIB gets the bitmap's total bits per pixel over all planes.
    header.biBitCount = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
    header.biCompression = dwCompression;
    const DWORD tableBytes = 4 * ColourTableEntries(header.biBitCount);

    HDC screen = ::GetDC(nullptr);
    // The palette is selected into the screen DC so palette-based bitmaps are read with its
    // colours. The old palette is restored at the end on every path.
    HPALETTE oldPalette = ::SelectPalette(screen, palette, FALSE);
    ::RealizePalette(screen);
    HGLOBAL block = nullptr;
    // the header and the table first: the library fills in the image size
    std::unique_ptr<BYTE[]> info(new (std::nothrow) BYTE[sizeof(header) + tableBytes]);
    if (info) {
        memcpy(info.get(), &header, sizeof(header));
        BITMAPINFO* bi = reinterpret_cast<BITMAPINFO*>(info.get());
        ::GetDIBits(screen, static_cast<HBITMAP>(bitmap.GetSafeHandle()), 0, static_cast<UINT>(bm.bmHeight),
                    nullptr, bi, DIB_RGB_COLORS);
        DWORD imageSize = bi->bmiHeader.biSizeImage;
        // The size is computed when the first GetDIBits leaves it 0. Each row is rounded up to 32
        // bits: a width of 10 at 24 bits gives (240 + 31) & ~31 = 256 bits, which is 32 bytes.
        // Compressed output gets half as much again.
        if (imageSize == 0) {
            const unsigned long long rows =
                ((static_cast<unsigned long long>(header.biBitCount) * header.biWidth + 31) & ~31ull) / 8;
            unsigned long long size = rows * static_cast<unsigned long long>(header.biHeight);
            if (dwCompression != BI_RGB)
                size = size * 3 / 2;
            // A size above 32 bits becomes 0, and no block is allocated.
            imageSize = size > 0xFFFFFFFFull ? 0 : static_cast<DWORD>(size);
        }
        if (imageSize != 0)
            block = ::GlobalAlloc(GMEM_FIXED, sizeof(header) + tableBytes + imageSize);
        if (block != nullptr) {
            BYTE* bytes = static_cast<BYTE*>(block);
            memcpy(bytes, info.get(), sizeof(header) + tableBytes);
            BITMAPINFO* out = reinterpret_cast<BITMAPINFO*>(bytes);
            // The header and table are copied in first, because the second GetDIBits reads its
            // format from them. The block is freed when no rows are copied.
            if (!::GetDIBits(screen, static_cast<HBITMAP>(bitmap.GetSafeHandle()), 0,
                             static_cast<UINT>(bm.bmHeight), bytes + sizeof(header) + tableBytes, out,
                             DIB_RGB_COLORS)) {
                ::GlobalFree(block);
                block = nullptr;
            }
        }
    }
    ::SelectPalette(screen, oldPalette, FALSE);
    ::ReleaseDC(nullptr, screen);
    return block;
}
