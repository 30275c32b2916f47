// Whole-image changes: depth conversion, grey, inversion, flips and
// rotations by right angles, resizing, cropping, borders and thumbnails.
// A member that builds a new picture makes it in a temporary image with this
// image's settings and hands it over at the end (Deliver).
#include "imaging/CRasterImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The settings of the source and a fresh picture of the given size and depth,
// with the source's palette.
bool MakeLike(CRasterImage& target, const CRasterImage& source, DWORD width, DWORD height, DWORD bpp)
{
    // The palette is copied only when both pictures are indexed; a new true-colour picture has
    // none to take.
    if (!target.Create(width, height, bpp, source.GetType()))
        return false;
    if (source.IsIndexed() && target.IsIndexed())
        target.SetPalette(source.GetPalette(), source.GetNumColors());
    return true;
}

// Keeps a diffused channel in byte range: -20 becomes 0 and 300 becomes 255.
BYTE ClampByte(long v)
{
    return static_cast<BYTE>(std::min(255L, std::max(0L, v)));
}

} // namespace

// With a dest the result goes there and this image is left as it was; without one, this image
// takes the result.
bool CRasterImage::Deliver(CRasterImage& result, CRasterImage* dest)
{
    return dest ? dest->Transfer(result) : Transfer(result);
}

bool CRasterImage::DecreaseBpp(DWORD bpp, bool errorDiffusion, const RGBQUAD* palette, DWORD colors)
{
    if (!m_dib || GetBpp() < bpp)
        return false;
    // Nothing needs doing when the depth already matches and either no colour count is asked for
    // or the count already in use is nonzero and below the one asked for.
    if (GetBpp() == bpp && (colors == 0 || (GetClrImportant() != 0 && GetClrImportant() < colors)))
        return true;
    CRasterImage tmp;
    tmp.CopyInfo(*this);
    if (!tmp.Create(GetWidth(), GetHeight(), bpp, GetType()))
        return false;
    if (colors)
        tmp.SetClrImportant(colors);
    tmp.SelectionCopy(*this);
    tmp.AlphaCopy(*this);
    // Only 1, 4 and 8 bits can be targets; any other depth fails before a pixel is touched.
    switch (tmp.GetBpp()) {
    case 1:
        if (palette)
            tmp.SetPalette(palette, 2);
        else {
            tmp.SetPaletteColor(0, 0, 0, 0);
            tmp.SetPaletteColor(1, 255, 255, 255);
        }
        break;
    case 4:
    case 8:
        if (palette)
            tmp.SetPalette(palette, tmp.GetNumColors());
        else
            tmp.SetStdPalette();
        break;
    default:
        return false;
    }
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    for (long y = 0; y < height; ++y) {
        // Once cancelled, the loop ends early and the partly filled picture is still handed over.
        if (m_info.escape)
            break;
        RowProgress(y, height);
        for (long x = 0; x < width; ++x) {
            const RGBQUAD c = BlindGetPixelColor(x, y);
            tmp.BlindSetPixelIndex(x, y, tmp.GetNearestIndex(c));
            if (!errorDiffusion)
                continue;
            // 7/16 right, 2/16 below left, 4/16 below, 1/16 below right
            const RGBQUAD ce = tmp.BlindGetPixelColor(x, y);
            // The error is the source colour minus the colour the chosen index stands for, per
            // channel.
            const long er = c.rgbRed - ce.rgbRed;
            const long eg = c.rgbGreen - ce.rgbGreen;
            const long eb = c.rgbBlue - ce.rgbBlue;
            const struct {
                long dx, dy, weight;
            } spread[] = {{1, 0, 7}, {-1, 1, 2}, {0, 1, 4}, {1, 1, 1}};
            for (const auto& s : spread) {
                const long nx = x + s.dx;
                const long ny = y + s.dy;
                if (!IsInside(nx, ny))
                    continue;
                RGBQUAD n = BlindGetPixelColor(nx, ny);
                n.rgbRed = ClampByte(n.rgbRed + er * s.weight / 16);
                n.rgbGreen = ClampByte(n.rgbGreen + eg * s.weight / 16);
                n.rgbBlue = ClampByte(n.rgbBlue + eb * s.weight / 16);
                // The adjusted neighbours are written back into this picture, so later iterations
                // read the corrected colour when they reach those pixels.
                SetPixelBytes(nx, ny, n, false);
            }
        }
    }
    // A 1-bit source gets its result's two entries set to black and white.
    if (GetBpp() == 1) {
        tmp.SetPaletteColor(0, 0, 0, 0);
        tmp.SetPaletteColor(1, 255, 255, 255);
    }
    return Transfer(tmp);
}

