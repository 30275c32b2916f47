// The in-memory raster image: one packed device-independent bitmap (header,
// palette, bottom-up pixel rows padded to 4 bytes) plus an info block of
// attributes and optional selection and alpha planes of one byte per pixel.
//
// Colours travel as RGBQUAD (blue, green, red, reserved/alpha) inside the
// library and as Windows colour values (red in the low byte) at its edges.
// Failures are reported by a false or null result and a text in the last
// error field; nothing throws out of this class.
#pragma once

#include "framework/AfxTypes.h"

#include <cstdio>

class CRasterFile;

// Format numbers: the type arguments and the info block's format field.
enum RasterFormat : DWORD {
    RASTER_FORMAT_UNKNOWN = 0, // probe every codec
    RASTER_FORMAT_BMP = 1,
    RASTER_FORMAT_GIF = 2,
    RASTER_FORMAT_PNG = 3,
    RASTER_FORMAT_ICO = 4,
    RASTER_FORMAT_TGA = 5,
    RASTER_FORMAT_PCX = 6,
    RASTER_FORMAT_WBMP = 7,
    RASTER_FORMAT_WMF = 8,
    RASTER_FORMAT_COUNT = 9 // this number and above are invalid everywhere
};

class CRasterImage {
public:
    // What a coordinate outside the picture reads.
    enum OverflowMethod {
        OM_COLOR = 1,       // the replacement colour
        OM_TRANSCOLOR = 2,  // the transparent colour, else the replacement colour
        OM_TRANSPARENT = 3, // fully transparent replacement colour with an alpha plane
        OM_WRAP = 4,
        OM_REPEAT = 5,
        OM_MIRROR = 6
    };
    // How a colour is made from the pixels around a fractional position.
    enum InterpolationMethod {
        IM_NEAREST = 1,
        IM_BILINEAR = 2,
        IM_BSPLINE = 3,
        IM_CUBIC = 4,
        IM_GENERALIZED_CUBIC = 5,
        IM_LANCZOS = 6,
        IM_BOX = 7,
        IM_HERMITE = 8,
        IM_HAMMING = 9,
        IM_SINC = 10,
        IM_BLACKMAN = 11,
        IM_BESSEL = 12,
        IM_GAUSSIAN = 13,
        IM_QUADRATIC = 14,
        IM_MITCHELL = 15,
        IM_CATROM = 16
    };
    struct rgb_color {
        BYTE r, g, b;
    };
    // The text, font and box of DrawStringEx
    struct tagCxTextInfo {
        char text[4096];
        LOGFONT lfont;
        COLORREF fcolor;
        long align;  // DrawText's left, centre or right flag
        BYTE opaque; // a background box behind the text
        COLORREF bcolor;
        float b_opacity; // 0 opaque to 1 fully see-through
        BYTE b_outline;  // kept, not drawn
        BYTE b_round;    // corner radius in percent of the box height, 0 to 50
    };
    typedef tagCxTextInfo CxTextInfo;

    explicit CRasterImage(DWORD imagetype = 0);
    CRasterImage(DWORD width, DWORD height, DWORD bpp, DWORD imagetype = 0);
    CRasterImage(const CRasterImage& src, bool copypixels = true, bool copyselection = true,
                 bool copyalpha = true);
    CRasterImage(const TCHAR* filename, DWORD imagetype);
    CRasterImage(FILE* stream, DWORD imagetype);
    CRasterImage(CRasterFile* stream, DWORD imagetype);
    CRasterImage(BYTE* buffer, DWORD size, DWORD imagetype);
    virtual ~CRasterImage();
    CRasterImage& operator=(const CRasterImage& src);

    // The most pixels a decoder makes a picture of, whatever its file claims
    // (16384 x 16384, or any other shape of as many pixels): the largest map
    // picture the export road can draw. Decoders check their headers against
    // the data before they come near it.
    static const unsigned long long kMaxDecodedPixels = 1ull << 28;
    static bool IsDecodableSize(unsigned long long width, unsigned long long height);
    // A caller that holds many pictures gives each decode what is left of its
    // own bound (0: the limit of decoded pictures). A picture past it is
    // refused before any memory is taken, with kOverAllowance as the last
    // error, and format detection tries no further codec.
    void SetPixelAllowance(unsigned long long pixels) { m_info.pixelAllowance = pixels; }
    static const char kOverAllowance[];

