// Palette entries, the standard palettes and the nearest-colour search.
#include "imaging/CRasterImage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Splits 0xRRGGBB into an RGBQUAD with reserved 0, so 0x800000 gives red 0x80.
RGBQUAD Quad(DWORD rgb)
{
    RGBQUAD q;
    q.rgbRed = static_cast<BYTE>(rgb >> 16);
    q.rgbGreen = static_cast<BYTE>(rgb >> 8);
    q.rgbBlue = static_cast<BYTE>(rgb);
    q.rgbReserved = 0;
    return q;
}

// One channel of a hue family: full channels (FF, or FE for the pure hues)
// stay full in the tints and fall in steps of 0x23 in the shades; the zero
// channel rises towards white in the tints; a part channel (55 or AA) moves
// towards white or black in proportion to its distance from it.
BYTE TintChannel(BYTE hue, int k)
{
    // k runs from 0 to 5. A zero channel gives 0xD4 at k = 0 and 0x37 at k = 5. A 0x55 channel
    // gives 85 + 170*14*5/85 = 225 at k = 0 and 0x55 at k = 5.
    if (hue >= 0xFE)
        return 0xFF;
    if (hue == 0)
        return static_cast<BYTE>(0xD4 - 0x23 * k);
    return static_cast<BYTE>(hue + (255 - hue) * 14 * (5 - k) / 85);
}

BYTE ShadeChannel(BYTE hue, int k)
{
    static const BYTE kFull[] = {0, 0xDC, 0xB9, 0x96, 0x73, 0x50};
    // A full channel keeps its value at k = 0 (so FE stays FE) and then takes 0xDC down to 0x50. A
    // 0xAA channel at k = 5 gives 170 - 170*120/170 = 50. A zero channel stays zero.
    if (hue >= 0xFE)
        return k == 0 ? hue : kFull[k];
    return static_cast<BYTE>(hue - hue * 24 * k / 170);
}

std::array<RGBQUAD, 256> MakeStandard256()
{
    static const DWORD kFirst[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                   0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
    static const DWORD kHues[] = {0xFFAA00, 0xFF5500, 0xFE0000, 0xFF0055, 0xFF00AA, 0xFE00FE,
                                  0xAA00FF, 0x5500FF, 0x0000FE, 0x0055FF, 0x00AAFF, 0x00FEFE,
                                  0x00FFAA, 0x00FF55, 0x00FE00, 0x55FF00, 0xAAFF00, 0xFEFE00};
    static const DWORD kLast[] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                  0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // 10 first entries, 18 hues of 6 tints and 6 shades (216), 20 greys and 10 last entries fill
    // exactly 256.
    std::array<RGBQUAD, 256> table{};
    size_t n = 0;
    for (DWORD c : kFirst)
        table[n++] = Quad(c);
    for (DWORD hue : kHues) {
        const RGBQUAD h = Quad(hue);
        for (int k = 0; k < 6; ++k) {
            RGBQUAD& q = table[n++];
            q.rgbRed = TintChannel(h.rgbRed, k);
            q.rgbGreen = TintChannel(h.rgbGreen, k);
            q.rgbBlue = TintChannel(h.rgbBlue, k);
        }
        for (int k = 0; k < 6; ++k) {
            RGBQUAD& q = table[n++];
            q.rgbRed = ShadeChannel(h.rgbRed, k);
            q.rgbGreen = ShadeChannel(h.rgbGreen, k);
            q.rgbBlue = ShadeChannel(h.rgbBlue, k);
        }
    }
    // Greys run from 0xF2 down in steps of 0x0C, ending at 0x0E.
    for (DWORD i = 0; i < 20; ++i)
        table[n++] = Quad((0xF2 - 0x0C * i) * 0x010101);
    for (DWORD c : kLast)
        table[n++] = Quad(c);
    return table;
}

const RGBQUAD kStandard16[16] = {
    Quad(0x000000), Quad(0x800000), Quad(0x008000), Quad(0x808000), Quad(0x000080), Quad(0x800080),
    Quad(0x008080), Quad(0xC0C0C0), Quad(0x808080), Quad(0xFF0000), Quad(0x00FF00), Quad(0xFFFF00),
    Quad(0x0000FF), Quad(0xFF00FF), Quad(0x00FFFF), Quad(0xFFFFFF),
};

} // namespace

// The palette sits right after the biSize-byte header in the m_dib block. There is none when
// biClrUsed is 0.
RGBQUAD* CRasterImage::GetPalette() const
{
    if (!m_dib || m_head.biClrUsed == 0)
        return nullptr;
    return reinterpret_cast<RGBQUAD*>(static_cast<BYTE*>(m_dib) + m_head.biSize);
}