bool CRasterImage::IncreaseBpp(DWORD bpp)
{
    // Only 4, 8 and 24 bits are accepted, and the depth may only stay the same or grow.
    if (bpp != 4 && bpp != 8 && bpp != 24)
        return false;
    if (!m_dib || GetBpp() > bpp)
        return false;
    if (GetBpp() == bpp)
        return true;
    CRasterImage tmp;
    tmp.CopyInfo(*this);
    if (!tmp.Create(GetWidth(), GetHeight(), bpp, GetType()))
        return false;
    tmp.SelectionCopy(*this);
    tmp.AlphaCopy(*this);
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    // A deeper indexed picture keeps the palette and copies each index as it is.
    if (bpp < 24) {
        tmp.SetPalette(GetPalette(), GetNumColors());
        for (long y = 0; y < height; ++y) {
            RowProgress(y, height);
            for (long x = 0; x < width; ++x)
                tmp.BlindSetPixelIndex(x, y, BlindGetPixelIndex(x, y));
        }
        return Transfer(tmp);
    }
    // At 24 bits there is no palette, so the transparent index turns into the colour it stands
    // for.
    if (m_info.transIndex >= 0)
        tmp.SetTransColor(GetPaletteColor(static_cast<BYTE>(m_info.transIndex)));
    // An alpha plane is created when the palette carries alpha and this image has none.
    if (AlphaPaletteIsValid() && !m_alpha)
        tmp.AlphaCreate();
    for (long y = 0; y < height; ++y) {
        if (m_info.escape)
            break;
        RowProgress(y, height);
        for (long x = 0; x < width; ++x)
            tmp.SetPixelBytes(x, y, GetPixelColor(x, y, true), true);
    }
    return Transfer(tmp);
}

bool CRasterImage::GrayScale()
{
    if (!m_dib)
        return false;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    if (IsIndexed()) {
        RGBQUAD* palette = GetPalette();
        for (DWORD i = 0; i < GetNumColors(); ++i)
            palette[i].rgbBlue = GrayLevel(palette[i]);
        InvalidateNearestColor();
        // The transparent index is moved to its entry's grey level, where the grey palette will
        // put that shade.
        if (m_info.transIndex >= 0 && static_cast<DWORD>(m_info.transIndex) < GetNumColors())
            m_info.transIndex = palette[m_info.transIndex].rgbBlue;
        if (GetBpp() == 8) {
            BYTE* bits = GetBits(0);
            // Each index byte becomes its entry's grey level before the grey palette is set;
            // padding bytes at row ends are run through too.
            for (DWORD i = 0; i < m_head.biSizeImage; ++i)
                bits[i] = palette[bits[i]].rgbBlue;
            SetGrayPalette();
            return true;
        }
    }
    // Pictures of other depths are rebuilt at 8 bits with a grey palette.
    CRasterImage tmp;
    tmp.CopyInfo(*this);
    if (!tmp.Create(GetWidth(), GetHeight(), 8, GetType()))
        return false;
    tmp.SetGrayPalette();
    tmp.SelectionCopy(*this);
    tmp.AlphaCopy(*this);
    for (long y = 0; y < height; ++y) {
        BYTE* dst = tmp.GetBits(static_cast<DWORD>(y));
        for (long x = 0; x < width; ++x) {
            // The indexed palette already holds grey levels in blue, so that byte is used as the
            // new index.
            if (IsIndexed())
                dst[x] = GetPaletteColor(BlindGetPixelIndex(x, y)).rgbBlue;
            else
                dst[x] = GrayLevel(BlindGetPixelColor(x, y));
        }
    }
    return Transfer(tmp);
}

