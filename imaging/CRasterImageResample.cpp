// Resizing by nearest pixel, bicubic B-spline or bilinear sampling, with an
// area average when a 24-bit picture shrinks both ways.
#include "imaging/CRasterImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// hi is the last valid index on that axis, so reads past either edge repeat the edge pixel.
long Clamp(long v, long hi)
{
    return std::min(hi, std::max(0L, v));
}

} // namespace

bool CRasterImage::Resample(long newx, long newy, int mode, CRasterImage* dest)
{
    // A zero or negative size, or no bitmap, fails; the same size only copies into dest (when
    // given) and succeeds.
    if (newx <= 0 || newy <= 0 || !m_dib)
        return false;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    if (newx == width && newy == height) {
        if (dest)
            dest->Copy(*this);
        return true;
    }
    // Each output pixel maps back to a source point: shrinking 200 to 50 gives xScale 4, so output
    // column 10 samples source x 40.
    const float xScale = static_cast<float>(width) / newx;
    const float yScale = static_cast<float>(height) / newy;
    CRasterImage tmp;
    tmp.CopyInfo(*this);
    if (!tmp.Create(static_cast<DWORD>(newx), static_cast<DWORD>(newy), GetBpp(), GetType()))
        return false;
    // tmp keeps this picture's depth, type and palette, so indexed output is matched back to that
    // palette by SetPixelBytes.
    if (IsIndexed())
        tmp.SetPalette(GetPalette(), GetNumColors());
    // Mode 1 is nearest pixel and mode 2 bicubic. Other modes sample bilinearly, except that a
    // 24-bit picture shrinking on both axes uses the area average, which reads raw three-byte
    // pixels.
    const bool areaAverage = mode != 1 && mode != 2 && GetBpp() == 24 && xScale > 1 && yScale > 1;
    for (long y = 0; y < newy; ++y) {
        // escape stops the loop between rows, and the partly filled tmp still goes on to alpha and
        // Deliver.
        if (m_info.escape)
            break;
        RowProgress(y, newy);
        for (long x = 0; x < newx; ++x) {
            RGBQUAD c;
            if (mode == 1) {
                c = BlindGetPixelColor(static_cast<long>(x * xScale), static_cast<long>(y * yScale));
            } else if (mode == 2) {
                // The 0.5 offset treats integer coordinates as pixel centres for the kernel.
                c = BicubicColor(x * xScale - 0.5f, y * yScale - 0.5f);
            } else if (areaAverage) {
                c = AreaAverageColor(x * xScale, y * yScale, xScale, yScale);
            } else {
                c = BilinearSample(x * xScale, y * yScale);
            }
            tmp.SetPixelBytes(x, y, c, false);
        }
    }
    // The alpha plane is always resized by nearest pixel, whatever the mode.
    if (m_alpha) {
        tmp.AlphaCreate();
        if (tmp.m_alpha)
            for (long y = 0; y < newy; ++y)
                for (long x = 0; x < newx; ++x)
                    tmp.m_alpha[tmp.PlaneOffset(x, y)] =
                        BlindAlphaGet(static_cast<long>(x * xScale), static_cast<long>(y * yScale));
    }
    return Deliver(tmp, dest);
}

// The 4 x 4 neighbours around (fx, fy), weighted by the B-spline kernel.
RGBQUAD CRasterImage::BicubicColor(float fx, float fy) const
{
    // floor, unlike truncation, puts -0.5 in cell -1 with fraction 0.5. The 16 neighbours at
    // offsets -1..2 are clamped to the picture, and each channel sum is clamped to 0..255 before
    // it is truncated.
    const long ix = static_cast<long>(std::floor(fx));
    const long iy = static_cast<long>(std::floor(fy));
    const float b = fx - ix;
    const float a = fy - iy;
    const long maxX = static_cast<long>(GetWidth()) - 1;
    const long maxY = static_cast<long>(GetHeight()) - 1;
    float r = 0, g = 0, bl = 0;
    for (long m = -1; m <= 2; ++m) {
        const float wy = KernelBSpline(m - a);
        for (long n = -1; n <= 2; ++n) {
            const float w = wy * KernelBSpline(b - n);
            const RGBQUAD c = BlindGetPixelColor(Clamp(ix + n, maxX), Clamp(iy + m, maxY));
            r += c.rgbRed * w;
            g += c.rgbGreen * w;
            bl += c.rgbBlue * w;
        }
    }
    auto toByte = [](float v) { return static_cast<BYTE>(std::min(255.0f, std::max(0.0f, v))); };
    // The fourth byte is 0; Resample writes these colours without alpha.
    return RGBQUAD{toByte(bl), toByte(g), toByte(r), 0};
}

