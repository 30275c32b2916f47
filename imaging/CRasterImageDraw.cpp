// Drawing onto a device context: straight, stretched, and blended where the
// image has a transparent colour or opacity.
#include "imaging/CRasterImage.h"

#include <algorithm>
#include <vector>

namespace {

// A 24-bit DIB section on a memory DC compatible with the target; the pixels
// are written directly and copied to the target in one block.
class ScratchSection {
public:
    ScratchSection(HDC target, long width, long height) : m_width(width), m_height(height)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        bi.bmiHeader.biCompression = BI_RGB;
        m_dc = CreateCompatibleDC(target);
        if (m_dc)
            m_bitmap =
                CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        if (m_bitmap)
            m_old = SelectObject(m_dc, m_bitmap);
    }
    ~ScratchSection()
    {
        if (m_old)
            SelectObject(m_dc, m_old);
        if (m_bitmap)
            DeleteObject(m_bitmap);
        if (m_dc)
            DeleteDC(m_dc);
    }
    ScratchSection(const ScratchSection&) = delete;
    ScratchSection& operator=(const ScratchSection&) = delete;

    bool IsValid() const { return m_bits != nullptr; }
    HDC dc() const { return m_dc; }
    // row 0 is the bottom row
    BYTE* Pixel(long column, long row) const
    {
        const size_t stride = (static_cast<size_t>(m_width) * 3 + 3) & ~static_cast<size_t>(3);
        return m_bits + stride * row + 3 * static_cast<size_t>(column);
    }

private:
    long m_width, m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    BYTE* m_bits = nullptr;
};

// Puts the caller's clip region back when drawing is done.
class ClipKeeper {
public:
    ClipKeeper(HDC dc, const RECT* clip) : m_dc(dc)
    {
        if (!clip)
            return;
        m_saved = CreateRectRgn(0, 0, 0, 0);
        m_hadRegion = GetClipRgn(dc, m_saved) == 1;
        IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    }
    ~ClipKeeper()
    {
        if (!m_saved)
            return;
        SelectClipRgn(m_dc, m_hadRegion ? m_saved : nullptr);
        DeleteObject(m_saved);
    }
    ClipKeeper(const ClipKeeper&) = delete;
    ClipKeeper& operator=(const ClipKeeper&) = delete;

private:
    HDC m_dc;
    HRGN m_saved = nullptr;
    bool m_hadRegion = false;
};

}  // namespace

long CRasterImage::Draw(HDC hdc, const RECT& rect, RECT* clip, bool smooth) const
{
    return Draw(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, clip, smooth);
}

long CRasterImage::Draw(HDC hdc, long x, long y, long cx, long cy, RECT* clip, bool smooth) const
{
    if (!m_dib || !hdc || cx == 0 || cy == 0 || !m_info.enabled)
        return 0;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    if (cx < 0)
        cx = width;
    if (cy < 0)
        cy = height;

    ClipKeeper keeper(hdc, clip);
    RECT box;
    GetClipBox(hdc, &box);
    const RECT target = {x, y, x + cx, y + cy};
    RECT area;
    if (!IntersectRect(&area, &target, &box))
        return 1;  // nothing of it is visible
    const long destWidth = area.right - area.left;
    const long destHeight = area.bottom - area.top;

    const bool paletteAlpha = m_info.alphaPaletteEnabled && AlphaPaletteIsValid();
    const bool blended = m_info.transIndex >= 0 || m_alpha || paletteAlpha;
    const bool sameSize = cx == width && cy == height;
    if (!blended && sameSize) {
        SetStretchBltMode(hdc, COLORONCOLOR);
        SetDIBitsToDevice(hdc, x, y, width, height, 0, 0, 0, height, GetBits(),
                          static_cast<const BITMAPINFO*>(m_dib), DIB_RGB_COLORS);
        return 1;
    }

    ScratchSection section(hdc, destWidth, destHeight);
    if (!section.IsValid())
        return 0;
    if (blended)
        BitBlt(section.dc(), 0, 0, destWidth, destHeight, hdc, area.left, area.top, SRCCOPY);

    // the source pixel of every destination column and row (section rows bottom-up)
    auto within = [](long long value, long size) {
        return static_cast<long>(std::max(0LL, std::min<long long>(value, size - 1)));
    };
    std::vector<long> sourceX(destWidth), sourceY(destHeight);
    for (long col = 0; col < destWidth; ++col)
        sourceX[col] = within((static_cast<long long>(col) + area.left - x) * width / cx, width);
    for (long row = 0; row < destHeight; ++row)
        sourceY[row] = within(height - (static_cast<long long>(area.bottom) - row - y) * height / cy, height);

    for (long row = 0; row < destHeight; ++row) {
        for (long col = 0; col < destWidth; ++col) {
            const long sx = sourceX[col], sy = sourceY[row];
            RGBQUAD c;
            if (smooth) {
                const float fx = (static_cast<float>(col) + area.left - x) * width / cx;
                const float fy = height - (static_cast<float>(area.bottom) - row - y) * height / cy;
                c = GetPixelColorInterpolated(fx - 0.5f, fy - 0.5f, IM_BILINEAR, OM_REPEAT);
            } else {
                c = BlindGetPixelColor(sx, sy);
            }
            BYTE* out = section.Pixel(col, row);
            if (!blended) {
                out[0] = c.rgbBlue;
                out[1] = c.rgbGreen;
                out[2] = c.rgbRed;
                continue;
            }
            if (m_info.transIndex >= 0) {
                const bool clear = IsIndexed() ? BlindGetPixelIndex(sx, sy) == m_info.transIndex
                                               : (c.rgbBlue == m_info.transColor.rgbBlue &&
                                                  c.rgbGreen == m_info.transColor.rgbGreen &&
                                                  c.rgbRed == m_info.transColor.rgbRed);
                if (clear)
                    continue;
            }
            long a = ((m_alpha ? BlindAlphaGet(sx, sy) : 255) * (m_info.alphaMax + 1)) >> 8;
            if (paletteAlpha && IsIndexed())
                a = (a * (GetPaletteColor(BlindGetPixelIndex(sx, sy)).rgbReserved + 1)) >> 8;
            if (a == 0)
                continue;
            if (a == 255) {
                out[0] = c.rgbBlue;
                out[1] = c.rgbGreen;
                out[2] = c.rgbRed;
                continue;
            }
            out[0] = static_cast<BYTE>((out[0] * (255 - a) + c.rgbBlue * a) >> 8);
            out[1] = static_cast<BYTE>((out[1] * (255 - a) + c.rgbGreen * a) >> 8);
            out[2] = static_cast<BYTE>((out[2] * (255 - a) + c.rgbRed * a) >> 8);
        }
    }
    GdiFlush();
    BitBlt(hdc, area.left, area.top, destWidth, destHeight, section.dc(), 0, 0, SRCCOPY);
    return 1;
}