bool CRasterImage::Negative()
{
    if (!m_dib)
        return false;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    // True-colour pixels are inverted byte by byte, either only inside the selection or across the
    // whole buffer, padding included.
    if (!IsIndexed()) {
        if (m_selection) {
            const RECT& box = m_info.selectionBox;
            for (long y = box.bottom; y < box.top; ++y)
                for (long x = box.left; x < box.right; ++x)
                    if (SelectionIsInside(x, y)) {
                        BYTE* p = BlindGetPixelPointer(x, y);
                        p[0] = static_cast<BYTE>(~p[0]);
                        p[1] = static_cast<BYTE>(~p[1]);
                        p[2] = static_cast<BYTE>(~p[2]);
                    }
        } else {
            BYTE* bits = GetBits(0);
            for (DWORD i = 0; i < m_head.biSizeImage; ++i)
                bits[i] = static_cast<BYTE>(~bits[i]);
        }
        // The transparent colour is inverted too, so the same pixels stay transparent.
        m_info.transColor.rgbBlue = static_cast<BYTE>(~m_info.transColor.rgbBlue);
        m_info.transColor.rgbGreen = static_cast<BYTE>(~m_info.transColor.rgbGreen);
        m_info.transColor.rgbRed = static_cast<BYTE>(~m_info.transColor.rgbRed);
        return true;
    }
    // For a palette that is not grey, the entries are inverted instead of the pixels, and the
    // selection plays no part.
    if (!IsGrayScale()) {
        RGBQUAD* palette = GetPalette();
        for (DWORD i = 0; i < GetNumColors(); ++i) {
            palette[i].rgbBlue = static_cast<BYTE>(~palette[i].rgbBlue);
            palette[i].rgbGreen = static_cast<BYTE>(~palette[i].rgbGreen);
            palette[i].rgbRed = static_cast<BYTE>(~palette[i].rgbRed);
        }
        InvalidateNearestColor();
        return true;
    }
    // In a grey picture index i becomes 255 - i, so 10 becomes 245, only inside the selection when
    // there is one.
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            if (!m_selection || SelectionIsInside(x, y))
                BlindSetPixelIndex(x, y, static_cast<BYTE>(255 - BlindGetPixelIndex(x, y)));
    return true;
}

bool CRasterImage::Flip()
{
    if (!m_dib)
        return false;
    CRasterImage tmp(*this, false, false, true);
    if (!tmp.IsValid())
        return false;
    const DWORD height = GetHeight();
    // Stored row y goes to row height - 1 - y; effWidth bytes are copied per row.
    for (DWORD y = 0; y < height; ++y)
        memcpy(tmp.GetBits(height - 1 - y), GetBits(y), m_info.effWidth);
    tmp.AlphaFlip();
    return Transfer(tmp);
}

bool CRasterImage::Mirror()
{
    if (!m_dib)
        return false;
    CRasterImage tmp(*this, false, false, true);
    if (!tmp.IsValid())
        return false;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    for (long y = 0; y < height; ++y) {
        const BYTE* src = GetBits(static_cast<DWORD>(y));
        BYTE* dst = tmp.GetBits(static_cast<DWORD>(y));
        for (long x = 0; x < width; ++x) {
            const long mx = width - 1 - x;
            // Twenty-four and 8-bit rows are copied directly by bytes; other depths go pixel by
            // pixel through their indices.
            if (GetBpp() == 24)
                memcpy(dst + 3 * mx, src + 3 * x, 3);
            else if (GetBpp() == 8)
                dst[mx] = src[x];
            else
                tmp.BlindSetPixelIndex(mx, y, BlindGetPixelIndex(x, y));
        }
    }
    tmp.AlphaMirror();
    return Transfer(tmp);
}