    // Creation, destruction, copies
    void* Create(DWORD width, DWORD height, DWORD bpp, DWORD imagetype = 0);
    bool Destroy();
    void Copy(const CRasterImage& src, bool copypixels = true, bool copyselection = true,
              bool copyalpha = true);
    bool Transfer(CRasterImage& from);
    bool CreateFromArray(const BYTE* pixels, DWORD width, DWORD height, DWORD bpp, DWORD bytesperline,
                         bool flip);
    bool CreateFromMatrix(BYTE* const* rows, DWORD width, DWORD height, DWORD bpp, DWORD bytesperline,
                          bool flip);
    void Clear(BYTE value = 0);
    static void FreeMemory(void* block);
    static const char* GetVersion();
    static float GetVersionNumber();
    // qsort comparator of two RGBQUAD entries by grey level
    static int CompareColors(const void* a, const void* b);

    // Encoding and decoding through the codec classes
    bool Decode(CRasterFile* stream, DWORD imagetype);
    bool Decode(FILE* stream, DWORD imagetype);
    bool Decode(BYTE* buffer, DWORD size, DWORD imagetype);
    bool Load(const TCHAR* filename, DWORD imagetype = 0);
    bool Encode(CRasterFile* stream, DWORD imagetype);
    bool Encode(FILE* stream, DWORD imagetype);
    // buffer must be null on entry; on success it receives a block to release with FreeMemory
    bool Encode(BYTE*& buffer, long& size, DWORD imagetype);
    // Writes through a temporary file beside the target, which replaces the
    // target only when the whole encode succeeded.
    bool Save(const TCHAR* filename, DWORD imagetype);
    bool LoadResource(HRSRC resource, DWORD imagetype, HMODULE module = nullptr);
    // Several frames in one file (GIF only), each with the global colour table.
    bool Encode(CRasterFile* stream, CRasterImage** images, int count, DWORD imagetype);
    bool Encode(FILE* stream, CRasterImage** images, int count, DWORD imagetype);
    // Every pixel as red, green, blue, alpha, the bottom row first.
    bool Encode2RGBA(CRasterFile* stream);
    bool Encode2RGBA(BYTE*& buffer, long& size);

    // Windows bitmaps and icons
    HANDLE CopyToHandle() const;
    bool CreateFromHANDLE(HANDLE dib);
    HBITMAP MakeBitmap(HDC hdc = nullptr) const;
    bool CreateFromHBITMAP(HBITMAP bitmap, HPALETTE palette = nullptr);
    bool CreateFromHICON(HICON icon);
    long Stretch(HDC hdc, long x, long y, long cx, long cy, DWORD rop = SRCCOPY) const;
    long Stretch(HDC hdc, const RECT& rect, DWORD rop = SRCCOPY) const;
    long Tile(HDC hdc, const RECT* rect) const;

    // Transformations; false without pixels, for bad arguments or when the
    // new picture cannot be created. A destination, when given, receives the
    // result and this image stays as it is.
    bool DecreaseBpp(DWORD bpp, bool errorDiffusion, const RGBQUAD* palette = nullptr, DWORD colors = 0);
    bool IncreaseBpp(DWORD bpp);
    bool GrayScale();
    bool Negative();
    bool Flip();
    bool Mirror();
    bool RotateLeft(CRasterImage* dest = nullptr);
    bool RotateRight(CRasterImage* dest = nullptr);
    bool Rotate180(CRasterImage* dest = nullptr);
    bool Rotate(float angle, CRasterImage* dest = nullptr);
    bool Rotate2(float angle, CRasterImage* dest = nullptr, InterpolationMethod method = IM_BILINEAR,
                 OverflowMethod overflow = OM_REPEAT, const RGBQUAD* replacement = nullptr,
                 bool optimizeRightAngles = true, bool keepSize = false);
    bool Resample(long newx, long newy, int mode = 1, CRasterImage* dest = nullptr);
    bool Resample2(long newx, long newy, InterpolationMethod method = IM_BSPLINE,
                   OverflowMethod overflow = OM_REPEAT, CRasterImage* dest = nullptr,
                   bool disableAveraging = false);
    bool QIShrink(long newx, long newy, CRasterImage* dest = nullptr);
    bool Dither(long method = 0);
    bool CropRotatedRectangle(long topx, long topy, long width, long height, float angle,
                              CRasterImage* dest = nullptr);
    bool Skew(float xgain, float ygain, long xpivot = 0, long ypivot = 0, bool interpolate = false);
    bool CircleTransform(int type, long rmax = 0, float koeff = 1.0f);
    bool Crop(long left, long top, long right, long bottom, CRasterImage* dest = nullptr);
    bool Crop(const RECT& rect, CRasterImage* dest = nullptr);
    bool Expand(long left, long top, long right, long bottom, RGBQUAD canvas, CRasterImage* dest = nullptr);
    bool Expand(long newx, long newy, RGBQUAD canvas, CRasterImage* dest = nullptr);
    bool Thumbnail(long newx, long newy, RGBQUAD canvas, CRasterImage* dest = nullptr);

