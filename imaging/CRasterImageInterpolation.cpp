// Sampling at fractional positions and outside the picture: overflow rules,
// nearest, bilinear and kernel interpolation, area averages, and the kernels.
#include "imaging/CFloatRect.h"
#include "imaging/CRasterImage.h"

#include <algorithm>
#include <cmath>

namespace {

// Pi and twice pi in float precision, used by the trigonometric kernels.
const float kPi = 3.1415927f;
const float k2Pi = 6.2831855f;

// Fallback colour when no replacement is passed; its alpha byte is 0.
const RGBQUAD kWhite = {255, 255, 255, 0};

// Wraps into [0, size) by shifting a negative remainder up: c = -1 with size 10 gives 9. The size
// must be positive, which OverflowCoordinates checks before calling.
long WrapCoordinate(long c, long size)
{
    const long r = c % size;
    return r < 0 ? r + size : r;
}

// Reflects without repeating the edge pixel on the low side: with size 10, c = -1 gives 1, c = 10
// gives 9 and c = 12 gives 7. The negation goes through long long so that the most negative long
// does not overflow.
long MirrorCoordinate(long c, long size)
{
    if (c < 0)
        return static_cast<long>((-static_cast<long long>(c)) % size);
    if (c >= size)
        return size - (c % size) - 1;
    return c;
}

// Float form of the wrap: -0.5 with size 10 gives 9.5.
float WrapCoordinate(float c, float size)
{
    const float r = std::fmod(c, size);
    return r < 0 ? r + size : r;
}

// Float form of the mirror: with size 10, -0.5 gives 0.5 and 10.25 gives 10 - 1.25 = 8.75.
float MirrorCoordinate(float c, float size)
{
    if (c < 0)
        return std::fmod(-c, size);
    if (c >= size)
        return size - (std::fmod(c, size) + 1);
    return c;
}

// Truncation toward zero, one lower for negative values (a negative whole
// number goes one lower too).
long SampleBase(float c)
{
    const long i = static_cast<long>(c);
    // Examples: 2.7 gives 2, -0.3 gives -1 and -1.0 gives -2.
    return c < 0 ? i - 1 : i;
}

BYTE ClampChannel(float value)
{
    // Clamps to [0, 255] before the cast, which then truncates: -3.2 gives 0, 12.9 gives 12 and
    // 300 gives 255.
    return static_cast<BYTE>(std::max(0.0f, std::min(value, 255.0f)));
}

float Cube(float t)
{
    return t * t * t;
}

// Zero for non-positive t; the B-spline builds its truncated powers from it.
float Positive(float t)
{
    return t > 0 ? t : 0;
}

// Horner's rule over coefficients given from the highest power down.
template <size_t N> double Polynomial(const double (&coefficients)[N], double v)
{
    double sum = 0;
    // Example: coefficients {2, 3, 4} at v = 10 give (2 × 10 + 3) × 10 + 4 = 234.
    for (double c : coefficients)
        sum = sum * v + c;
    return sum;
}

// Maps a method to its kernel with the fixed parameters used here: a = -0.5 for the generalised
// cubic and radius 6 for Lanczos. Any value not listed, IM_CATROM included, falls to KernelCatrom.
float Kernel(CRasterImage::InterpolationMethod method, float t)
{
    switch (method) {
    case CRasterImage::IM_BSPLINE:
        return CRasterImage::KernelBSpline(t);
    case CRasterImage::IM_CUBIC:
        return CRasterImage::KernelCubic(t);
    case CRasterImage::IM_GENERALIZED_CUBIC:
        return CRasterImage::KernelGeneralizedCubic(t, -0.5f);
    case CRasterImage::IM_LANCZOS:
        return CRasterImage::KernelLanczosSinc(t, 6);
    case CRasterImage::IM_BOX:
        return CRasterImage::KernelBox(t);
    case CRasterImage::IM_HERMITE:
        return CRasterImage::KernelHermite(t);
    case CRasterImage::IM_HAMMING:
        return CRasterImage::KernelHamming(t);
    case CRasterImage::IM_SINC:
        return CRasterImage::KernelSinc(t);
    case CRasterImage::IM_BLACKMAN:
        return CRasterImage::KernelBlackman(t);
    case CRasterImage::IM_BESSEL:
        return CRasterImage::KernelBessel(t);
    case CRasterImage::IM_GAUSSIAN:
        return CRasterImage::KernelGaussian(t);
    case CRasterImage::IM_QUADRATIC:
        return CRasterImage::KernelQuadratic(t);
    case CRasterImage::IM_MITCHELL:
        return CRasterImage::KernelMitchell(t);
    default:
        return CRasterImage::KernelCatrom(t);
    }
}

bool IsKernelMethod(CRasterImage::InterpolationMethod method)
{
    // Membership depends on enum order: every value from IM_BSPLINE through IM_CATROM inclusive
    // counts as a kernel method.
    return method >= CRasterImage::IM_BSPLINE && method <= CRasterImage::IM_CATROM;
}

bool MovesInside(CRasterImage::OverflowMethod method)
{
    // Only these three move an outside point onto a pixel; every other overflow method gets a
    // fixed colour from OutsideColor.
    return method == CRasterImage::OM_WRAP || method == CRasterImage::OM_REPEAT ||
           method == CRasterImage::OM_MIRROR;
}

} // namespace