// Moves every pixel (index or colour, and alpha) to where map sends it, in
// 64 x 64 blocks so that both pictures are walked cache-friendly.
template <class Map>
bool CRasterImage::MovePixels(DWORD newWidth, DWORD newHeight, CRasterImage* dest, Map map)
{
    if (!m_dib)
        return false;
    CRasterImage tmp;
    tmp.CopyInfo(*this);
    if (!MakeLike(tmp, *this, newWidth, newHeight, GetBpp()))
        return false;
    if (m_alpha)
        tmp.AlphaCreate();
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    // The source is walked in 64 x 64 blocks, rows within each block, and map gives each pixel's
    // destination.
    const long block = 64;
    for (long by = 0; by < height; by += block) {
        RowProgress(by, height);
        for (long bx = 0; bx < width; bx += block) {
            for (long y = by; y < std::min(by + block, height); ++y) {
                for (long x = bx; x < std::min(bx + block, width); ++x) {
                    long dx, dy;
                    map(x, y, dx, dy);
                    if (IsIndexed())
                        tmp.BlindSetPixelIndex(dx, dy, BlindGetPixelIndex(x, y));
                    else
                        memcpy(tmp.BlindGetPixelPointer(dx, dy), BlindGetPixelPointer(x, y), 3);
                    // Alpha is copied only when both this image and the new one have a plane.
                    if (m_alpha && tmp.m_alpha)
                        tmp.m_alpha[tmp.PlaneOffset(dx, dy)] = BlindAlphaGet(x, y);
                }
            }
        }
    }
    return Deliver(tmp, dest);
}

// Width and height swap; (x, y) goes to (h - 1 - y, x), so with h = 2 pixel (0, 0) lands at (1,
// 0).
bool CRasterImage::RotateLeft(CRasterImage* dest)
{
    const long h = static_cast<long>(GetHeight());
    return MovePixels(GetHeight(), GetWidth(), dest, [h](long x, long y, long& dx, long& dy) {
        dx = h - 1 - y;
        dy = x;
    });
}

// Width and height swap; (x, y) goes to (y, w - 1 - x), so with w = 3 pixel (0, 0) lands at (0,
// 2).
bool CRasterImage::RotateRight(CRasterImage* dest)
{
    const long w = static_cast<long>(GetWidth());
    return MovePixels(GetHeight(), GetWidth(), dest, [w](long x, long y, long& dx, long& dy) {
        dx = y;
        dy = w - 1 - x;
    });
}

// Both coordinates are reflected, so the size is unchanged.
bool CRasterImage::Rotate180(CRasterImage* dest)
{
    const long w = static_cast<long>(GetWidth());
    const long h = static_cast<long>(GetHeight());
    return MovePixels(GetWidth(), GetHeight(), dest, [w, h](long x, long y, long& dx, long& dy) {
        dx = w - 1 - x;
        dy = h - 1 - y;
    });
}

bool CRasterImage::Crop(long left, long top, long right, long bottom, CRasterImage* dest)
{
    if (!m_dib)
        return false;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    // Edges are clamped into the picture, then swapped if reversed: with width 100, left -5
    // becomes 0 and right 150 becomes 100. An empty area fails.
    left = std::min(width, std::max(0L, left));
    right = std::min(width, std::max(0L, right));
    top = std::min(height, std::max(0L, top));
    bottom = std::min(height, std::max(0L, bottom));
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (left == right || top == bottom)
        return false;
    CRasterImage tmp;
    tmp.CopyInfo(*this);
    if (!MakeLike(tmp, *this, right - left, bottom - top, GetBpp()))
        return false;
    if (m_alpha)
        tmp.AlphaCreate();
    // top and bottom count from the top of the picture; rows are stored from the bottom
    const long newHeight = bottom - top;
    for (long y = 0; y < newHeight; ++y) {
        // With height 100, top 10 and bottom 30, sy runs from 70 to 89, the stored rows of picture
        // rows 29 down to 10 counted from the top.
        const long sy = height - bottom + y;
        for (long x = 0; x < right - left; ++x) {
            if (IsIndexed())
                tmp.BlindSetPixelIndex(x, y, BlindGetPixelIndex(left + x, sy));
            else
                memcpy(tmp.BlindGetPixelPointer(x, y), BlindGetPixelPointer(left + x, sy), 3);
            if (m_alpha && tmp.m_alpha)
                tmp.m_alpha[tmp.PlaneOffset(x, y)] = BlindAlphaGet(left + x, sy);
        }
    }
    return Deliver(tmp, dest);
}