    // Drawing on a device context; 1 after drawing, 0 when nothing could be drawn.
    long Draw(HDC hdc, long x = 0, long y = 0, long cx = -1, long cy = -1, RECT* clip = nullptr,
              bool smooth = false) const;
    long Draw(HDC hdc, const RECT& rect, RECT* clip = nullptr, bool smooth = false) const;
    long Draw2(HDC hdc, long x = 0, long y = 0, long cx = -1, long cy = -1) const;
    long Draw2(HDC hdc, const RECT& rect) const;
    // Text into the image at (x, y), y counted from the top of the picture
    long DrawString(HDC hdc, long x, long y, const char* text, COLORREF color, const char* font, long height,
                    long weight, BYTE italic, BYTE underline, bool setAlpha = false);
    long DrawStringEx(HDC hdc, long x, long y, CxTextInfo* info, bool setAlpha = false);
    static void InitTextInfo(CxTextInfo* info);

    // Attributes
    bool IsValid() const { return m_dib != nullptr; }
    void* GetDIB() const { return m_dib; }
    BYTE* GetBits(DWORD row = 0) const;
    DWORD GetSize() const;
    bool IsInside(long x, long y) const;
    DWORD GetWidth() const { return static_cast<DWORD>(m_head.biWidth); }
    DWORD GetHeight() const { return static_cast<DWORD>(m_head.biHeight); }
    DWORD GetEffWidth() const { return m_info.effWidth; }
    DWORD GetNumColors() const { return m_head.biClrUsed; }
    WORD GetBpp() const { return m_head.biBitCount; }
    DWORD GetType() const { return m_info.type; }
    bool IsIndexed() const { return m_head.biClrUsed != 0; }
    BYTE GetColorType() const;
    long GetTransIndex() const { return m_info.transIndex; }
    void SetTransIndex(long index) { m_info.transIndex = index; }
    RGBQUAD GetTransColor() const;
    void SetTransColor(RGBQUAD color);
    bool IsTransparent() const { return m_info.transIndex >= 0; }
    long GetXDPI() const { return m_info.xDpi; }
    long GetYDPI() const { return m_info.yDpi; }
    void SetXDPI(long dpi);
    void SetYDPI(long dpi);
    DWORD GetFlags() const { return m_info.flags; }
    void SetFlags(DWORD flags, bool lockReserved = true);
    DWORD GetCodecOption(DWORD imagetype = 0) const;
    bool SetCodecOption(DWORD option, DWORD imagetype = 0);
    DWORD GetFrameDelay() const { return m_info.frameDelay; }
    void SetFrameDelay(DWORD delay) { m_info.frameDelay = delay; }
    void GetOffset(long* x, long* y) const;
    void SetOffset(long x, long y);
    BYTE GetJpegQuality() const { return m_info.jpegQuality; }
    void SetJpegQuality(BYTE quality) { m_info.jpegQuality = quality; }
    BYTE GetJpegScale() const { return m_info.jpegScale; }
    void SetJpegScale(BYTE scale) { m_info.jpegScale = scale; }
    long GetProgress() const { return m_info.progress; }
    void SetProgress(long progress) { m_info.progress = progress; }
    long GetEscape() const { return m_info.escape; }
    void SetEscape(long escape) { m_info.escape = escape; }
    bool IsEnabled() const { return m_info.enabled; }
    void Enable(bool enable = true) { m_info.enabled = enable; }
    long GetNumFrames() const { return m_info.numFrames; }
    long GetFrame() const { return m_info.frame; }
    void SetFrame(long frame) { m_info.frame = frame; }
    const char* GetLastError() const { return m_info.lastError; }