void CRasterImage::OverflowCoordinates(long& x, long& y, OverflowMethod method) const
{
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    // Points already inside come back unchanged, and an empty image is left alone, which also
    // keeps the modulo from dividing by zero.
    if (IsInside(x, y) || width <= 0 || height <= 0)
        return;
    // Repeat clamps to the nearest edge: with width 10, x = 12 becomes 9 and x = -3 becomes 0.
    // Other methods leave the point outside, so callers test MovesInside first.
    switch (method) {
    case OM_WRAP:
        x = WrapCoordinate(x, width);
        y = WrapCoordinate(y, height);
        break;
    case OM_REPEAT:
        x = std::max(0L, std::min(x, width - 1));
        y = std::max(0L, std::min(y, height - 1));
        break;
    case OM_MIRROR:
        x = MirrorCoordinate(x, width);
        y = MirrorCoordinate(y, height);
        break;
    default:
        break;
    }
}

void CRasterImage::OverflowCoordinates(float& x, float& y, OverflowMethod method) const
{
    const float width = static_cast<float>(GetWidth());
    const float height = static_cast<float>(GetHeight());
    // The same inside test as IsInside but on floats, so 9.5 counts as inside a width of 10.
    if ((x >= 0 && y >= 0 && x < width && y < height) || width <= 0 || height <= 0)
        return;
    switch (method) {
    case OM_WRAP:
        x = WrapCoordinate(x, width);
        y = WrapCoordinate(y, height);
        break;
    case OM_REPEAT:
        // Clamping to width - 1 means 10.7 with width 10 becomes 9, the last pixel's position, not
        // a fraction past it.
        x = std::max(0.0f, std::min(x, width - 1));
        y = std::max(0.0f, std::min(y, height - 1));
        break;
    case OM_MIRROR:
        x = MirrorCoordinate(x, width);
        y = MirrorCoordinate(y, height);
        break;
    default:
        break;
    }
}

RGBQUAD CRasterImage::OutsideColor(OverflowMethod method, const RGBQUAD* replacement) const
{
    // Starts from the replacement or white; OM_TRANSCOLOR and OM_TRANSPARENT may override it, and
    // every other method returns it as is.
    RGBQUAD color = replacement ? *replacement : kWhite;
    if (method == OM_TRANSCOLOR) {
        if (m_info.transIndex != -1)
            color = GetTransColor();
    } else if (method == OM_TRANSPARENT) {
        // With an alpha plane the replacement colour is kept but made fully transparent; without
        // one, the transparent palette entry is used if one is set.
        if (m_alpha)
            color.rgbReserved = 0;
        else if (m_info.transIndex >= 0)
            color = GetTransColor();
    }
    return color;
}

