// Drawing onto a device context: straight, stretched, and blended where the
// image has a transparent colour or opacity.
#include "imaging/CRasterImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A 24-bit DIB section on a memory DC compatible with the target; the pixels
// are written directly and copied to the target in one block.
class ScratchSection {
public:
    // biHeight is positive, so rows are stored bottom-up. Creation stops at the first step that
    // fails, and IsValid reports whether pixel memory exists.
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
    // The old object is selected back before the bitmap is deleted, because GDI does not delete a
    // bitmap still selected into a DC.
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
        // Rows are padded to a multiple of 4 bytes; width 5 needs 15 bytes and gets 16.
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
    // With no clip rectangle nothing is saved, and the destructor does nothing.
    ClipKeeper(HDC dc, const RECT* clip) : m_dc(dc)
    {
        if (!clip)
            return;
        m_saved = CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn returns 1 only when the DC already had a clip region. Otherwise the
        // destructor removes clipping instead of selecting the empty saved region.
        m_hadRegion = GetClipRgn(dc, m_saved) == 1;
        IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    }
    ~ClipKeeper()
    {
        if (!m_saved)
            return;
        // SelectClipRgn uses a copy of the region, so the saved one can be deleted straight after.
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

} // namespace

// Turns the rectangle into origin and size and passes the other arguments on unchanged.
long CRasterImage::Draw(HDC hdc, const RECT& rect, RECT* clip, bool smooth) const
{
    return Draw(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, clip, smooth);
}

long CRasterImage::Draw(HDC hdc, long x, long y, long cx, long cy, RECT* clip, bool smooth) const
{
    // A zero size draws nothing and returns 0. Negative sizes below mean the image's own width or
    // height.
    if (!m_dib || !hdc || cx == 0 || cy == 0 || !m_info.enabled)
        return 0;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    if (cx < 0)
        cx = width;
    if (cy < 0)
        cy = height;

    // Clipping is narrowed for the whole drawing and restored on every return path.
    ClipKeeper keeper(hdc, clip);
    RECT box;
    GetClipBox(hdc, &box);
    const RECT target = {x, y, x + cx, y + cy};
    RECT area;
    // Only the part of the target inside the clip box is processed. If none of it is visible, the
    // call still counts as a success.
    if (!IntersectRect(&area, &target, &box))
        return 1; // nothing of it is visible
    const long destWidth = area.right - area.left;
    const long destHeight = area.bottom - area.top;

    const bool paletteAlpha = m_info.alphaPaletteEnabled && AlphaPaletteIsValid();
    // Blending is needed for a transparent index, an alpha channel, or an enabled and valid
    // palette alpha.
    const bool blended = m_info.transIndex >= 0 || m_alpha || paletteAlpha;
    const bool sameSize = cx == width && cy == height;
    // Opaque, unscaled images go straight to the device with no scratch section.
    if (!blended && sameSize) {
        SetStretchBltMode(hdc, COLORONCOLOR);
        SetDIBitsToDevice(hdc, x, y, width, height, 0, 0, 0, height, GetBits(),
                          static_cast<const BITMAPINFO*>(m_dib), DIB_RGB_COLORS);
        return 1;
    }

    ScratchSection section(hdc, destWidth, destHeight);
    if (!section.IsValid())
        return 0;
    // When blending, the section starts as a copy of what the device already shows. Transparent
    // pixels keep that copy, and partly opaque ones mix with it.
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
                // The half-pixel shift makes the sample land between pixel centres. Transparency,
                // alpha and palette lookups below still use the nearest pixel sx, sy.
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
                // Indexed images compare the pixel's index; others compare red, green and blue
                // with the transparent colour. A match leaves the device pixel as it was.
                const bool clear = IsIndexed() ? BlindGetPixelIndex(sx, sy) == m_info.transIndex
                                               : (c.rgbBlue == m_info.transColor.rgbBlue &&
                                                  c.rgbGreen == m_info.transColor.rgbGreen &&
                                                  c.rgbRed == m_info.transColor.rgbRed);
                if (clear)
                    continue;
            }
            // Opacity is the alpha scaled by alphaMax: alpha 255 with alphaMax 127 gives
            // 255*128>>8 = 127. Palette alpha scales it again in the same way.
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
            // The mix divides by 256 rather than 255, so device 0 under colour 255 at a = 128
            // gives 255*128>>8 = 127.
            out[0] = static_cast<BYTE>((out[0] * (255 - a) + c.rgbBlue * a) >> 8);
            out[1] = static_cast<BYTE>((out[1] * (255 - a) + c.rgbGreen * a) >> 8);
            out[2] = static_cast<BYTE>((out[2] * (255 - a) + c.rgbRed * a) >> 8);
        }
    }
    // Completes GDI's batched work on the section before the section is copied to the device in
    // one block.
    GdiFlush();
    BitBlt(hdc, area.left, area.top, destWidth, destHeight, section.dc(), 0, 0, SRCCOPY);
    return 1;
}