    // Palette
    DWORD GetPaletteSize() const { return m_head.biClrUsed * sizeof(RGBQUAD); }
    RGBQUAD* GetPalette() const;
    RGBQUAD GetPaletteColor(BYTE index) const;
    bool GetPaletteColor(BYTE index, BYTE* red, BYTE* green, BYTE* blue) const;
    void SetPaletteColor(BYTE index, BYTE red, BYTE green, BYTE blue, BYTE alpha = 0);
    void SetPaletteColor(BYTE index, RGBQUAD color);
    void SetPaletteColor(BYTE index, COLORREF color);
    void SetPalette(DWORD n, const BYTE* red, const BYTE* green, const BYTE* blue);
    void SetPalette(const rgb_color* colors, DWORD n);
    void SetPalette(const RGBQUAD* colors, DWORD n);
    void SetGrayPalette();
    void SetStdPalette();
    void BlendPalette(COLORREF color, long percent);
    bool IsGrayScale() const;
    bool IsSamePalette(const CRasterImage& other, bool checkAlpha = true) const;
    void SwapIndex(BYTE a, BYTE b);
    DWORD GetClrImportant() const { return m_head.biClrImportant; }
    void SetClrImportant(DWORD count);
    BYTE GetNearestIndex(RGBQUAD color);

    // Pixels (checked: coordinates outside the picture are harmless)
    BYTE GetPixelIndex(long x, long y) const;
    void SetPixelIndex(long x, long y, BYTE index);
    RGBQUAD GetPixelColor(long x, long y, bool getAlpha = true) const;
    BYTE GetPixelGray(long x, long y) const;
    void SetPixelColor(long x, long y, RGBQUAD color, bool setAlpha = false);
    void SetPixelColor(long x, long y, COLORREF color);
    void BlendPixelColor(long x, long y, RGBQUAD color, float blend, bool setAlpha = false);
    bool IsTransparent(long x, long y) const;
    void DrawLine(long startX, long endX, long startY, long endY, RGBQUAD color, bool setAlpha = false);
    void DrawLine(long startX, long endX, long startY, long endY, COLORREF color);
    static RGBQUAD RGBtoRGBQUAD(COLORREF color);
    static COLORREF RGBQUADtoRGB(RGBQUAD color);

    // Alpha plane
    void AlphaCreate();
    void AlphaDelete();
    bool AlphaIsValid() const { return m_alpha != nullptr; }
    void AlphaClear();
    void AlphaSet(BYTE level);
    void AlphaSet(long x, long y, BYTE level);
    bool AlphaSet(const CRasterImage& gray);
    BYTE AlphaGet(long x, long y) const;
    BYTE* AlphaGetPointer(long x = 0, long y = 0) const;
    void AlphaInvert();
    bool AlphaCopy(const CRasterImage& src);
    BYTE AlphaGetMax() const { return m_info.alphaMax; }
    void AlphaSetMax(BYTE level) { m_info.alphaMax = level; }
    void AlphaPaletteEnable(bool enable = true) { m_info.alphaPaletteEnabled = enable; }
    bool AlphaPaletteIsEnabled() const { return m_info.alphaPaletteEnabled; }
    bool AlphaPaletteIsValid() const;
    void AlphaPaletteClear();
    bool AlphaFlip();
    bool AlphaMirror();
    bool AlphaSplit(CRasterImage* dest) const;
    bool AlphaPaletteSplit(CRasterImage* dest) const;
    void AlphaStrip();

