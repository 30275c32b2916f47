// Exchanging images with GDI: packed DIBs in global memory, bitmap and icon
// handles, stretched copies and tiles.
#include "imaging/CRasterImage.h"

#include "imaging/CRasterImageBMP.h"
#include "imaging/CRasterMemFile.h"

#include <algorithm>
#include <cstring>

// Builds a GHND block, which is moveable and zero-filled, holding a packed DIB the size of
// GetSize(). The header comes from m_head, and everything after the header comes from m_dib. The
// caller owns the block and gets null when there is no image or allocation or locking fails.
HANDLE CRasterImage::CopyToHandle() const
{
    if (!m_dib)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GHND, GetSize());
    if (!block)
        return nullptr;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return nullptr;
    }
    // The header is taken from m_head rather than from the copy inside m_dib, so the block carries
    // the image's own current header.
    memcpy(target, &m_head, sizeof(m_head));
    memcpy(static_cast<BYTE*>(target) + sizeof(BITMAPINFOHEADER),
           static_cast<const BYTE*>(m_dib) + sizeof(BITMAPINFOHEADER), GetSize() - sizeof(BITMAPINFOHEADER));
    GlobalUnlock(block);
    return block;
}

// A packed DIB is a bitmap file without its 14-byte header: the BMP decoder
// reads it, so every depth and compression is converted as a file's would be
// and a block shorter than its header promises is refused.
bool CRasterImage::CreateFromHANDLE(HANDLE dib)
{
    // Any existing image is destroyed first, so this image is empty after a failure.
    if (!Destroy())
        return false;
    const SIZE_T size = dib ? GlobalSize(dib) : 0;
    // Blocks of zero bytes, or larger than 0x7FFFFFFF, are refused, so the DWORD size given to the
    // memory stream is exact.
    if (size == 0 || size > 0x7FFFFFFF)
        return false;
    BYTE* bytes = static_cast<BYTE*>(GlobalLock(dib));
    if (!bytes)
        return false;
    // The stream reads the locked bytes in place and neither frees nor reallocates them.
    CRasterMemFile stream(bytes, static_cast<DWORD>(size));
    CRasterImageBMP bmp(0);
    // The BMP decoder is given this image's settings, then its picture attributes are cleared
    // before decoding.
    bmp.CopyInfo(*this);
    bmp.ForgetPictureAttributes();
    const bool ok = bmp.Decode(&stream);
    GlobalUnlock(dib);
    if (!ok) {
        SetLastError(bmp.GetLastError());
        return false;
    }
    if (!Transfer(bmp))
        return false;
    // Type 0 marks an image that came from memory rather than from a file format.
    m_info.type = 0;
    // a resolution of 0 pixels per metre says nothing: keep the default
    if (m_head.biXPelsPerMeter == 0)
        SetXDPI(96);
    if (m_head.biYPelsPerMeter == 0)
        SetYDPI(96);
    return true;
}

// With a DC, the result is a device-dependent bitmap initialised from the pixels. Without one, it
// is a DIB section made on a screen-compatible memory DC, into which biSizeImage bytes are copied.
// The caller owns the returned handle.
HBITMAP CRasterImage::MakeBitmap(HDC hdc) const
{
    if (!m_dib)
        return nullptr;
    BITMAPINFOHEADER* info = static_cast<BITMAPINFOHEADER*>(m_dib);
    if (hdc)
        return CreateDIBitmap(hdc, info, CBM_INIT, GetBits(0), reinterpret_cast<BITMAPINFO*>(info),
                              DIB_RGB_COLORS);
    HDC memory = CreateCompatibleDC(nullptr);
    if (!memory)
        return nullptr;
    void* bits = nullptr;
    HBITMAP bitmap =
        CreateDIBSection(memory, reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits)
        memcpy(bits, GetBits(0), m_head.biSizeImage);
    DeleteDC(memory);
    return bitmap;
}

