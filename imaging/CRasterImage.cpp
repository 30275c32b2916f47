// The image record: creation, destruction, copies, hand-over and attributes.
#include "imaging/CRasterImage.h"

#include "imaging/RasterMemory.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The product width x height x bits per pixel, divided by 256, may not pass this.
const unsigned long long kMaxMemory = 256000000ULL;
// Sizes, positions and plane offsets travel as signed 32-bit values through
// the streams and the codecs, so the whole block must stay below this.
const unsigned long long kMaxBlockBytes = LONG_MAX;

// Rounds any requested depth up to 1, 4, 8 or 24: 0 becomes 1, 2 becomes 4, 5 becomes 8, and 16 or
// 32 become 24.
DWORD NormalizeBpp(DWORD bpp)
{
    if (bpp <= 1)
        return 1;
    if (bpp <= 4)
        return 4;
    if (bpp <= 8)
        return 8;
    return 24;
}

// Rows are padded to whole 32-bit words: width 10 at 24 bpp is 240 bits, (240+31)/32 = 8 words, so
// 32 bytes.
unsigned long long RowBytes(unsigned long long width, DWORD bpp)
{
    return (width * bpp + 31) / 32 * 4;
}

// Dividing the limit instead of multiplying by bpp keeps the test in range: (pixels*bpp)>>8 >
// kMaxMemory exactly when pixels*bpp > kMaxMemory*256+255, which for integers is pixels > that
// bound divided by bpp; Create normalises bpp first, so it is never zero here.
bool ExceedsMemoryLimit(DWORD width, DWORD height, DWORD bpp)
{
    // (pixels x bpp) >> 8 > kMaxMemory, without forming a product that could overflow
    const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
    return pixels > (kMaxMemory * 256 + 255) / bpp;
}

// Each pass clears the lowest set bit, so the loop runs once per set bit: 0xF800 gives 5.
int CountBits(DWORD mask)
{
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

// Shifts left for a positive count and right for a negative one.
BYTE ShiftToByte(DWORD value, int shift)
{
    // A shift of 3 moves a 5-bit field to the top of the byte, 0x1F becoming 0xF8.
    return static_cast<BYTE>(shift >= 0 ? value << shift : value >> -shift);
}

} // namespace

CRasterImage::CRasterImage(DWORD imagetype)
{
    Startup(imagetype);
}

// Startup runs first in every constructor, so Create, Copy, Load and Decode find null pointers and
// a zeroed header, and the Destroy inside them has nothing to free.
CRasterImage::CRasterImage(DWORD width, DWORD height, DWORD bpp, DWORD imagetype)
{
    Startup(imagetype);
    Create(width, height, bpp, imagetype);
}

CRasterImage::CRasterImage(const CRasterImage& src, bool copypixels, bool copyselection, bool copyalpha)
{
    Startup(src.GetType());
    Copy(src, copypixels, copyselection, copyalpha);
}

CRasterImage::CRasterImage(const TCHAR* filename, DWORD imagetype)
{
    Startup(imagetype);
    Load(filename, imagetype);
}

CRasterImage::CRasterImage(FILE* stream, DWORD imagetype)
{
    Startup(imagetype);
    Decode(stream, imagetype);
}

CRasterImage::CRasterImage(CRasterFile* stream, DWORD imagetype)
{
    Startup(imagetype);
    Decode(stream, imagetype);
}

CRasterImage::CRasterImage(BYTE* buffer, DWORD size, DWORD imagetype)
{
    Startup(imagetype);
    Decode(buffer, size, imagetype);
}

CRasterImage::~CRasterImage()
{
    Destroy();
}

CRasterImage& CRasterImage::operator=(const CRasterImage& src)
{
    if (this != &src)
        Copy(src, true, true, true);
    return *this;
}

// Frees nothing, so it sets up an image that holds no blocks yet.
void CRasterImage::Startup(DWORD imagetype)
{
    m_dib = nullptr;
    m_selection = nullptr;
    m_alpha = nullptr;
    m_layers = nullptr;
    memset(&m_head, 0, sizeof(m_head));
    memset(&m_info, 0, sizeof(m_info));
    m_info.type = imagetype;
    m_info.jpegQuality = 90;
    m_info.alphaMax = 255;
    // -1 means no transparent palette index, the value GetTransColor tests for.
    m_info.transIndex = -1;
    m_info.enabled = true;
    // SetXDPI and SetYDPI also patch the block when m_dib is set, which is why m_dib is nulled
    // above first.
    SetXDPI(96);
    SetYDPI(96);
}

