// Free rotations, rotated crops, shears and circular distortions.
#include "imaging/CRasterImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Degrees turn into radians as angle * kHalfPi / 90.
const double kHalfPi = 1.5707963267948966; // acos(0)

} // namespace

bool CRasterImage::Rotate(float angle, CRasterImage* dest)
{
    if (!m_dib)
        return false;
    // The angle is negated; 90 gives ang = -pi/2, c = 0, s = -1.
    const double ang = -angle * kHalfPi / 90;
    const double c = std::cos(ang), s = std::sin(ang);
    const double w = GetWidth(), h = GetHeight();
    // Rotating the corners gives the bounding box of the result, and floor keeps negative
    // coordinates rounding down.
    const double cornersX[4] = {0, w, 0, w - 1}, cornersY[4] = {0, 0, h, h};
    long minX = LONG_MAX, maxX = LONG_MIN, minY = LONG_MAX, maxY = LONG_MIN;
    for (int i = 0; i < 4; ++i) {
        const long x = static_cast<long>(std::floor(cornersX[i] * c - cornersY[i] * s));
        const long y = static_cast<long>(std::floor(cornersX[i] * s + cornersY[i] * c));
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Each side is its span plus 2, so a box from -3 to 5 gives 10 columns.
    const long newWidth = maxX - minX + 2, newHeight = maxY - minY + 2;
    CRasterImage tmp;
    if (!CreateLike(tmp, static_cast<DWORD>(newWidth), static_cast<DWORD>(newHeight), true))
        return false;
    // The plane is cleared first because the loop writes alpha only where the source point is
    // inside the picture.
    if (tmp.AlphaIsValid())
        tmp.AlphaClear();
    for (long y = 0; y < newHeight; ++y) {
        if (m_info.escape)
            break;
        RowProgress(y, newHeight);
        // Each target pixel, offset by the box minimum, is turned back to a source point. Outside
        // points read as the transparent entry or pixel (0,0), as GetPixelIndex and GetPixelColor
        // do.
        const double Y = y + minY;
        for (long x = 0; x < newWidth; ++x) {
            const double X = x + minX;
            const long sx = static_cast<long>(X * c + Y * s - 0.5);
            const long sy = static_cast<long>(Y * c - X * s - 0.5);
            // Indexed pictures copy the index directly, with no palette matching.
            if (IsIndexed())
                tmp.BlindSetPixelIndex(x, y, GetPixelIndex(sx, sy));
            else
                tmp.SetPixelBytes(x, y, GetPixelColor(sx, sy, false), false);
            if (m_alpha && tmp.m_alpha && IsInside(sx, sy))
                tmp.m_alpha[tmp.PlaneOffset(x, y)] = BlindAlphaGet(sx, sy);
        }
    }
    return Deliver(tmp, dest);
}

bool CRasterImage::Rotate2(float angle, CRasterImage* dest, InterpolationMethod method,
                           OverflowMethod overflow, const RGBQUAD* replacement, bool optimizeRightAngles,
                           bool keepSize)
{
    if (!m_dib)
        return false;
    const double ang = -angle * kHalfPi / 90;
    const double c = std::cos(ang), s = std::sin(ang);
    const double w = GetWidth(), h = GetHeight();
    // Corners sit on pixel edges (-0.5 and size - 0.5), so the box covers whole pixels. With
    // keepSize they stay unrotated and the output keeps the source size.
    double px[4] = {-0.5, w - 0.5, -0.5, w - 0.5}, py[4] = {-0.5, -0.5, h - 0.5, h - 0.5};
    if (!keepSize) {
        for (int i = 0; i < 4; ++i) {
            const double x = px[i] * c - py[i] * s, y = px[i] * s + py[i] * c;
            px[i] = x;
            py[i] = y;
        }
        // px[3], py[3] is the turned top-right corner. Angle 90 gives c = 0, s = -1 and moves it
        // to (h - 0.5, 0.5 - w), so RotateRight runs. Within a quarter pixel of the 270 and 180
        // positions the other exact turns run, and a near-zero turn just copies.
        if (optimizeRightAngles) {
            auto closeTo = [&](double x, double y) { return std::hypot(px[3] - x, py[3] - y) < 0.25; };
            if (closeTo(h - 0.5, 0.5 - w))
                return RotateRight(dest);
            if (closeTo(0.5 - h, w - 0.5))
                return RotateLeft(dest);
            if (closeTo(0.5 - w, 0.5 - h))
                return Rotate180(dest);
            if (closeTo(w - 0.5, h - 0.5)) {
                if (dest)
                    dest->Copy(*this);
                return true;
            }
        }
    }
    const double minX = *std::min_element(px, px + 4), maxX = *std::max_element(px, px + 4);
    const double minY = *std::min_element(py, py + 4), maxY = *std::max_element(py, py + 4);
    // The size is the box span rounded; a 100 x 50 picture turned 90 degrees spans 50 by 100.
    const long newWidth = static_cast<long>(std::floor(maxX - minX + 0.5));
    const long newHeight = static_cast<long>(std::floor(maxY - minY + 0.5));
    // ssx and ssy are the first pixel centre of a box centred on the turned corners: minX -0.5,
    // maxX 49.5 and newWidth 50 give ssx = (49 - 49) / 2 = 0.
    double ssx = ((maxX + minX) - (newWidth - 1)) / 2;
    double ssy = ((maxY + minY) - (newHeight - 1)) / 2;
    double raiseX = 0, raiseY = 0;
    // Coordinates become relative to the picture centre and raise moves them back afterwards, so
    // the turn is about (w / 2, h / 2). newWidth equals w here.
    if (keepSize) {
        ssx -= w / 2;
        ssy -= h / 2;
        raiseX = newWidth / 2.0;
        raiseY = newHeight / 2.0;
    }
    CRasterImage tmp;
    if (newWidth < 1 || newHeight < 1 ||
        !CreateLike(tmp, static_cast<DWORD>(newWidth), static_cast<DWORD>(newHeight), true))
        return false;
    const RGBQUAD white = {255, 255, 255, 0};
    // Without a replacement the fill is white with fourth byte 0; it goes to
    // GetPixelColorInterpolated together with the overflow method.
    const RGBQUAD* fill = replacement ? replacement : &white;
    for (long dy = 0; dy < newHeight; ++dy) {
        if (m_info.escape)
            break;
        RowProgress(dy, newHeight);
        const double y = ssy + dy;
        for (long dx = 0; dx < newWidth; ++dx) {
            const double x = ssx + dx;
            const float sx = static_cast<float>(c * x + s * y + raiseX);
            const float sy = static_cast<float>(c * y - s * x + raiseY);
            // The sample is written with alpha, so its fourth byte reaches tmp's alpha plane when
            // there is one.
            tmp.SetPixelBytes(dx, dy, GetPixelColorInterpolated(sx, sy, method, overflow, fill), true);
        }
    }
    return Deliver(tmp, dest);
}

bool CRasterImage::CropRotatedRectangle(long topx, long topy, long width, long height, float angle,
                                        CRasterImage* dest)
{
    if (!m_dib)
        return false;
    // The angle is in radians here and goes to Rotate in degrees (times 57.29...); below 0.0002 it
    // becomes a plain Crop.
    if (std::fabs(angle) < 0.0002f)
        return Crop(topx, topy, topx + width, topy + height, dest);
    const double c = std::cos(angle), s = std::sin(angle);
    const long farX = static_cast<long>(topx + width * c);
    const long farY = static_cast<long>(topy + width * s + height * c);
    const long nearX = std::min(static_cast<long>(topx - height * s), topx);
    // The turned rectangle's far corner and its leftmost x at row topy must both lie inside the
    // picture, else the call fails before any copy.
    if (!IsInside(farX, farY) || !IsInside(nearX, topy))
        return false;
    CRasterImage tmp(*this, true, false, true);
    if (!tmp.IsValid())
        return false;
    // The copy is cut to the box around the turned rectangle, turned back by the same angle, and
    // then its middle width x height is cut out.
    const long left = std::min(nearX, farX), right = std::max(nearX, farX);
    const long top = std::min(topy, farY), bottom = std::max(topy, farY);
    if (!tmp.Crop(left, top, right + 1, bottom + 1) ||
        !tmp.Rotate(static_cast<float>(-angle * 57.29577951308232)))
        return false;
    // After the back rotation the rectangle sits centred, so a 120-wide tmp with width 100 gives
    // cx = 10.
    const long cx = (static_cast<long>(tmp.GetWidth()) - width) / 2;
    const long cy = (static_cast<long>(tmp.GetHeight()) - height) / 2;
    if (!tmp.Crop(cx, cy, cx + width, cy + height))
        return false;
    return Deliver(tmp, dest);
}

bool CRasterImage::Skew(float xgain, float ygain, long xpivot, long ypivot, bool interpolate)
{
    if (!m_dib)
        return false;
    // top is height and bottom is 0 because rows count upward, and the loops run from bottom to
    // top.
    RECT box = {0, static_cast<LONG>(GetHeight()), static_cast<LONG>(GetWidth()), 0};
    if (m_selection)
        box = m_info.selectionBox;
    CRasterImage tmp(*this);
    if (!tmp.IsValid())
        return false;
    // Pixels are read from this picture and written to the copy, so every read sees unmoved
    // pixels. Example: xgain 0.5 with ypivot 0 makes row 10 read 5 columns to the right.
    for (long y = box.bottom; y < box.top; ++y) {
        if (m_info.escape)
            break;
        RowProgress(y - box.bottom, box.top - box.bottom);
        for (long x = box.left; x < box.right; ++x) {
            if (!SelectionIsInside(x, y))
                continue;
            const float sx = x + xgain * (y - ypivot);
            const float sy = y + ygain * (x - xpivot);
            if (interpolate) {
                // The interpolated path reads bilinearly with the OM_TRANSCOLOR overflow and
                // writes alpha too.
                tmp.SetPixelColor(x, y, GetPixelColorInterpolated(sx, sy, IM_BILINEAR, OM_TRANSCOLOR), true);
                continue;
            }
            CopyPixelTo(tmp, x, y, static_cast<long>(sx), static_cast<long>(sy));
        }
    }
    return Transfer(tmp);
}

bool CRasterImage::CircleTransform(int type, long rmax, float koeff)
{
    if (!m_dib)
        return false;
    RECT box = {0, static_cast<LONG>(GetHeight()), static_cast<LONG>(GetWidth()), 0};
    if (m_selection)
        box = m_info.selectionBox;
    // By default rmax is the distance from the centre to the box's lower-left corner, and a koeff
    // of 0 becomes 1.
    const long xc = static_cast<long>(GetWidth()) / 2, yc = static_cast<long>(GetHeight()) / 2;
    if (rmax == 0)
        rmax = static_cast<long>(
            std::hypot(static_cast<double>(xc - box.left), static_cast<double>(yc - box.bottom)));
    if (koeff == 0)
        koeff = 1;
    CRasterImage tmp(*this);
    if (!tmp.IsValid())
        return false;
    // Pixels at or beyond rmax pass (-1, -1), a point outside any picture, to CopyPixelTo.
    const long outside = -1;
    for (long y = box.bottom; y < box.top; ++y) {
        if (m_info.escape)
            break;
        RowProgress(y - box.bottom, box.top - box.bottom);
        for (long x = box.left; x < box.right; ++x) {
            if (!SelectionIsInside(x, y))
                continue;
            const double dx = xc - x, dy = yc - y;
            const double r = std::sqrt(dx * dx + dy * dy);
            long sx = outside, sy = outside;
            if (r < rmax) {
                double a = std::atan2(dy, dx);
                double rr = r;
                // Type 0 reads nearer the centre, so with rmax 100 a pixel at r 50 reads radius
                // 25. Type 1 reads farther out, at sqrt(100 * 50), about 70. Type 2 turns the
                // angle by r / koeff, more with distance.
                if (type == 0) {
                    rr = r * r / rmax;
                } else if (type == 1) {
                    rr = std::sqrt(rmax * r);
                } else if (type == 2) {
                    a += r / koeff;
                }
                if (type <= 2) {
                    sx = xc + static_cast<long>(std::cos(a) * rr);
                    sy = yc - static_cast<long>(std::sin(a) * rr);
                } else if (type == 3) {
                    // Type 3 unrolls the disc: the angle, as a fraction of a full turn times
                    // box.right, picks the column, and r / rmax times box.top picks the row.
                    sx = static_cast<long>(std::fabs(a * box.right / (2 * 3.141592653589793)));
                    sy = static_cast<long>(std::fabs(box.top * r / rmax));
                } else {
                    // Other types shift within 32-pixel blocks, so x = 40 reads x 40 + 8 - 16 =
                    // 32.
                    sx = x + (x % 32) - 16;
                    sy = y;
                }
            }
            CopyPixelTo(tmp, x, y, sx, sy);
        }
    }
    return Transfer(tmp);
}
