// Single pixels: indices and colours, blending and lines. Rows count from the
// bottom of the picture (row 0 is the first row in memory).
#include "imaging/CRasterImage.h"

#include <algorithm>
#include <cstdlib>

BYTE CRasterImage::BlindGetPixelIndex(long x, long y) const
{
    // Row y starts effWidth bytes (the padded row stride) after row y - 1, and the product is
    // formed in size_t rather than long.
    const BYTE* row = m_info.pixels + static_cast<size_t>(m_info.effWidth) * y;
    // Only 8, 4 and 1 bits per pixel are decoded; any other depth reads as index 0.
    switch (m_head.biBitCount) {
    case 8:
        return row[x];
    case 4:
        // the even pixel in the high four bits
        return static_cast<BYTE>((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
    case 1:
        // At 1 bit per pixel the leftmost pixel is the top bit: x = 10 reads byte 1, bit 7 - 2 =
        // 5.
        return static_cast<BYTE>((row[x >> 3] >> (7 - (x & 7))) & 1);
    default:
        return 0;
    }
}

void CRasterImage::BlindSetPixelIndex(long x, long y, BYTE index)
{
    BYTE* row = m_info.pixels + static_cast<size_t>(m_info.effWidth) * y;
    switch (m_head.biBitCount) {
    case 8:
        row[x] = index;
        break;
    case 4: {
        // The mask clears only the target nibble before the OR, and index is cut to four bits so
        // it cannot spill into the neighbour: x = 5 is odd, giving shift 0, so the low nibble of
        // row[2] changes and pixel 4 in the high nibble stays.
        const int shift = (x & 1) ? 0 : 4;
        BYTE& b = row[x >> 1];
        b = static_cast<BYTE>((b & ~(0x0F << shift)) | ((index & 0x0F) << shift));
        break;
    }
    case 1: {
        const int shift = 7 - (x & 7);
        BYTE& b = row[x >> 3];
        // Only the lowest bit of index is stored, so index 2 writes 0.
        b = static_cast<BYTE>((b & ~(1 << shift)) | ((index & 1) << shift));
        break;
    }
    // Other depths are left untouched without notice.
    default:
        break;
    }
}

// Gives 0 for no bitmap or a non-indexed picture. An outside point yields the transparent index
// when one is set (-1 means none), else the index of pixel (0,0), so out-of-range reads return a
// border value.
BYTE CRasterImage::GetPixelIndex(long x, long y) const
{
    if (!m_dib || !IsIndexed())
        return 0;
    if (IsInside(x, y))
        return BlindGetPixelIndex(x, y);
    if (m_info.transIndex != -1)
        return static_cast<BYTE>(m_info.transIndex);
    return BlindGetPixelIndex(0, 0);
}

void CRasterImage::SetPixelIndex(long x, long y, BYTE index)
{
    // Writes outside the picture or to a non-indexed picture are dropped without notice.
    if (m_dib && IsIndexed() && IsInside(x, y))
        BlindSetPixelIndex(x, y, index);
}

// Addresses three bytes per pixel, read elsewhere as blue, green, red. Indexed pictures give
// nullptr, so callers must test IsIndexed first.
BYTE* CRasterImage::BlindGetPixelPointer(long x, long y) const
{
    if (IsIndexed())
        return nullptr;
    return m_info.pixels + static_cast<size_t>(m_info.effWidth) * y + 3 * static_cast<size_t>(x);
}

// No bitmap or bounds check, so callers must pass an inside point. Without an alpha plane the
// fourth byte is 0.
RGBQUAD CRasterImage::BlindGetPixelColor(long x, long y) const
{
    RGBQUAD color;
    if (IsIndexed()) {
        color = GetPaletteColor(BlindGetPixelIndex(x, y));
    } else {
        const BYTE* p = BlindGetPixelPointer(x, y);
        color = RGBQUAD{p[0], p[1], p[2], 0};
    }
    if (m_alpha)
        color.rgbReserved = BlindAlphaGet(x, y);
    return color;
}

RGBQUAD CRasterImage::GetPixelColor(long x, long y, bool getAlpha) const
{
    if (!m_dib)
        return RGBQUAD{0, 0, 0, 0};
    if (!IsInside(x, y)) {
        // With no transparent index an outside point takes the colour of pixel (0,0), alpha
        // included; otherwise it takes the transparent colour.
        if (m_info.transIndex == -1)
            return GetPixelColor(0, 0, true);
        return GetTransColor();
    }
    RGBQUAD color;
    if (IsIndexed()) {
        color = GetPaletteColor(BlindGetPixelIndex(x, y));
    } else {
        const BYTE* p = BlindGetPixelPointer(x, y);
        // Unlike the blind reader, a true-colour pixel's fourth byte defaults to
        // transColor.rgbReserved, and the alpha plane overrides it only when getAlpha is set.
        color = RGBQUAD{p[0], p[1], p[2], m_info.transColor.rgbReserved};
    }
    if (m_alpha && getAlpha)
        color.rgbReserved = BlindAlphaGet(x, y);
    return color;
}

BYTE CRasterImage::GetPixelGray(long x, long y) const
{
    return GrayLevel(GetPixelColor(x, y, true));
}

void CRasterImage::SetPixelBytes(long x, long y, RGBQUAD color, bool setAlpha)
{
    // Indexed pictures store the nearest palette entry, so the colour written can differ from the
    // one given. They also return before the alpha write, so alpha is stored only for true-colour
    // pictures.
    if (IsIndexed()) {
        BlindSetPixelIndex(x, y, GetNearestIndex(color));
        return;
    }
    BYTE* p = BlindGetPixelPointer(x, y);
    p[0] = color.rgbBlue;
    p[1] = color.rgbGreen;
    p[2] = color.rgbRed;
    if (setAlpha && m_alpha)
        m_alpha[PlaneOffset(x, y)] = color.rgbReserved;
}

void CRasterImage::SetPixelColor(long x, long y, RGBQUAD color, bool setAlpha)
{
    if (m_dib && IsInside(x, y))
        SetPixelBytes(x, y, color, setAlpha);
}

void CRasterImage::SetPixelColor(long x, long y, COLORREF color)
{
    SetPixelColor(x, y, RGBtoRGBQUAD(color), false);
}

void CRasterImage::BlendPixelColor(long x, long y, RGBQUAD color, float blend, bool setAlpha)
{
    if (!m_dib || !IsInside(x, y))
        return;
    // blend becomes a weight out of 256, clamped so 2.0 acts as 1.0. Example: blend 0.25 gives a =
    // 64, b = 192, and a new channel 200 over an old 100 gives (12800 + 19200) >> 8 = 125.
    const long a = std::max(0L, std::min(static_cast<long>(256 * blend), 256L));
    const long b = 256 - a;
    const RGBQUAD current = BlindGetPixelColor(x, y);
    // mixed starts as color, so its fourth byte, which is written when setAlpha is set, is the new
    // colour's and is not blended.
    RGBQUAD mixed = color;
    mixed.rgbBlue = static_cast<BYTE>((color.rgbBlue * a + current.rgbBlue * b) >> 8);
    mixed.rgbGreen = static_cast<BYTE>((color.rgbGreen * a + current.rgbGreen * b) >> 8);
    mixed.rgbRed = static_cast<BYTE>((color.rgbRed * a + current.rgbRed * b) >> 8);
    SetPixelBytes(x, y, mixed, setAlpha);
}

bool CRasterImage::IsTransparent(long x, long y) const
{
    if (!m_dib)
        return false;
    // The key test runs only for a transparent index of 0 or more. For true colour it compares
    // blue, green and red with transColor and ignores the fourth byte; an alpha value of 0 also
    // counts as transparent.
    if (m_info.transIndex >= 0) {
        if (IsIndexed()) {
            if (GetPixelIndex(x, y) == m_info.transIndex)
                return true;
        } else {
            const RGBQUAD c = GetPixelColor(x, y, false);
            const RGBQUAD& t = m_info.transColor;
            if (c.rgbBlue == t.rgbBlue && c.rgbGreen == t.rgbGreen && c.rgbRed == t.rgbRed)
                return true;
        }
    }
    return m_alpha && AlphaGet(x, y) == 0;
}

void CRasterImage::DrawLine(long startX, long endX, long startY, long endY, RGBQUAD color, bool setAlpha)
{
    if (!m_dib)
        return;
    // Both x values come before both y values in the parameter list.
    const long dx = labs(endX - startX);
    const long dy = labs(endY - startY);
    const long stepX = endX >= startX ? 1 : -1;
    const long stepY = endY >= startY ? 1 : -1;
    // the longer extent drives; the error term steps the minor axis
    const bool xMajor = dx >= dy;
    const long major = xMajor ? dx : dy;
    const long minor = xMajor ? dy : dx;
    long x = startX, y = startY;
    long error = major / 2;
    // Trace from (0,0) to (4,2): major 4, minor 2, error starts at 2, and the drawn pixels are
    // (0,0), (1,1), (2,1), (3,2), (4,2), both ends included.
    for (long i = 0; i <= major; ++i) {
        // SetPixelColor drops points outside the picture, so a line partly off the picture is
        // clipped while the walk goes on.
        SetPixelColor(x, y, color, setAlpha);
        error += minor;
        if (error >= major) {
            error -= major;
            if (xMajor)
                y += stepY;
            else
                x += stepX;
        }
        if (xMajor)
            x += stepX;
        else
            y += stepY;
    }
}

void CRasterImage::DrawLine(long startX, long endX, long startY, long endY, COLORREF color)
{
    DrawLine(startX, endX, startY, endY, RGBtoRGBQUAD(color), false);
}

void CRasterImage::RGBtoBGR(BYTE* buffer, long length) const
{
    if (!buffer || IsIndexed())
        return;
    // Swapping stops at the shorter of length and one row stride. Example: length 10 with a wider
    // stride swaps the groups at 0, 3 and 6, and byte 9 stays.
    const long n = std::min(length, static_cast<long>(m_info.effWidth));
    // a group that would run past the caller's length is left alone
    for (long i = 0; i < n && i + 2 < length; i += 3)
        std::swap(buffer[i], buffer[i + 2]);
}