// Unlike Draw, this stretches the whole image with GDI and honours only the transparent colour;
// alpha is never read.
long CRasterImage::Draw2(HDC hdc, long x, long y, long cx, long cy) const
{
    if (!m_dib || !hdc)
        return 0;
    // Negative sizes mean the image's own width or height.
    if (cx < 0)
        cx = static_cast<long>(GetWidth());
    if (cy < 0)
        cy = static_cast<long>(GetHeight());
    const int width = static_cast<int>(GetWidth()), height = static_cast<int>(GetHeight());
    if (m_info.transIndex == -1) {
        SetStretchBltMode(hdc, COLORONCOLOR);
        StretchDIBits(hdc, x, y, cx, cy, 0, 0, width, height, GetBits(0),
                      static_cast<const BITMAPINFO*>(m_dib), DIB_RGB_COLORS, SRCCOPY);
        return 1;
    }
    const RECT area = {x, y, x + cx, y + cy};
    // If the DC cannot show any of the area, this returns 1 without creating anything.
    if (!RectVisible(hdc, &area))
        return 1;
    // The picture, a monochrome mask of its transparent colour, and the two
    // laid on the device: the mask clears where the picture will be painted,
    // the picture with its transparent pixels blacked out is ORed in.
    HDC imageDC = CreateCompatibleDC(hdc);
    HDC maskDC = CreateCompatibleDC(hdc);
    HBITMAP picture = CreateCompatibleBitmap(hdc, width, height);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ oldImage = SelectObject(imageDC, picture);
    HGDIOBJ oldMask = SelectObject(maskDC, mask);
    SetDIBitsToDevice(imageDC, 0, 0, width, height, 0, 0, 0, height, GetBits(0),
                      static_cast<const BITMAPINFO*>(m_dib), DIB_RGB_COLORS);
    const RGBQUAD key = GetTransColor();
    SetBkColor(imageDC, RGB(key.rgbRed, key.rgbGreen, key.rgbBlue));
    // In a colour-to-monochrome copy, GDI turns pixels equal to the source background colour white
    // and all others black. The mask is therefore white exactly where the transparent colour is.
    BitBlt(maskDC, 0, 0, width, height, imageDC, 0, 0, SRCCOPY);
    // transparent pixels of the picture become black
    SetBkColor(imageDC, RGB(0, 0, 0));
    SetTextColor(imageDC, RGB(255, 255, 255));
    // A monochrome-to-colour copy maps white to the background colour (black) and black to the
    // text colour (white). ANDing keeps the picture except that transparent pixels become black.
    BitBlt(imageDC, 0, 0, width, height, maskDC, 0, 0, SRCAND);
    const COLORREF oldBk = SetBkColor(hdc, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
    SetStretchBltMode(hdc, COLORONCOLOR);
    // With a white background and black text on the device, ANDing the mask keeps the device under
    // transparent pixels and blacks out the rest. ORing the picture then paints it there, while
    // its black transparent pixels leave the device unchanged.
    StretchBlt(hdc, x, y, cx, cy, maskDC, 0, 0, width, height, SRCAND);
    StretchBlt(hdc, x, y, cx, cy, imageDC, 0, 0, width, height, SRCPAINT);
    // The device's colours and the DCs' original objects are restored before anything is deleted.
    SetBkColor(hdc, oldBk);
    SetTextColor(hdc, oldText);
    SelectObject(imageDC, oldImage);
    SelectObject(maskDC, oldMask);
    DeleteObject(picture);
    DeleteObject(mask);
    DeleteDC(imageDC);
    DeleteDC(maskDC);
    return 1;
}

long CRasterImage::Draw2(HDC hdc, const RECT& rect) const
{
    return Draw2(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// A null pointer is ignored. Fields not set below stay zero.
void CRasterImage::InitTextInfo(CxTextInfo* info)
{
    if (!info)
        return;
    memset(info, 0, sizeof(*info));
    // A negative height asks GDI for a character height of 36 logical units rather than a cell
    // height.
    info->lfont.lfHeight = -36;
    info->lfont.lfCharSet = 238;
    info->lfont.lfWeight = FW_NORMAL;
    info->lfont.lfQuality = PROOF_QUALITY;
    strcpy(info->lfont.lfFaceName, "Arial");
    info->fcolor = RGB(255, 255, 160);
    info->bcolor = RGB(32, 96, 0);
    info->opaque = 1;
    info->b_opacity = 0;
    info->b_outline = 0;
    // b_round is a percentage of the box height, capped at 50 by DrawStringEx. b_opacity 0 gives
    // that box a blend of 1.
    info->b_round = 20;
    info->align = DT_CENTER;
    strcpy(info->text, "Sample Text 01234觖");
}

// Draws white text on black into a scratch section and sets every pixel of
// this image under a lit pixel to the colour; y counts from the top.
long CRasterImage::StampText(HDC hdc, long x, long y, const char* text, const LOGFONT& font, UINT format,
                             COLORREF color, bool setAlpha)
{
    // The text is measured on a memory DC with the requested font, or with the default GUI font
    // when that font cannot be created.
    HDC measure = CreateCompatibleDC(hdc);
    if (!measure)
        return 0;
    HFONT made = CreateFontIndirect(&font);
    HGDIOBJ old = SelectObject(measure, made ? static_cast<HGDIOBJ>(made) : GetStockObject(DEFAULT_GUI_FONT));
    RECT size = {0, 0, 0, 0};
    DrawTextA(measure, text, -1, &size, format | DT_CALCRECT);
    // room for slanted text: the measured width plus the height
    const long w = size.right + size.bottom, h = size.bottom;
    long result = 0;
    // If the measured width or height is zero, nothing is stamped and 0 is returned.
    if (w > 0 && h > 0) {
        ScratchSection section(measure, w, h);
        if (section.IsValid()) {
            // The same font is selected into the section's DC for drawing and deselected again
            // before it is deleted below.
            HGDIOBJ oldFont = SelectObject(section.dc(), made ? static_cast<HGDIOBJ>(made)
                                                              : GetStockObject(DEFAULT_GUI_FONT));
            SetTextColor(section.dc(), RGB(255, 255, 255));
            SetBkColor(section.dc(), RGB(0, 0, 0));
            SetBkMode(section.dc(), OPAQUE);
            RECT draw = {0, 0, w, h};
            DrawTextA(section.dc(), text, -1, &draw, format);
            GdiFlush();
            const RGBQUAD c = RGBtoRGBQUAD(color);
            // Image rows are stored bottom-up, so top is the storage row for y, and text row r
            // lands r rows below it.
            const long top = static_cast<long>(GetHeight()) - 1 - y;
            for (long row = 0; row < h; ++row)
                for (long col = 0; col < w; ++col)
                    if (section.Pixel(col, h - 1 - row)[0] != 0)
                        SetPixelColor(x + col, top - row, c, setAlpha);
            SelectObject(section.dc(), oldFont);
            result = 1;
        }
    }
    SelectObject(measure, old);
    if (made)
        DeleteObject(made);
    DeleteDC(measure);
    return result;
}

long CRasterImage::DrawString(HDC hdc, long x, long y, const char* text, COLORREF color, const char* font,
                              long height, long weight, BYTE italic, BYTE underline, bool setAlpha)
{
    if (!m_dib || !text)
        return 0;
    LOGFONT lf = {};
    // lf is zeroed, so copying at most 31 characters leaves the name terminated; a null font
    // leaves it empty.
    if (font)
        strncpy(lf.lfFaceName, font, 31);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    // DT_NOPREFIX prints an ampersand as written.
    return StampText(hdc, x, y, text, lf, DT_LEFT | DT_NOPREFIX, color, setAlpha);
}

long CRasterImage::DrawStringEx(HDC hdc, long x, long y, CxTextInfo* info, bool setAlpha)
{
    if (!m_dib || !info)
        return 0;
    const UINT format = static_cast<UINT>(info->align) | DT_NOPREFIX;
    // The box is measured separately, with the same font and format StampText then uses.
    if (info->opaque) {
        // the text's box, framed by 3 pixels and a tenth of its height, corners rounded
        HDC measure = CreateCompatibleDC(hdc);
        HFONT made = CreateFontIndirect(&info->lfont);
        HGDIOBJ old =
            SelectObject(measure, made ? static_cast<HGDIOBJ>(made) : GetStockObject(DEFAULT_GUI_FONT));
        RECT size = {0, 0, 0, 0};
        DrawTextA(measure, info->text, -1, &size, format | DT_CALCRECT);
        SelectObject(measure, old);
        if (made)
            DeleteObject(made);
        DeleteDC(measure);
        // Text 20 high gets a frame of 3 + 2 = 5 pixels. The box spans the text width plus its
        // height, matching StampText's section, plus the frame on every side.
        const long frame = 3 + size.bottom / 10;
        const long left = x - frame, right = x + size.right + size.bottom + frame;
        const long top = y - frame, bottom = y + size.bottom + frame;
        // A box 30 high with b_round 20 gets radius 30*20/100 = 6.
        const long radius = (bottom - top) * std::min<long>(info->b_round, 50) / 100;
        const RGBQUAD c = RGBtoRGBQUAD(info->bcolor);
        const float blend = 1.0f - info->b_opacity;
        const long imageTop = static_cast<long>(GetHeight()) - 1;
        for (long py = top; py < bottom; ++py)
            for (long px = left; px < right; ++px) {
                // dx and dy measure how far a pixel lies outside the box shrunk by the radius.
                // Only corner pixels can have both non-zero, and those farther than the radius
                // from the inner corner are left out.
                const long dx = std::max({left + radius - px, px - (right - 1 - radius), 0L});
                const long dy = std::max({top + radius - py, py - (bottom - 1 - radius), 0L});
                if (dx * dx + dy * dy <= radius * radius)
                    BlendPixelColor(px, imageTop - py, c, blend, setAlpha);
            }
    }
    return StampText(hdc, x, y, info->text, info->lfont, format, info->fcolor, setAlpha);
}