// Depths above 8 bits become 24-bit images. Depths of 8 or below keep their depth, and GetDIBits
// fills their colour table.
bool CRasterImage::CreateFromHBITMAP(HBITMAP bitmap, HPALETTE palette)
{
    if (!Destroy() || !bitmap)
        return false;
    BITMAP bm = {};
    if (!GetObject(bitmap, sizeof(bm), &bm))
        return false;
    if (!Create(static_cast<DWORD>(bm.bmWidth), static_cast<DWORD>(bm.bmHeight),
                bm.bmBitsPixel > 8 ? 24 : bm.bmBitsPixel, 0))
        return false;
    HDC dc = GetDC(nullptr);
    HPALETTE old = nullptr;
    // The palette is realised on the screen DC so that palette-based bitmaps are read with those
    // colours. The previous palette is restored afterwards.
    if (palette) {
        old = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    const int rows =
        GetDIBits(dc, bitmap, 0, GetHeight(), GetBits(0), static_cast<BITMAPINFO*>(m_dib), DIB_RGB_COLORS);
    if (old)
        SelectPalette(dc, old, FALSE);
    ReleaseDC(nullptr, dc);
    // GetDIBits may rewrite the header copy in the block; the image's own header holds
    memcpy(m_dib, &m_head, sizeof(m_head));
    InvalidateNearestColor();
    // A GetDIBits result of 0 means no rows were copied, so the half-built image is discarded.
    if (rows == 0) {
        SetLastError("GetDIBits failed");
        Destroy();
        return false;
    }
    return true;
}

// The icon's colour bitmap with its mask as alpha: pixels whose mask bit is
// set become fully transparent.
bool CRasterImage::CreateFromHICON(HICON icon)
{
    // GetIconInfo creates copies of the icon's bitmaps, which must be deleted; both are deleted
    // below whether or not decoding worked.
    if (!Destroy() || !icon)
        return false;
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info))
        return false;
    // An icon without a colour bitmap yields false, even though its mask exists.
    bool ok = info.hbmColor && CreateFromHBITMAP(info.hbmColor);
    if (ok) {
        CRasterImage mask;
        // The mask is applied only when it is at least as tall as the colour image. A taller mask
        // is cropped to the colour image's width and height from its top.
        if (mask.CreateFromHBITMAP(info.hbmMask) && mask.GetHeight() >= GetHeight()) {
            if (mask.GetHeight() > GetHeight())
                mask.Crop(0, 0, static_cast<long>(GetWidth()), static_cast<long>(GetHeight()));
            // A set mask bit reads as white, so after GrayScale and Negative it becomes 0, which
            // AlphaSet turns into full transparency. A clear bit ends up as 255, which is opaque.
            mask.GrayScale();
            mask.Negative();
            AlphaSet(mask);
        }
    }
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return ok;
}

// COLORONCOLOR drops rows and columns when shrinking instead of blending them. The result is 1
// whenever there is an image and a DC, whatever StretchDIBits returns.
long CRasterImage::Stretch(HDC hdc, long x, long y, long cx, long cy, DWORD rop) const
{
    if (!m_dib || !hdc)
        return 0;
    SetStretchBltMode(hdc, COLORONCOLOR);
    StretchDIBits(hdc, x, y, cx, cy, 0, 0, static_cast<int>(GetWidth()), static_cast<int>(GetHeight()),
                  GetBits(0), static_cast<const BITMAPINFO*>(m_dib), DIB_RGB_COLORS, rop);
    return 1;
}

long CRasterImage::Stretch(HDC hdc, const RECT& rect, DWORD rop) const
{
    return Stretch(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, rop);
}

// Draws the image at its full size in steps across and down rect, clipping each copy at rect's
// edge. A 64-pixel image over 0..100 draws at x 0 and x 64, and the second copy is clipped to 100.
// Returns 0 only when there is no image, DC or rectangle.
long CRasterImage::Tile(HDC hdc, const RECT* rect) const
{
    if (!m_dib || !hdc || !rect)
        return 0;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    for (long y = rect->top; y < rect->bottom; y += height) {
        for (long x = rect->left; x < rect->right; x += width) {
            RECT clip = {x, y, std::min(x + width, rect->right), std::min(y + height, rect->bottom)};
            Draw(hdc, x, y, width, height, &clip, false);
        }
    }
    return 1;
}