RGBQUAD CRasterImage::GetPixelColorWithOverflow(long x, long y, OverflowMethod method,
                                                const RGBQUAD* replacement) const
{
    if (!m_dib)
        return replacement ? *replacement : kWhite;
    // Remapping methods pull the point inside; the rest return the outside colour without reading
    // any pixel.
    if (!IsInside(x, y)) {
        if (!MovesInside(method))
            return OutsideColor(method, replacement);
        // Wrap, repeat and mirror each return a coordinate inside a non-empty image, so the read
        // below lands on a real pixel.
        OverflowCoordinates(x, y, method);
    }
    return BlindGetPixelColor(x, y);
}

RGBQUAD CRasterImage::GetPixelColorInterpolated(float x, float y, InterpolationMethod method,
                                                OverflowMethod overflow, const RGBQUAD* replacement) const
{
    if (!m_dib)
        return replacement ? *replacement : kWhite;
    // Rounds by adding 0.5 and truncating toward zero: 3.6 reads pixel 4, and -0.7 reads pixel 0
    // because -0.2 truncates to 0.
    if (method == IM_NEAREST)
        return GetPixelColorWithOverflow(static_cast<long>(x + 0.5f), static_cast<long>(y + 0.5f), overflow,
                                         replacement);
    // Kernel methods go to KernelColor; any other method that is not nearest is blended from four
    // pixels.
    if (IsKernelMethod(method))
        return KernelColor(x, y, method, overflow, replacement);
    return BilinearColor(x, y, overflow, replacement);
}

RGBQUAD CRasterImage::BilinearColor(float x, float y, OverflowMethod overflow,
                                    const RGBQUAD* replacement) const
{
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    long xi = SampleBase(x), yi = SampleBase(y);
    // Only when the whole 2×2 block misses the image is the point remapped or given the outside
    // colour; xi = -1 still has pixel 0 as its right neighbour, so a partly covered block is
    // blended pixel by pixel below.
    if (xi < -1 || xi >= width || yi < -1 || yi >= height) {
        if (!MovesInside(overflow))
            return OutsideColor(overflow, replacement);
        OverflowCoordinates(x, y, overflow);
        xi = SampleBase(x);
        yi = SampleBase(y);
    }
    // tx and ty lie in [0, 1): x = -0.25 gives xi = -1 and tx = 0.75.
    const float tx = x - xi, ty = y - yi;

    RGBQUAD result;
    // The fast path needs all four pixels inside a non-indexed image and reads three bytes per
    // pixel straight from the rows; every other case goes pixel by pixel through the overflow
    // rule.
    if (xi >= 0 && yi >= 0 && xi + 1 < width && yi + 1 < height && !IsIndexed()) {
        // 8-bit fixed point straight on the rows; c10 is to the right, c01 the row above
        const long ax = static_cast<long>(256 * tx), ay = static_cast<long>(256 * ty);
        // The four weights always add to 256, so a channel of 255 stays 255 after the shift. For
        // tx = 0.5 and ty = 0.25: ax = 128, ay = 64, w11 = 32, w10 = 96, w01 = 32 and w00 = 96.
        const long w11 = (ax * ay) >> 8, w10 = ax - w11, w01 = ay - w11, w00 = 256 - ax - ay + w11;
        const BYTE* p00 = BlindGetPixelPointer(xi, yi);
        const BYTE* p01 = BlindGetPixelPointer(xi, yi + 1);
        // step: bytes from a sample to its right-hand neighbour
        auto mix = [&](const BYTE* below, const BYTE* above, int step) {
            const long sum = w00 * below[0] + w10 * below[step] + w01 * above[0] + w11 * above[step];
            return static_cast<BYTE>(sum >> 8);
        };
        result = RGBQUAD{mix(p00, p01, 3), mix(p00 + 1, p01 + 1, 3), mix(p00 + 2, p01 + 2, 3), 0};
        if (m_alpha)
            result.rgbReserved = mix(m_alpha + PlaneOffset(xi, yi), m_alpha + PlaneOffset(xi, yi + 1), 1);
        return result;
    }
    // Each corner goes through the overflow rule on its own, so at the border real pixels are
    // blended with wrapped, clamped, mirrored or outside colours.
    const RGBQUAD c00 = GetPixelColorWithOverflow(xi, yi, overflow, replacement);
    const RGBQUAD c10 = GetPixelColorWithOverflow(xi + 1, yi, overflow, replacement);
    const RGBQUAD c01 = GetPixelColorWithOverflow(xi, yi + 1, overflow, replacement);
    const RGBQUAD c11 = GetPixelColorWithOverflow(xi + 1, yi + 1, overflow, replacement);
    // These float weights sum to 1, so the casts below truncate values already in range.
    const float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
    float r = 0, g = 0, b = 0, a = 0;
    AddAveragingCont(c00, w00, r, g, b, a);
    AddAveragingCont(c10, w10, r, g, b, a);
    AddAveragingCont(c01, w01, r, g, b, a);
    AddAveragingCont(c11, w11, r, g, b, a);
    result = RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0};
    // Without an alpha plane the result's alpha is 0, whatever the corner colours held.
    if (m_alpha)
        result.rgbReserved = static_cast<BYTE>(a);
    return result;
}