void* CRasterImage::Create(DWORD width, DWORD height, DWORD bpp, DWORD imagetype)
{
    // Destroy refuses on a ghost, so Create fails before touching memory the ghost aliases.
    if (!Destroy())
        return nullptr;
    if (width == 0 || height == 0) {
        SetLastError("CRasterImage::Create : width and height must be greater than zero");
        return nullptr;
    }
    bpp = NormalizeBpp(bpp);
    // 24-bit images carry no palette; the others carry 2^bpp entries, 256 for 8 bpp.
    const DWORD colors = bpp == 24 ? 0 : 1u << bpp;
    const unsigned long long effWidth = RowBytes(width, bpp);
    const unsigned long long imageBytes = effWidth * height;
    const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
    // The header's width, height and image size are 32-bit fields: anything that
    // does not fit them (or the streams' signed sizes) is refused here rather
    // than allocated short for a decoder to overrun.
    if (ExceedsMemoryLimit(width, height, bpp) || pixels > kMaxBlockBytes ||
        sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD) + imageBytes > kMaxBlockBytes) {
        SetLastError("RASTER_MAX_MEMORY exceeded");
        return nullptr;
    }

    m_info.type = imagetype;
    m_info.effWidth = static_cast<DWORD>(effWidth);
    m_head.biSize = sizeof(BITMAPINFOHEADER);
    m_head.biWidth = static_cast<LONG>(width);
    m_head.biHeight = static_cast<LONG>(height);
    m_head.biPlanes = 1;
    m_head.biBitCount = static_cast<WORD>(bpp);
    m_head.biCompression = BI_RGB;
    m_head.biSizeImage = static_cast<DWORD>(imageBytes);
    m_head.biClrUsed = colors;
    m_head.biClrImportant = 0;

    // zeroed, palette included, so that a short read never leaves old memory in the pixels
    m_dib = raster_memory::Allocate(GetSize());
    if (!m_dib) {
        SetLastError("CRasterImage::Create can't allocate memory");
        return nullptr;
    }
    InvalidateNearestColor();
    SelectionDelete();
    AlphaDelete();
    // The block starts with a copy of the header, then the palette, then the rows: the layout
    // GetBits and GetSize rely on.
    memcpy(m_dib, &m_head, sizeof(m_head));
    // m_info.pixels caches the first row, so it has to follow every new m_dib.
    m_info.pixels = GetBits(0);
    return m_dib;
}

bool CRasterImage::IsDecodableSize(unsigned long long width, unsigned long long height)
{
    // The product is formed only after both sides pass, so each factor is at most
    // kMaxDecodedPixels.
    return width > 0 && height > 0 && width <= kMaxDecodedPixels && height <= kMaxDecodedPixels &&
           width * height <= kMaxDecodedPixels;
}

const char CRasterImage::kOverAllowance[] = "picture past the caller's allowance";

bool CRasterImage::CheckDecodedSize(DWORD width, DWORD height)
{
    // A zero side passes here and is left for Create to refuse.
    if (width == 0 || height == 0)
        return true;
    if (!IsDecodableSize(width, height)) {
        SetLastError("RASTER_MAX_MEMORY exceeded");
        return false;
    }
    // An allowance of 0 means no cap beyond the fixed limit; otherwise the pixel count must not
    // pass it.
    if (m_info.pixelAllowance != 0 &&
        static_cast<unsigned long long>(width) * height > m_info.pixelAllowance) {
        SetLastError(kOverAllowance);
        return false;
    }
    return true;
}

void* CRasterImage::CreateDecoded(DWORD width, DWORD height, DWORD bpp, DWORD imagetype)
{
    // The size is checked first, so a refused picture records its error and allocates nothing.
    return CheckDecodedSize(width, height) ? Create(width, height, bpp, imagetype) : nullptr;
}

bool CRasterImage::Destroy()
{
    // a ghost aliases another image's memory and must never free it
    if (IsGhost())
        return false;
    if (m_layers) {
        // numLayers must match the length of the array, since each entry is deleted as its own
        // object.
        for (long i = 0; i < m_info.numLayers; ++i)
            delete m_layers[i];
        delete[] m_layers;
        m_layers = nullptr;
    }
    // free on a null pointer does nothing, so absent planes need no test.
    free(m_selection);
    m_selection = nullptr;
    free(m_alpha);
    m_alpha = nullptr;
    free(m_dib);
    m_dib = nullptr;
    return true;
}

void CRasterImage::TakeSettings(const RasterInfo& info)
{
    m_info = info;
    // settings only: never the source's memory, ownership or palette cache
    m_info.pixels = nullptr;
    m_info.ghostOwner = nullptr;
    m_info.parent = nullptr;
    m_info.numLayers = 0;
    m_info.nearestValid = false;
}