bool CRasterImage::Crop(const RECT& rect, CRasterImage* dest)
{
    return Crop(rect.left, rect.top, rect.right, rect.bottom, dest);
}

bool CRasterImage::Expand(long left, long top, long right, long bottom, RGBQUAD canvas, CRasterImage* dest)
{
    // Negative margins fail, and the sizes are summed as long long so a sum past LONG_MAX fails
    // rather than wrapping.
    if (!m_dib || left < 0 || top < 0 || right < 0 || bottom < 0)
        return false;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    const long long newWidth = static_cast<long long>(width) + left + right;
    const long long newHeight = static_cast<long long>(height) + top + bottom;
    if (newWidth > LONG_MAX || newHeight > LONG_MAX)
        return false;
    CRasterImage tmp;
    tmp.CopyInfo(*this);
    if (!MakeLike(tmp, *this, static_cast<DWORD>(newWidth), static_cast<DWORD>(newHeight), GetBpp()))
        return false;
    tmp.m_info.transIndex = m_info.transIndex;
    tmp.m_info.transColor = m_info.transColor;
    // Every pixel is first set to the canvas colour, and the old picture is then copied over it.
    for (long y = 0; y < newHeight; ++y)
        for (long x = 0; x < newWidth; ++x)
            tmp.SetPixelBytes(x, y, canvas, false);
    for (long y = 0; y < height; ++y) {
        for (long x = 0; x < width; ++x) {
            if (IsIndexed())
                tmp.BlindSetPixelIndex(left + x, bottom + y, BlindGetPixelIndex(x, y));
            else
                memcpy(tmp.BlindGetPixelPointer(left + x, bottom + y), BlindGetPixelPointer(x, y), 3);
        }
    }
    return Deliver(tmp, dest);
}

bool CRasterImage::Expand(long newx, long newy, RGBQUAD canvas, CRasterImage* dest)
{
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    if (newx < width || newy < height)
        return false;
    // The margins are centred, any odd pixel going to the right or top: width 100 into 105 gives 2
    // on the left and 3 on the right.
    const long left = (newx - width) / 2;
    const long top = (newy - height) / 2;
    return Expand(left, top, newx - width - left, newy - height - top, canvas, dest);
}

bool CRasterImage::Thumbnail(long newx, long newy, RGBQUAD canvas, CRasterImage* dest)
{
    if (!m_dib || newx < 1 || newy < 1)
        return false;
    CRasterImage tmp(*this);
    if (!tmp.IsValid())
        return false;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    // Only pictures larger than the box are scaled; smaller ones are just padded. The side that
    // reaches the box first sets the scale: 200 x 100 into 50 x 50 gives 0.25, so 50 x 25, padded
    // to 50 x 50.
    if (width > newx || height > newy) {
        const float scale = (static_cast<float>(newx) / newy) * height > width
                                ? static_cast<float>(newy) / height
                                : static_cast<float>(newx) / width;
        // Each side is at least 1, so a thin picture never scales to zero.
        const long w = std::max(1L, static_cast<long>(scale * width));
        const long h = std::max(1L, static_cast<long>(scale * height));
        if (!tmp.Resample(w, h, 0))
            return false;
    }
    if (!tmp.Expand(newx, newy, canvas))
        return false;
    return Deliver(tmp, dest);
}