RGBQUAD CRasterImage::KernelColor(float x, float y, InterpolationMethod method, OverflowMethod overflow,
                                  const RGBQUAD* replacement) const
{
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    // neighbours xi - before ... xi + before + 1
    const long before = method == IM_LANCZOS ? 5 : 1;
    long xi = SampleBase(x), yi = SampleBase(y);
    // Remapped or replaced only when the whole window misses the image; otherwise each outside tap
    // is handled by the overflow rule.
    if (xi + before + 1 < 0 || xi - before >= width || yi + before + 1 < 0 || yi - before >= height) {
        if (!MovesInside(overflow))
            return OutsideColor(overflow, replacement);
        OverflowCoordinates(x, y, overflow);
        xi = SampleBase(x);
        yi = SampleBase(y);
    }
    // direct: the whole window lies inside a non-indexed image, so taps are read without the
    // overflow rule.
    const bool direct = xi - before >= 0 && yi - before >= 0 && xi + before + 1 < width &&
                        yi + before + 1 < height && !IsIndexed();
    // the weights are not normalised: a kernel that does not sum to 1 changes the brightness
    float r = 0, g = 0, b = 0, a = 0;
    for (long yy = yi - before; yy <= yi + before + 1; ++yy) {
        // Weights are taken at the signed distance from the sample point; the vertical weight is
        // computed once per row.
        const float ky = Kernel(method, yy - y);
        for (long xx = xi - before; xx <= xi + before + 1; ++xx) {
            const RGBQUAD c = direct ? BlindGetPixelColor(xx, yy)
                                     : GetPixelColorWithOverflow(xx, yy, overflow, replacement);
            AddAveragingCont(c, Kernel(method, xx - x) * ky, r, g, b, a);
        }
    }
    // Clamping is needed because kernels with negative lobes, such as KernelCatrom, can push sums
    // below 0 or above 255; alpha stays 0 without an alpha plane.
    return RGBQUAD{ClampChannel(b), ClampChannel(g), ClampChannel(r), m_alpha ? ClampChannel(a) : BYTE(0)};
}