void CRasterImage::Copy(const CRasterImage& src, bool copypixels, bool copyselection, bool copyalpha)
{
    // a ghost keeps what it aliases, as its Create would refuse anyway
    if (this == &src || !Destroy())
        return;
    // a copy is always an independent image, even the copy of a ghost
    TakeSettings(src.m_info);
    m_head = src.m_head;
    // An empty source leaves this image empty too, but holding the source's settings and header.
    if (!src.IsValid())
        return;
    if (!Create(src.GetWidth(), src.GetHeight(), src.GetBpp(), src.GetType()))
        return;
    // Without pixels the new rows stay zeroed from the allocation, yet the palette is still taken
    // so indices keep their colours.
    if (copypixels)
        memcpy(m_dib, src.m_dib, GetSize());
    else
        SetPalette(src.GetPalette(), 256);
    // Create starts with no important colours; the copy searches the same colours as its source
    SetClrImportant(src.GetClrImportant());
    if (copyselection && src.m_selection) {
        // Planes hold one byte per pixel, width times height, with no row padding.
        m_selection = static_cast<BYTE*>(malloc(PlaneSize()));
        // A failed plane allocation drops only that plane; the pixels are already copied.
        if (m_selection) {
            memcpy(m_selection, src.m_selection, PlaneSize());
            m_info.selectionBox = src.m_info.selectionBox;
        }
    }
    if (copyalpha && src.m_alpha) {
        m_alpha = static_cast<BYTE*>(malloc(PlaneSize()));
        if (m_alpha)
            memcpy(m_alpha, src.m_alpha, PlaneSize());
    }
}

void CRasterImage::CopyInfo(const CRasterImage& src)
{
    // Settings are taken only while no pixel block exists; an image with pixels keeps its own.
    if (!m_dib)
        TakeSettings(src.m_info);
}

// Moves every pointer over and zeroes the source, so exactly one object frees each block; fails
// only when this image is a ghost and can't release what it aliases.
bool CRasterImage::Transfer(CRasterImage& from)
{
    if (this == &from)
        return true;
    if (!Destroy())
        return false;
    m_head = from.m_head;
    m_info = from.m_info;
    m_dib = from.m_dib;
    m_selection = from.m_selection;
    m_alpha = from.m_alpha;
    m_layers = from.m_layers;
    memset(&from.m_head, 0, sizeof(from.m_head));
    memset(&from.m_info, 0, sizeof(from.m_info));
    from.m_dib = nullptr;
    from.m_selection = nullptr;
    from.m_alpha = nullptr;
    from.m_layers = nullptr;
    return true;
}

void CRasterImage::Ghost(const CRasterImage* from)
{
    if (!from)
        return;
    // Every block and the layer array are shared, not copied, so the source must outlive this
    // image.
    m_head = from->m_head;
    m_info = from->m_info;
    m_dib = from->m_dib;
    m_selection = from->m_selection;
    m_alpha = from->m_alpha;
    m_layers = from->m_layers;
    m_info.ghostOwner = const_cast<CRasterImage*>(from);
}

bool CRasterImage::PrepareFromRows(DWORD width, DWORD height, DWORD bpp)
{
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return false;
    // Create normalises 32 to 24, so a 32-bit source gets 24-bit rows and its fourth byte goes to
    // the alpha plane made below.
    if (!Create(width, height, bpp, 0))
        return false;
    // Palette depths start grey, so source indices read as grey levels.
    if (bpp < 24)
        SetGrayPalette();
    if (bpp == 32)
        AlphaCreate();
    return true;
}

void CRasterImage::StoreSourceRow(const BYTE* src, DWORD y, DWORD bpp, DWORD bytesperline, bool flip)
{
    // Flip sends source row 0 to the last stored row: with height 4, y=0 lands in row 3.
    const DWORD row = flip ? GetHeight() - 1 - y : y;
    BYTE* dst = GetBits(row);
    if (bpp != 32) {
        // At most one padded row is copied; a shorter source stride leaves the rest of the row
        // zero.
        memcpy(dst, src, std::min(m_info.effWidth, bytesperline));
        return;
    }
    // The pixel count is capped by what the source stride holds, four bytes per pixel.
    const long width = static_cast<long>(std::min<DWORD>(GetWidth(), bytesperline / 4));
    for (long x = 0; x < width; ++x) {
        memcpy(dst + 3 * x, src + 4 * x, 3);
        if (m_alpha)
            m_alpha[PlaneOffset(x, static_cast<long>(row))] = src[4 * x + 3];
    }
}