    // Selection plane
    bool SelectionCreate();
    bool SelectionDelete();
    bool SelectionClear();
    bool SelectionIsValid() const { return m_selection != nullptr; }
    void SelectionGetBox(RECT& box) const { box = m_info.selectionBox; }
    bool SelectionIsInside(long x, long y) const;
    bool SelectionInvert();
    bool SelectionCopy(const CRasterImage& src);
    bool SelectionAddPixel(long x, long y);
    bool SelectionAddRect(RECT r);
    bool SelectionAddEllipse(RECT r);
    bool SelectionAddPolygon(const POINT* points, long count);
    bool SelectionAddColor(RGBQUAD color);
    bool SelectionSplit(CRasterImage* dest) const;
    bool SelectionToHRGN(HRGN& region) const;

    // Sampling at fractional or outside positions
    void OverflowCoordinates(long& x, long& y, OverflowMethod method) const;
    void OverflowCoordinates(float& x, float& y, OverflowMethod method) const;
    RGBQUAD GetPixelColorWithOverflow(long x, long y, OverflowMethod method,
                                      const RGBQUAD* replacement = nullptr) const;
    RGBQUAD GetPixelColorInterpolated(float x, float y, InterpolationMethod method, OverflowMethod overflow,
                                      const RGBQUAD* replacement = nullptr) const;
    RGBQUAD GetAreaColorInterpolated(float xc, float yc, float w, float h, InterpolationMethod method,
                                     OverflowMethod overflow, const RGBQUAD* replacement = nullptr) const;
    static float KernelBSpline(float x);
    static float KernelLinear(float t);
    static float KernelCubic(float t);
    static float KernelGeneralizedCubic(float t, float a = -1);
    static float KernelLanczosSinc(float t, float r = 3);
    static float KernelBox(float x);
    static float KernelHermite(float x);
    static float KernelHamming(float x);
    static float KernelSinc(float x);
    static float KernelBlackman(float x);
    static float KernelBessel_J1(float x);
    static float KernelBessel_P1(float x);
    static float KernelBessel_Q1(float x);
    static float KernelBessel_Order1(float x);
    static float KernelBessel(float x);
    static float KernelGaussian(float x);
    static float KernelQuadratic(float x);
    static float KernelMitchell(float x);
    static float KernelCatrom(float x);

protected:
    // The attributes kept beside the bitmap; carried whole by Copy, Transfer and Ghost.
    struct RasterInfo {
        DWORD effWidth;           // bytes per pixel row
        BYTE* pixels;             // first pixel row inside the DIB block
        CRasterImage* ghostOwner; // the image this one aliases; null when it owns its memory
        CRasterImage* parent;     // the image of which this one is a layer
        DWORD type;               // format number
        char lastError[256];
        long progress;
        long escape;     // non-zero asks a long operation to stop (-1: size only)
        long transIndex; // -1 for none
        RGBQUAD transColor;
        BYTE jpegQuality;
        BYTE jpegScale;
        long frame; // frame to decode, from 0
        long numFrames;
        DWORD frameDelay; // hundredths of a second
        long xDpi, yDpi;
        RECT selectionBox;
        BYTE alphaMax;
        bool alphaPaletteEnabled;
        bool enabled; // Draw draws nothing while false
        long xOffset, yOffset;
        DWORD codecOptions[RASTER_FORMAT_COUNT];
        RGBQUAD nearestColor; // GetNearestIndex's one-entry cache
        BYTE nearestIndex;
        bool nearestValid;
        long numLayers;
        DWORD flags;                       // the high 16 bits are reserved
        unsigned long long pixelAllowance; // 0: kMaxDecodedPixels
    };