RGBQUAD CRasterImage::GetAreaColorInterpolated(float xc, float yc, float w, float h,
                                               InterpolationMethod method, OverflowMethod overflow,
                                               const RGBQUAD* replacement) const
{
    // An area no bigger than one pixel in both directions is a single interpolated sample.
    if (w <= 1 && h <= 1)
        return GetPixelColorInterpolated(xc, yc, method, overflow, replacement);
    const CFloatRect area(xc - w / 2, yc - h / 2, xc + w / 2, yc + h / 2);
    // Edge pixels are found by rounding the borders. Along x, xc = 5.2 and w = 3 span 3.7 to 6.7,
    // giving x1 = 4 and x2 = 7, and the columns weigh 0.8, 1, 1 and 0.2, adding up to the width 3.
    const long x1 = static_cast<long>(area.botLeft.x + 0.5f), x2 = static_cast<long>(area.topRight.x + 0.5f);
    const long y1 = static_cast<long>(area.botLeft.y + 0.5f), y2 = static_cast<long>(area.topRight.y + 0.5f);
    // pixel (i, j) covers the unit square around its centre
    auto cut = [&](long i, long j) {
        return CFloatRect(i - 0.5f, j - 0.5f, i + 0.5f, j + 0.5f).CrossSection(area);
    };
    auto pixel = [&](long i, long j) { return GetPixelColorWithOverflow(i, j, overflow, replacement); };
    float r = 0, g = 0, b = 0, a = 0;
    // With both sides over one pixel, whole pixels are read through the overflow rule and weighted
    // by how much of each the area covers.
    if (w > 1 && h > 1) {
        // corners weigh their covered area, edges their covered height or width, the inside 1
        for (long j : {y1, y2})
            for (long i : {x1, x2})
                AddAveragingCont(pixel(i, j), cut(i, j).Surface(), r, g, b, a);
        for (long i = x1 + 1; i < x2; ++i) {
            AddAveragingCont(pixel(i, y1), cut(i, y1).Height(), r, g, b, a);
            AddAveragingCont(pixel(i, y2), cut(i, y2).Height(), r, g, b, a);
        }
        for (long j = y1 + 1; j < y2; ++j) {
            AddAveragingCont(pixel(x1, j), cut(x1, j).Width(), r, g, b, a);
            AddAveragingCont(pixel(x2, j), cut(x2, j).Width(), r, g, b, a);
            for (long i = x1 + 1; i < x2; ++i)
                AddAveragingCont(pixel(i, j), 1, r, g, b, a);
        }
    } else {
        // With one side at most one pixel, each covered piece of a pixel is sampled with the
        // chosen method at its own centre and weighted by its surface; pieces without area are
        // skipped.
        for (long j = y1; j <= y2; ++j) {
            for (long i = x1; i <= x2; ++i) {
                const CFloatRect part = cut(i, j);
                const float surface = part.Surface();
                if (surface <= 0)
                    continue;
                const CFloatPoint centre = part.Center();
                AddAveragingCont(GetPixelColorInterpolated(centre.x, centre.y, method, overflow, replacement),
                                 surface, r, g, b, a);
            }
        }
    }
    // Dividing by the area's surface turns the weighted sums into an average; alpha is averaged
    // like the colours whether or not the image has an alpha plane.
    const float surface = area.Surface();
    return RGBQUAD{ClampChannel(b / surface), ClampChannel(g / surface), ClampChannel(r / surface),
                   ClampChannel(a / surface)};
}

// Adds weighted channels to running sums; callers clamp, truncate or divide them afterwards.
void CRasterImage::AddAveragingCont(const RGBQUAD& color, float weight, float& r, float& g, float& b,
                                    float& a)
{
    r += color.rgbRed * weight;
    g += color.rgbGreen * weight;
    b += color.rgbBlue * weight;
    a += color.rgbReserved * weight;
}

float CRasterImage::KernelBSpline(float x)
{
    // Below -2 every truncated power is zero, so both tails give 0. At x = 0 the sum is 8 - 4 = 4,
    // giving 4/6; at x = 1 it is 27 - 32 + 6 = 1, giving 1/6.
    if (x > 2.0f)
        return 0;
    return (Cube(Positive(x + 2)) - 4 * Cube(Positive(x + 1)) + 6 * Cube(Positive(x)) -
            4 * Cube(Positive(x - 1))) *
           0.16666667f;
}

// Triangle: 1 at 0, falling to 0 at ±1; 0.5 gives 0.5.
float CRasterImage::KernelLinear(float t)
{
    if (-1 <= t && t < 0)
        return t + 1;
    if (0 <= t && t < 1)
        return 1 - t;
    return 0;
}

// 1 at 0 and 0 at distances 1 and 2; both pieces meet at 1, since 1 - 2 + 1 and 4 - 8 + 5 - 1 are
// both 0.
float CRasterImage::KernelCubic(float t)
{
    const float a = std::fabs(t);
    if (a < 1)
        return 1 - 2 * a * a + a * a * a;
    if (a < 2)
        return 4 - 8 * a + 5 * a * a - a * a * a;
    return 0;
}