bool CRasterImage::CreateFromArray(const BYTE* pixels, DWORD width, DWORD height, DWORD bpp,
                                   DWORD bytesperline, bool flip)
{
    if (!pixels || !PrepareFromRows(width, height, bpp))
        return false;
    for (DWORD y = 0; y < height; ++y)
        StoreSourceRow(pixels + static_cast<size_t>(y) * bytesperline, y, bpp, bytesperline, flip);
    return true;
}

bool CRasterImage::CreateFromMatrix(BYTE* const* rows, DWORD width, DWORD height, DWORD bpp,
                                    DWORD bytesperline, bool flip)
{
    if (!rows || !PrepareFromRows(width, height, bpp))
        return false;
    for (DWORD y = 0; y < height; ++y) {
        // Null rows are skipped and stay zero.
        if (rows[y])
            StoreSourceRow(rows[y], y, bpp, bytesperline, flip);
    }
    return true;
}

void CRasterImage::Bitfield2RGB(const BYTE* src, DWORD redMask, DWORD greenMask, DWORD blueMask, BYTE bpp)
{
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    if (!m_dib || !src)
        return;
    if (bpp == 16) {
        // blue sits in the low bits, green above it, red above both
        const int nr = CountBits(redMask & 0xFFFF);
        const int ng = CountBits(greenMask & 0xFFFF);
        const int nb = CountBits(blueMask & 0xFFFF);
        // 16-bit rows are padded to 4 bytes: width 3 takes 6 bytes, rounded up to 8 by (3+1)/2*4.
        const size_t srcStride = static_cast<size_t>((width + 1) / 2) * 4;
        // the 16-bit source is never larger than the 24-bit rows: walking backwards
        // keeps an in-place conversion from overwriting pixels not yet read
        for (long y = height - 1; y >= 0; --y) {
            const BYTE* srcRow = src + srcStride * y;
            BYTE* dst = GetBits(static_cast<DWORD>(y));
            for (long x = width - 1; x >= 0; --x) {
                // Each source pixel is a little-endian 16-bit word.
                const DWORD w = srcRow[2 * x] | (srcRow[2 * x + 1] << 8);
                // For 5-6-5 masks, blue shifts left 3, green right 3 (0x7E0 becomes 0xFC) and red
                // right 8 (0xF800 becomes 0xF8), filling each byte from its top bit.
                dst[3 * x] = ShiftToByte(w & blueMask, 8 - nb);
                dst[3 * x + 1] = ShiftToByte(w & greenMask, 8 - nb - ng);
                dst[3 * x + 2] = ShiftToByte(w & redMask, 8 - nb - ng - nr);
            }
        }
    } else if (bpp == 32) {
        // the 32-bit source is never smaller than the 24-bit rows: walking forwards
        // keeps an in-place conversion safe
        const size_t srcStride = static_cast<size_t>(width) * 4;
        for (long y = 0; y < height; ++y) {
            const BYTE* srcRow = src + srcStride * y;
            BYTE* dst = GetBits(static_cast<DWORD>(y));
            for (long x = 0; x < width; ++x)
                memmove(dst + 3 * x, srcRow + 4 * x, 3);
        }
    }
}

BYTE* CRasterImage::GetBits(DWORD row) const
{
    if (!m_dib)
        return nullptr;
    BYTE* first = static_cast<BYTE*>(m_dib) + m_head.biSize + GetPaletteSize();
    // The offset is header size plus palette size plus effWidth bytes per row.
    if (row == 0)
        return first;
    // A row past the height gives null instead of an address beyond the block.
    if (row >= GetHeight())
        return nullptr;
    return first + static_cast<size_t>(m_info.effWidth) * row;
}

DWORD CRasterImage::GetSize() const
{
    // Matches what Create allocated as long as the header is left unchanged.
    return m_head.biSize + m_head.biSizeImage + GetPaletteSize();
}

bool CRasterImage::IsInside(long x, long y) const
{
    return x >= 0 && y >= 0 && x < m_head.biWidth && y < m_head.biHeight;
}

size_t CRasterImage::PlaneSize() const
{
    // The alpha and selection planes use this size, with no row padding unlike the pixel rows.
    return static_cast<size_t>(GetWidth()) * GetHeight();
}

size_t CRasterImage::PlaneOffset(long x, long y) const
{
    return static_cast<size_t>(y) * GetWidth() + static_cast<size_t>(x);
}

