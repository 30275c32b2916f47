// The alpha plane (one opacity byte per pixel, rows bottom-up, unpadded), the
// maximum alpha that scales it, and the alpha bytes of palette entries.
#include "imaging/CRasterImage.h"

#include "imaging/RasterMemory.h"

#include <cstdlib>
#include <cstring>

// Does nothing if a plane already exists or there is no image to size it from. A new plane starts
// fully opaque, with every byte at 255.
void CRasterImage::AlphaCreate()
{
    if (m_alpha || !m_dib)
        return;
    m_alpha = static_cast<BYTE*>(raster_memory::Allocate(PlaneSize()));
    if (m_alpha)
        memset(m_alpha, 255, PlaneSize());
}

void CRasterImage::AlphaDelete()
{
    free(m_alpha);
    // Reset to null so that the other methods, which all test m_alpha first, treat the image as
    // having no plane.
    m_alpha = nullptr;
}

void CRasterImage::AlphaClear()
{
    // Makes every pixel fully transparent. It does nothing when there is no plane.
    AlphaSet(static_cast<BYTE>(0));
}

void CRasterImage::AlphaSet(BYTE level)
{
    if (m_alpha)
        memset(m_alpha, level, PlaneSize());
}

void CRasterImage::AlphaSet(long x, long y, BYTE level)
{
    // A missing plane or a pixel outside the image is ignored silently.
    if (m_alpha && IsInside(x, y))
        m_alpha[PlaneOffset(x, y)] = level;
}

BYTE CRasterImage::AlphaGet(long x, long y) const
{
    // A return of 0 means outside the image, no plane, or a fully transparent pixel; the caller
    // cannot tell these apart.
    return m_alpha && IsInside(x, y) ? BlindAlphaGet(x, y) : 0;
}

BYTE* CRasterImage::AlphaGetPointer(long x, long y) const
{
    // The pointer points into the plane itself. AlphaDelete, AlphaFlip and AlphaMirror free that
    // block, so they leave the pointer dangling.
    return m_alpha && IsInside(x, y) ? m_alpha + PlaneOffset(x, y) : nullptr;
}

void CRasterImage::AlphaInvert()
{
    if (!m_alpha)
        return;
    for (size_t i = 0, n = PlaneSize(); i < n; ++i)
        m_alpha[i] = static_cast<BYTE>(255 - m_alpha[i]);
}

bool CRasterImage::AlphaCopy(const CRasterImage& src)
{
    // The sizes must match exactly. On any false return, this image's plane is left as it was.
    if (!src.m_alpha || src.GetWidth() != GetWidth() || src.GetHeight() != GetHeight())
        return false;
    if (!m_alpha)
        m_alpha = static_cast<BYTE*>(malloc(PlaneSize()));
    if (!m_alpha)
        return false;
    memcpy(m_alpha, src.m_alpha, PlaneSize());
    // The scale travels with the bytes, so the copied opacity means the same here as in the
    // source.
    m_info.alphaMax = src.m_info.alphaMax;
    return true;
}

bool CRasterImage::AlphaSet(const CRasterImage& gray)
{
    // one byte per pixel is copied from each row, so only an 8-bit grey ramp will do:
    // the rows of a 1- or 4-bit image are shorter than the width
    if (!gray.IsGrayScale() || gray.GetBpp() != 8 || gray.GetWidth() != GetWidth() ||
        gray.GetHeight() != GetHeight() || !gray.IsValid())
        return false;
    if (!m_alpha)
        m_alpha = static_cast<BYTE*>(malloc(PlaneSize()));
    if (!m_alpha)
        return false;
    const long height = static_cast<long>(GetHeight());
    // Copies GetWidth bytes of each grey row into the plane row of the same index, so any padding
    // at the end of a grey row is left out.
    for (long y = 0; y < height; ++y)
        memcpy(m_alpha + PlaneOffset(0, y), gray.GetBits(static_cast<DWORD>(y)), GetWidth());
    return true;
}

bool CRasterImage::AlphaPaletteIsValid() const
{
    const RGBQUAD* pal = GetPalette();
    if (!pal)
        return false;
    // Returns true at the first used entry with a nonzero alpha byte. An image without a palette
    // returns false.
    for (DWORD i = 0; i < m_head.biClrUsed; ++i) {
        if (pal[i].rgbReserved != 0)
            return true;
    }
    return false;
}

void CRasterImage::AlphaPaletteClear()
{
    RGBQUAD* pal = GetPalette();
    if (!pal)
        return;
    for (DWORD i = 0; i < m_head.biClrUsed; ++i)
        pal[i].rgbReserved = 0;
    // The palette's bytes changed, so InvalidateNearestColor is called after the loop.
    InvalidateNearestColor();
}