// Kernel passes a = -0.5; for any a both pieces give 0 at x = 1, and the result at 0 is 1.
float CRasterImage::KernelGeneralizedCubic(float t, float a)
{
    const float x = std::fabs(t);
    if (x < 1)
        return (a + 2) * x * x * x - (a + 3) * x * x + 1;
    if (x < 2)
        return a * x * x * x - 5 * a * x * x + 8 * a * x - 4 * a;
    return 0;
}

// Product of sinc(t) and sinc(t / r), zero beyond r; the t = 0 case avoids 0/0.
float CRasterImage::KernelLanczosSinc(float t, float r)
{
    if (std::fabs(t) > r)
        return 0;
    if (t == 0)
        return 1;
    const float pt = kPi * t;
    const float ptr = pt / r;
    return (std::sin(ptr) / ptr) * (std::sin(pt) / pt);
}

// Half-open, so -0.5 gets weight 1 and 0.5 gets 0, and one of two equidistant neighbours wins.
float CRasterImage::KernelBox(float x)
{
    return (-0.5f <= x && x < 0.5f) ? 1.0f : 0.0f;
}

// Cubic from 1 at 0 down to 0 at ±1, with zero slope at both ends.
float CRasterImage::KernelHermite(float x)
{
    if (-1 <= x && x < 0)
        return (-2 * x - 3) * x * x + 1;
    if (0 <= x && x < 1)
        return (2 * x - 3) * x * x + 1;
    return 0;
}

// The Hermite cubic scaled by 0.92 and shifted: 1 at 0, 0.08 just inside ±1, and 0 from there out.
float CRasterImage::KernelHamming(float x)
{
    if (-1 <= x && x < 0)
        return 0.92f * (-2 * x - 3) * x * x + 1;
    if (0 <= x && x < 1)
        return 0.92f * (2 * x - 3) * x * x + 1;
    return 0;
}

// Unwindowed: it falls off slowly and stays nonzero between whole numbers, while KernelColor takes
// only its 4 nearest taps.
float CRasterImage::KernelSinc(float x)
{
    if (x == 0)
        return 1;
    return std::sin(kPi * x) / (kPi * x);
}

// No window test: it gives 0.42 + 0.5 + 0.08 = 1 at 0 and 0 at ±1, and it repeats with period 2
// farther out.
float CRasterImage::KernelBlackman(float x)
{
    return 0.42f + 0.5f * std::cos(kPi * x) + 0.08f * std::cos(k2Pi * x);
}

// exp(-2x²) times a fixed factor; it is never exactly zero.
float CRasterImage::KernelGaussian(float x)
{
    return 0.7978845834732056f * std::exp(-2 * x * x);
}

// Pieces meet at ±0.5 with value 0.5 and at ±1.5 with 0; at whole offsets the weights are 0.75 and
// 0.125 on each side, adding to 1.
float CRasterImage::KernelQuadratic(float x)
{
    if (-1.5f <= x && x < -0.5f)
        return 0.5f * (x + 1.5f) * (x + 1.5f);
    if (-0.5f <= x && x < 0.5f)
        return 0.75f - x * x;
    if (0.5f <= x && x < 1.5f)
        return 0.5f * (x - 1.5f) * (x - 1.5f);
    return 0;
}

// Piecewise cubic on [-2, 2), the same for x and -x, and 0 outside.
float CRasterImage::KernelMitchell(float x)
{
    const float c1 = 1.7777778f, c2 = 3.3333333f, c3 = 0.3888889f, c4 = 1.1666666f, c5 = 0.8888889f;
    if (-2 <= x && x < -1)
        return c1 + c2 * x + 2 * x * x + c3 * x * x * x;
    if (-1 <= x && x < 0)
        return (-2 - c4 * x) * x * x + c5;
    if (0 <= x && x < 1)
        return (c4 * x - 2) * x * x + c5;
    if (1 <= x && x < 2)
        return ((2 - c3 * x) * x - c2) * x + c1;
    return 0;
}