void CRasterImage::Clear(BYTE value)
{
    if (!m_dib)
        return;
    // Packed depths repeat the value across each byte: at 1 bpp any nonzero becomes 255, and at 4
    // bpp the nibble is doubled, 5 giving 0x55 (5*17=85).
    if (m_head.biBitCount == 1)
        value = value ? 255 : 0;
    else if (m_head.biBitCount == 4)
        value = static_cast<BYTE>((value & 15) * 17);
    // Only the pixel rows are filled; header and palette stay as they were.
    memset(GetBits(0), value, m_head.biSizeImage);
}

void CRasterImage::FreeMemory(void* block)
{
    free(block);
}

const char* CRasterImage::GetVersion()
{
    return "CRasterImage 5.99c";
}

float CRasterImage::GetVersionNumber()
{
    return 5.99003f;
}

BYTE CRasterImage::GrayLevel(const RGBQUAD& c)
{
    // The weights sum to 1024, so the shift by 10 divides: white gives 255*1024>>10 = 255.
    return static_cast<BYTE>((306 * c.rgbRed + 601 * c.rgbGreen + 117 * c.rgbBlue) >> 10);
}

int CRasterImage::CompareColors(const void* a, const void* b)
{
    // Both grey levels are 0..255, so their difference fits an int and orders colours by
    // brightness, as qsort expects.
    return GrayLevel(*static_cast<const RGBQUAD*>(a)) - GrayLevel(*static_cast<const RGBQUAD*>(b));
}

BYTE CRasterImage::GetColorType() const
{
    if (m_alpha)
        return 4;
    return m_head.biBitCount > 8 ? 2 : 1;
}

RGBQUAD CRasterImage::GetTransColor() const
{
    // On palette images a set index overrides the stored colour; 24-bit images always use
    // transColor.
    if (m_head.biBitCount < 24 && m_info.transIndex != -1)
        return GetPaletteColor(static_cast<BYTE>(m_info.transIndex));
    return m_info.transColor;
}

void CRasterImage::SetTransColor(RGBQUAD color)
{
    // The stored colour never carries a fourth byte.
    color.rgbReserved = 0;
    m_info.transColor = color;
}

static LONG PixelsPerMetre(long dpi)
{
    // 39.37 inches per metre, rounded to the nearest whole: 96 dpi gives 3779.53 + 0.5, floored to
    // 3780.
    return static_cast<LONG>(std::floor(dpi * 39.37007874015748 + 0.5));
}

void CRasterImage::SetXDPI(long dpi)
{
    // A value below 1 falls back to 96; the block's own header is patched too, so it stays in step
    // with m_head.
    if (dpi < 1)
        dpi = 96;
    m_info.xDpi = dpi;
    m_head.biXPelsPerMeter = PixelsPerMetre(dpi);
    if (m_dib)
        static_cast<BITMAPINFOHEADER*>(m_dib)->biXPelsPerMeter = m_head.biXPelsPerMeter;
}

void CRasterImage::SetYDPI(long dpi)
{
    if (dpi < 1)
        dpi = 96;
    m_info.yDpi = dpi;
    m_head.biYPelsPerMeter = PixelsPerMetre(dpi);
    if (m_dib)
        static_cast<BITMAPINFOHEADER*>(m_dib)->biYPelsPerMeter = m_head.biYPelsPerMeter;
}

void CRasterImage::SetFlags(DWORD flags, bool lockReserved)
{
    // lockReserved keeps only the low 16 bits of the flags.
    m_info.flags = lockReserved ? (flags & 0xFFFF) : flags;
}

DWORD CRasterImage::GetCodecOption(DWORD imagetype) const
{
    // Type 0 stands for the image's own format.
    if (imagetype == 0)
        imagetype = m_info.type;
    // Types outside the table read as 0 rather than indexing past it.
    return imagetype < RASTER_FORMAT_COUNT ? m_info.codecOptions[imagetype] : 0;
}

bool CRasterImage::SetCodecOption(DWORD option, DWORD imagetype)
{
    if (imagetype == 0)
        imagetype = m_info.type;
    if (imagetype >= RASTER_FORMAT_COUNT)
        return false;
    m_info.codecOptions[imagetype] = option;
    return true;
}

void CRasterImage::GetOffset(long* x, long* y) const
{
    if (x)
        *x = m_info.xOffset;
    if (y)
        *y = m_info.yOffset;
}

void CRasterImage::SetOffset(long x, long y)
{
    m_info.xOffset = x;
    m_info.yOffset = y;
}

void CRasterImage::SetLastError(const char* text)
{
    // Longer texts are cut and always end in a terminator; a null text becomes empty.
    strncpy(m_info.lastError, text ? text : "", sizeof(m_info.lastError) - 1);
    m_info.lastError[sizeof(m_info.lastError) - 1] = '\0';
}