// An index past the palette returns black with alpha 0.
RGBQUAD CRasterImage::GetPaletteColor(BYTE index) const
{
    RGBQUAD* pal = GetPalette();
    if (pal && index < m_head.biClrUsed)
        return pal[index];
    return RGBQUAD{0, 0, 0, 0};
}

bool CRasterImage::GetPaletteColor(BYTE index, BYTE* red, BYTE* green, BYTE* blue) const
{
    RGBQUAD* pal = GetPalette();
    if (!pal || index >= m_head.biClrUsed)
        return false;
    *red = pal[index].rgbRed;
    *green = pal[index].rgbGreen;
    *blue = pal[index].rgbBlue;
    return true;
}

void CRasterImage::SetPaletteColor(BYTE index, RGBQUAD color)
{
    RGBQUAD* pal = GetPalette();
    if (!pal || index >= m_head.biClrUsed)
        return;
    pal[index] = color;
    // A cached nearest-colour answer could name the wrong entry once an entry changes, so the
    // cache is dropped.
    InvalidateNearestColor();
}

void CRasterImage::SetPaletteColor(BYTE index, BYTE red, BYTE green, BYTE blue, BYTE alpha)
{
    // RGBQUAD is laid out blue, green, red, reserved.
    SetPaletteColor(index, RGBQUAD{blue, green, red, alpha});
}

void CRasterImage::SetPaletteColor(BYTE index, COLORREF color)
{
    SetPaletteColor(index, RGBtoRGBQUAD(color));
}

void CRasterImage::SetPalette(DWORD n, const BYTE* red, const BYTE* green, const BYTE* blue)
{
    RGBQUAD* pal = GetPalette();
    if (!red || !pal)
        return;
    // A missing green uses red and a missing blue uses green, so red alone gives greys. Alpha
    // bytes are not touched.
    if (!green)
        green = red;
    if (!blue)
        blue = green;
    n = std::min(n, m_head.biClrUsed);
    for (DWORD i = 0; i < n; ++i) {
        pal[i].rgbRed = red[i];
        pal[i].rgbGreen = green[i];
        pal[i].rgbBlue = blue[i];
    }
    InvalidateNearestColor();
}

void CRasterImage::SetPalette(const rgb_color* colors, DWORD n)
{
    RGBQUAD* pal = GetPalette();
    if (!colors || !pal)
        return;
    n = std::min(n, m_head.biClrUsed);
    for (DWORD i = 0; i < n; ++i) {
        pal[i].rgbRed = colors[i].r;
        pal[i].rgbGreen = colors[i].g;
        pal[i].rgbBlue = colors[i].b;
    }
    InvalidateNearestColor();
}

void CRasterImage::SetPalette(const RGBQUAD* colors, DWORD n)
{
    RGBQUAD* pal = GetPalette();
    if (!colors || !pal)
        return;
    // The copy is capped at the palette's byte size and includes the reserved (alpha) bytes.
    memcpy(pal, colors, std::min<size_t>(static_cast<size_t>(n) * sizeof(RGBQUAD), GetPaletteSize()));
    InvalidateNearestColor();
}

void CRasterImage::SetGrayPalette()
{
    RGBQUAD* pal = GetPalette();
    if (!pal)
        return;
    // 255 divided by (entries - 1): 16 entries give a step of 17 and run from 0 to 255, 256
    // entries give a step of 1, and 2 entries give 0 and 255.
    const DWORD step = 255 / (m_head.biClrUsed - 1);
    for (DWORD i = 0; i < m_head.biClrUsed; ++i) {
        const BYTE grey = static_cast<BYTE>(step * i);
        pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = grey;
    }
    InvalidateNearestColor();
}

void CRasterImage::SetStdPalette()
{
    if (!m_dib)
        return;
    if (m_head.biBitCount == 8) {
        // Built once, on first use.
        static const std::array<RGBQUAD, 256> standard = MakeStandard256();
        SetPalette(standard.data(), 256);
    } else if (m_head.biBitCount == 4) {
        // Images of other depths are left unchanged.
        SetPalette(kStandard16, 16);
    }
}

void CRasterImage::BlendPalette(COLORREF color, long percent)
{
    RGBQUAD* pal = GetPalette();
    if (!pal)
        return;
    // percent is clamped to 0..100. Blending 25% of white into 0x80 gives (128*75 + 255*25) / 100
    // = 159.
    percent = std::max(0L, std::min(percent, 100L));
    const long keep = 100 - percent;
    for (DWORD i = 0; i < m_head.biClrUsed; ++i) {
        pal[i].rgbBlue = static_cast<BYTE>((pal[i].rgbBlue * keep + GetBValue(color) * percent) / 100);
        pal[i].rgbGreen = static_cast<BYTE>((pal[i].rgbGreen * keep + GetGValue(color) * percent) / 100);
        pal[i].rgbRed = static_cast<BYTE>((pal[i].rgbRed * keep + GetRValue(color) * percent) / 100);
    }
    InvalidateNearestColor();
}