// 1 at 0 and 0 at ±1 and ±2, dipping slightly negative between: 1.5 gives -0.0625.
float CRasterImage::KernelCatrom(float x)
{
    if (-2 <= x && x < -1)
        return 0.5f * (((x + 5) * x + 8) * x + 4);
    if (-1 <= x && x < 0)
        return 0.5f * ((-5 - 3 * x) * x * x + 2);
    if (0 <= x && x < 1)
        return 0.5f * ((3 * x - 5) * x * x + 2);
    if (1 <= x && x < 2)
        return 0.5f * (((5 - x) * x - 8) * x + 4);
    return 0;
}

// A ratio of polynomials in x squared, coefficients from the highest power down;
// KernelBessel_Order1 multiplies the result by x for |x| < 8.
float CRasterImage::KernelBessel_J1(float x)
{
    static const double kNumerator[] = {2701.1227108923235,    -4695753.530642996,    3413234182.3017006,
                                        -1322983480332.1265,   290879526383477.56,    -3.588817569910106e16,
                                        2.3164335806340024e18, -6.672106568924916e19, 5.811993540016061e20};
    static const double kDenominator[] = {1.0,
                                          1606.9315734814877,
                                          1501793.5949985855,
                                          1013863514.358674,
                                          524371026216.76495,
                                          208166122130760.75,
                                          6.092061398917522e16,
                                          1.185770712190321e19,
                                          1.1623987080032122e21};
    const double v = static_cast<double>(x) * x;
    return static_cast<float>(Polynomial(kNumerator, v) / Polynomial(kDenominator, v));
}

float CRasterImage::KernelBessel_P1(float x)
{
    static const double kNumerator[] = {1.2571716929145342, 211.15291828539623, 4985.4832060594335,
                                        31353.963110915956, 62758.84524716128,  35224.66491336798};
    static const double kDenominator[] = {
        1.0, 203.07751891347593, 4930.396490181089, 31240.406381904104, 62694.34695935605, 35224.66491336798};
    // For large arguments, a ratio of polynomials in (8 / x) squared; KernelBessel_Order1 calls it
    // only with x of at least 8, so the division never meets zero.
    const double z = 8.0 / x;
    return static_cast<float>(Polynomial(kNumerator, z * z) / Polynomial(kDenominator, z * z));
}

float CRasterImage::KernelBessel_Q1(float x)
{
    static const double kNumerator[] = {0.03532840052740124, 4.568171629551227, 83.18989576738508,
                                        425.98730116544425,  721.0391804904475, 351.17519143035526};
    static const double kDenominator[] = {1.0,
                                          103.81875854621337,
                                          1811.1867005523513,
                                          9152.231701516992,
                                          15414.177339265098,
                                          7491.737417180912};
    // Companion of KernelBessel_P1 in the same variable; the caller scales it by 8 / x.
    const double z = 8.0 / x;
    return static_cast<float>(Polynomial(kNumerator, z * z) / Polynomial(kDenominator, z * z));
}

float CRasterImage::KernelBessel_Order1(float x)
{
    // Odd in x: small arguments keep their sign through the factor x, large ones through the final
    // negation.
    if (x == 0)
        return 0;
    const float p = std::fabs(x);
    if (p < 8)
        return KernelBessel_J1(p) * x;
    const float s = std::sin(p), c = std::cos(p);
    const float root2 = std::sqrt(2.0f);
    // Large-argument form built from the sine and cosine of |x|, P1 and Q1.
    const float q = std::sqrt(2 / (kPi * p)) *
                    (KernelBessel_P1(p) * (s - c) / root2 + (8 / p) * KernelBessel_Q1(p) * (s + c) / root2);
    return x < 0 ? -q : q;
}

float CRasterImage::KernelBessel(float x)
{
    // At 0 the quotient below would be 0/0, so a fixed value is returned instead.
    if (x == 0)
        return 0.7853982f;
    return KernelBessel_Order1(kPi * x) / (2 * x);
}