// The four pixels at (trunc(fx), trunc(fy)) and the next column and row,
// blended along y first, then along x.
RGBQUAD CRasterImage::BilinearSample(float fx, float fy) const
{
    const long maxX = static_cast<long>(GetWidth()) - 1;
    const long maxY = static_cast<long>(GetHeight()) - 1;
    // Truncation is used here, so fx must be non-negative, which Resample's x * xScale is. At the
    // last column x1 equals x0. Example: fx = 2.25 puts weight 0.25 on column 3 and 0.75 on column
    // 2.
    const long x0 = Clamp(static_cast<long>(fx), maxX);
    const long y0 = Clamp(static_cast<long>(fy), maxY);
    const long x1 = std::min(x0 + 1, maxX);
    const long y1 = std::min(y0 + 1, maxY);
    const float dx = fx - static_cast<long>(fx);
    const float dy = fy - static_cast<long>(fy);
    const RGBQUAD c00 = BlindGetPixelColor(x0, y0), c01 = BlindGetPixelColor(x0, y1);
    const RGBQUAD c10 = BlindGetPixelColor(x1, y0), c11 = BlindGetPixelColor(x1, y1);
    auto mix = [dx, dy](BYTE v00, BYTE v01, BYTE v10, BYTE v11) {
        const float left = v00 + (v01 - v00) * dy;
        const float right = v10 + (v11 - v10) * dy;
        // The cast truncates, so 127.9 becomes 127.
        return static_cast<BYTE>(left + (right - left) * dx);
    };
    return RGBQUAD{mix(c00.rgbBlue, c01.rgbBlue, c10.rgbBlue, c11.rgbBlue),
                   mix(c00.rgbGreen, c01.rgbGreen, c10.rgbGreen, c11.rgbGreen),
                   mix(c00.rgbRed, c01.rgbRed, c10.rgbRed, c11.rgbRed), 0};
}

// The average over the source area [x0, x0 + w) x [y0, y0 + h), each pixel
// weighted by the part of it the area covers, in thousandths.
RGBQUAD CRasterImage::AreaAverageColor(float x0, float y0, float w, float h) const
{
    const long maxX = static_cast<long>(GetWidth());
    const long maxY = static_cast<long>(GetHeight());
    // The sums are long long because a single weight reaches 1000 * 1000 before it is multiplied
    // by a byte.
    long long sum[3] = {}, total = 0;
    // Rows and columns run from the truncated start to the ceiling of the end, clipped to the
    // picture. Example: x0 = 2.5 and w = 2 cover columns 2, 3 and 4 with coverage 0.5, 1 and 0.5,
    // which is 500, 1000 and 500 before the row factor.
    for (long y = static_cast<long>(y0); y < std::min(maxY, static_cast<long>(std::ceil(y0 + h))); ++y) {
        const float cy = std::min<float>(y + 1, y0 + h) - std::max<float>(y, y0);
        for (long x = static_cast<long>(x0); x < std::min(maxX, static_cast<long>(std::ceil(x0 + w))); ++x) {
            const float cx = std::min<float>(x + 1, x0 + w) - std::max<float>(x, x0);
            const long long weight =
                static_cast<long long>(cx * 1000 + 0.5f) * static_cast<long long>(cy * 1000 + 0.5f);
            // A cell the area only touches, such as when it ends exactly on a pixel boundary, has
            // weight 0 and is skipped.
            if (weight <= 0)
                continue;
            const BYTE* p = BlindGetPixelPointer(x, y);
            for (int k = 0; k < 3; ++k)
                sum[k] += p[k] * weight;
            total += weight;
        }
    }
    // total is 0 only when no picture pixel falls in the area; the nearest in-range pixel is used
    // then.
    if (total == 0)
        return BlindGetPixelColor(std::min(static_cast<long>(x0), maxX - 1),
                                  std::min(static_cast<long>(y0), maxY - 1));
    return RGBQUAD{static_cast<BYTE>(sum[0] / total), static_cast<BYTE>(sum[1] / total),
                   static_cast<BYTE>(sum[2] / total), 0};
}