bool CRasterImage::IsGrayScale() const
{
    RGBQUAD* pal = GetPalette();
    if (!pal)
        return false;
    for (DWORD i = 0; i < m_head.biClrUsed; ++i) {
        // True only for the identity ramp, where entry i is grey level i. The 16-level palette
        // from SetGrayPalette (steps of 17) does not pass.
        if (pal[i].rgbBlue != i || pal[i].rgbGreen != i || pal[i].rgbRed != i)
            return false;
    }
    return true;
}

bool CRasterImage::IsSamePalette(const CRasterImage& other, bool checkAlpha) const
{
    const RGBQUAD* a = GetPalette();
    const RGBQUAD* b = other.GetPalette();
    // The entry counts must match; alpha is compared only when checkAlpha is set.
    if (!a || !b || m_head.biClrUsed != other.m_head.biClrUsed)
        return false;
    for (DWORD i = 0; i < m_head.biClrUsed; ++i) {
        if (a[i].rgbBlue != b[i].rgbBlue || a[i].rgbGreen != b[i].rgbGreen || a[i].rgbRed != b[i].rgbRed)
            return false;
        if (checkAlpha && a[i].rgbReserved != b[i].rgbReserved)
            return false;
    }
    return true;
}

// The entries are swapped and every pixel is renumbered, so the picture looks unchanged.
void CRasterImage::SwapIndex(BYTE a, BYTE b)
{
    RGBQUAD* pal = GetPalette();
    if (!pal || a >= m_head.biClrUsed || b >= m_head.biClrUsed || a == b)
        return;
    std::swap(pal[a], pal[b]);
    InvalidateNearestColor();
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    for (long y = 0; y < height; ++y) {
        for (long x = 0; x < width; ++x) {
            const BYTE index = BlindGetPixelIndex(x, y);
            if (index == a)
                BlindSetPixelIndex(x, y, b);
            else if (index == b)
                BlindSetPixelIndex(x, y, a);
        }
    }
}

void CRasterImage::SetClrImportant(DWORD count)
{
    // A count above 256 becomes 0, which GetNearestIndex treats as all entries. Both the header
    // copy and the header inside the DIB are updated.
    if (count > 256)
        count = 0;
    switch (m_head.biBitCount) {
    case 1:
        count = std::min<DWORD>(count, 2);
        break;
    case 4:
        count = std::min<DWORD>(count, 16);
        break;
    case 8:
        break;
    default:
        return;
    }
    m_head.biClrImportant = count;
    if (m_dib)
        static_cast<BITMAPINFOHEADER*>(m_dib)->biClrImportant = count;
    // the nearest-colour search covers only the important colours: its cache is stale now
    InvalidateNearestColor();
}

BYTE CRasterImage::GetNearestIndex(RGBQUAD color)
{
    const RGBQUAD* pal = GetPalette();
    if (!pal)
        return 0;
    // The cache holds one colour, compared on all four bytes including reserved; asking for the
    // same colour again returns the stored index.
    if (m_info.nearestValid && memcmp(&m_info.nearestColor, &color, sizeof(color)) == 0)
        return m_info.nearestIndex;
    m_info.nearestColor = color;
    m_info.nearestValid = true;

    // a header read from a file may claim more important colours than the palette holds
    const DWORD important = std::min(m_head.biClrImportant, m_head.biClrUsed);
    const DWORD count = important ? important : m_head.biClrUsed;
    // 200000 is above the largest possible distance, 3*255*255 = 195075, so the first entry always
    // becomes the best. An exact match stops the search, and ties keep the lower index.
    long best = 200000;
    BYTE bestIndex = 0;
    for (DWORD i = 0; i < count; ++i) {
        const long db = pal[i].rgbBlue - color.rgbBlue;
        const long dg = pal[i].rgbGreen - color.rgbGreen;
        const long dr = pal[i].rgbRed - color.rgbRed;
        const long distance = db * db + dg * dg + dr * dr;
        if (distance == 0) {
            bestIndex = static_cast<BYTE>(i);
            break;
        }
        if (distance < best) {
            best = distance;
            bestIndex = static_cast<BYTE>(i);
        }
    }
    m_info.nearestIndex = bestIndex;
    return bestIndex;
}

RGBQUAD CRasterImage::RGBtoRGBQUAD(COLORREF color)
{
    // The COLORREF channels are reordered into the blue-first RGBQUAD, with reserved set to 0.
    return RGBQUAD{GetBValue(color), GetGValue(color), GetRValue(color), 0};
}

COLORREF CRasterImage::RGBQUADtoRGB(RGBQUAD color)
{
    return RGB(color.rgbRed, color.rgbGreen, color.rgbBlue);
}