    void Startup(DWORD imagetype);
    // Create for a decoder: a picture past the limit of decoded pictures is
    // refused before any memory is taken. The check alone comes first where a
    // decoder weighs its header against its data.
    void* CreateDecoded(DWORD width, DWORD height, DWORD bpp, DWORD imagetype);
    bool CheckDecodedSize(DWORD width, DWORD height);
    void CopyInfo(const CRasterImage& src);
    void Ghost(const CRasterImage* from);
    void ForgetPictureAttributes();
    // true (refuse) with a message when the stream or the pixels are missing
    bool EncodeSafeCheck(CRasterFile* stream);
    // The result of a transformation goes to dest when given, else replaces this image.
    bool Deliver(CRasterImage& result, CRasterImage* dest);
    // A fresh picture in tmp with this image's settings, depth and palette
    // (and an alpha plane when asked and this image has one).
    bool CreateLike(CRasterImage& tmp, DWORD width, DWORD height, bool withAlpha) const;
    // A resize to the image's own size: a copy to dest when given; true then.
    bool KeepsSize(long newx, long newy, CRasterImage* dest) const;
    // tmp's pixel (x, y) takes this image's index or colour and alpha at (sx, sy),
    // with the outside rules of the checked readers.
    void CopyPixelTo(CRasterImage& tmp, long x, long y, long sx, long sy) const;
    template <class Map> bool MovePixels(DWORD newWidth, DWORD newHeight, CRasterImage* dest, Map map);
    long StampText(HDC hdc, long x, long y, const char* text, const LOGFONT& font, UINT format,
                   COLORREF color, bool setAlpha);
    RGBQUAD BicubicColor(float fx, float fy) const;
    RGBQUAD BilinearSample(float fx, float fy) const;
    RGBQUAD AreaAverageColor(float x0, float y0, float w, float h) const;
    void RowProgress(long y, long rows) { m_info.progress = rows > 0 ? 100 * y / rows : 0; }
    bool IsGhost() const { return m_info.ghostOwner != nullptr; }
    void SetLastError(const char* text);
    void Bitfield2RGB(const BYTE* src, DWORD redMask, DWORD greenMask, DWORD blueMask, BYTE bpp);
    void TakeSettings(const RasterInfo& info);
    bool PrepareFromRows(DWORD width, DWORD height, DWORD bpp);
    void StoreSourceRow(const BYTE* src, DWORD y, DWORD bpp, DWORD bytesperline, bool flip);

    BYTE BlindGetPixelIndex(long x, long y) const;
    RGBQUAD BlindGetPixelColor(long x, long y) const;
    BYTE* BlindGetPixelPointer(long x, long y) const;
    void BlindSetPixelIndex(long x, long y, BYTE index);
    void RGBtoBGR(BYTE* buffer, long length) const;
    BYTE BlindAlphaGet(long x, long y) const { return m_alpha[PlaneOffset(x, y)]; }
    size_t PlaneOffset(long x, long y) const;
    size_t PlaneSize() const;
    void SetPixelBytes(long x, long y, RGBQUAD color, bool setAlpha);
    void InvalidateNearestColor() { m_info.nearestValid = false; }
    bool CreatePlaneImage(const BYTE* plane, CRasterImage* dest) const;
    bool EnsureSelection();
    void ResetSelectionBox();
    void GrowSelectionBox(long left, long bottom, long right, long top);
    RGBQUAD OutsideColor(OverflowMethod method, const RGBQUAD* replacement) const;
    RGBQUAD BilinearColor(float x, float y, OverflowMethod overflow, const RGBQUAD* replacement) const;
    RGBQUAD KernelColor(float x, float y, InterpolationMethod method, OverflowMethod overflow,
                        const RGBQUAD* replacement) const;
    // (306 red + 601 green + 117 blue) >> 10
    static BYTE GrayLevel(const RGBQUAD& color);
    static void AddAveragingCont(const RGBQUAD& color, float weight, float& r, float& g, float& b, float& a);

    void* m_dib; // header, palette and pixel rows in one block; null when empty
    BITMAPINFOHEADER m_head;
    RasterInfo m_info;
    BYTE* m_selection; // width x height bytes, rows bottom-up, unpadded
    BYTE* m_alpha;     // width x height bytes, rows bottom-up, unpadded
    CRasterImage** m_layers;

    // The codec of a format number: a class derived from CRasterImage that adds
    // Decode(CRasterFile*) and Encode(CRasterFile*). A format whose codec is not
    // built has null entries and fails like an unknown format.
    struct CodecEntry {
        bool (*decode)(CRasterImage& target, CRasterFile* stream, DWORD type);
        bool (*encode)(CRasterImage& source, CRasterFile* stream, DWORD type);
    };
    static const CodecEntry& GetCodec(DWORD type);
    template <class Codec> static bool DecodeWith(CRasterImage& target, CRasterFile* stream, DWORD type);
    template <class Codec> static bool EncodeWith(CRasterImage& source, CRasterFile* stream, DWORD type);
    bool DecodeAs(CRasterFile* stream, DWORD type);
};