bool CRasterImage::AlphaFlip()
{
    if (!m_alpha)
        return false;
    // The plane is rebuilt in a second buffer and swapped in. If allocation fails, the old plane
    // is left intact.
    BYTE* flipped = static_cast<BYTE*>(malloc(PlaneSize()));
    if (!flipped)
        return false;
    const long height = static_cast<long>(GetHeight());
    for (long y = 0; y < height; ++y)
        memcpy(flipped + PlaneOffset(0, height - 1 - y), m_alpha + PlaneOffset(0, y), GetWidth());
    free(m_alpha);
    m_alpha = flipped;
    return true;
}

bool CRasterImage::AlphaMirror()
{
    if (!m_alpha)
        return false;
    BYTE* mirrored = static_cast<BYTE*>(malloc(PlaneSize()));
    if (!mirrored)
        return false;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    for (long y = 0; y < height; ++y) {
        for (long x = 0; x < width; ++x)
            mirrored[PlaneOffset(width - 1 - x, y)] = m_alpha[PlaneOffset(x, y)];
    }
    free(m_alpha);
    m_alpha = mirrored;
    return true;
}

bool CRasterImage::CreatePlaneImage(const BYTE* plane, CRasterImage* dest) const
{
    if (!plane || !dest)
        return false;
    // The result is built in a local image, so dest changes only through the final Transfer.
    CRasterImage image;
    if (!image.Create(GetWidth(), GetHeight(), 8, RASTER_FORMAT_UNKNOWN))
        return false;
    image.SetGrayPalette();
    const long height = static_cast<long>(GetHeight());
    for (long y = 0; y < height; ++y)
        memcpy(image.GetBits(static_cast<DWORD>(y)), plane + PlaneOffset(0, y), GetWidth());
    return dest->Transfer(image);
}

bool CRasterImage::AlphaSplit(CRasterImage* dest) const
{
    // With no plane, m_alpha is null and CreatePlaneImage returns false.
    return CreatePlaneImage(m_alpha, dest);
}

bool CRasterImage::AlphaPaletteSplit(CRasterImage* dest) const
{
    if (!AlphaPaletteIsValid() || !dest)
        return false;
    CRasterImage image;
    if (!image.Create(GetWidth(), GetHeight(), 8, RASTER_FORMAT_UNKNOWN))
        return false;
    image.SetGrayPalette();
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    for (long y = 0; y < height; ++y) {
        for (long x = 0; x < width; ++x)
            image.BlindSetPixelIndex(x, y, GetPixelColor(x, y, true).rgbReserved);
    }
    return dest->Transfer(image);
}

void CRasterImage::AlphaStrip()
{
    const bool paletteAlpha = AlphaPaletteIsValid();
    if (!m_dib || (!m_alpha && !paletteAlpha))
        return;
    const RGBQUAD back = m_info.transColor;
    const bool indexed = IsIndexed();
    CRasterImage stripped;
    // Blended colours need not be in the palette, so an indexed image is redrawn into a 24-bit
    // copy. If that copy cannot be created, nothing changes.
    if (indexed && !stripped.Create(GetWidth(), GetHeight(), 24, RASTER_FORMAT_UNKNOWN))
        return;
    CRasterImage& target = indexed ? stripped : *this;

    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    for (long y = 0; y < height; ++y) {
        for (long x = 0; x < width; ++x) {
            // The plane byte is scaled by alphaMax: with alphaMax 128 and a byte of 255, a = 128.
            // With no plane, a = alphaMax.
            long a = m_alpha ? m_info.alphaMax * BlindAlphaGet(x, y) / 255 : m_info.alphaMax;
            RGBQUAD c;
            if (indexed) {
                c = GetPaletteColor(BlindGetPixelIndex(x, y));
                if (paletteAlpha)
                    a = c.rgbReserved * a / 255;
            } else {
                c = BlindGetPixelColor(x, y);
            }
            // transparency reveals the image's transparent colour
            c.rgbBlue = static_cast<BYTE>((back.rgbBlue * (255 - a) + c.rgbBlue * a) / 255);
            c.rgbGreen = static_cast<BYTE>((back.rgbGreen * (255 - a) + c.rgbGreen * a) / 255);
            c.rgbRed = static_cast<BYTE>((back.rgbRed * (255 - a) + c.rgbRed * a) / 255);
            target.SetPixelBytes(x, y, c, false);
        }
    }
    // An indexed image is replaced by the 24-bit copy. Otherwise the pixels were rewritten in
    // place and only the plane is dropped.
    if (indexed)
        Transfer(stripped);
    else
        AlphaDelete();
}
