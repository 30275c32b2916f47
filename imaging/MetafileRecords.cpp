/*
 * Rebuilds enhanced and Windows metafiles into new buffers that hold only records of kinds listed
 * here, each with its counts and offsets checked against its own size. The EMF cleaner also checks
 * coordinates against how far they would reach on the device. CleanEmf and CleanWmf each build a
 * cleaner over the input and call Run. Run copies the header, walks the records in order, appends
 * those that Keep or Judge accept, adds a closing record if needed and rewrites the header's
 * totals. The EMF cleaner carries mapping state from record to record, so order matters. The WMF
 * cleaner carries the object table, so a later record's index must name a live slot.
 */
#include "imaging/MetafileRecords.h"

#include "imaging/CRasterImage.h"
#include "imaging/RasterCodecIO.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using raster_io::Dword;
using raster_io::PutDword;
using raster_io::PutWord;
using raster_io::Word;

namespace {

// No drawing may reach further than this many pixels from the origin of the
// surface: GDI's cost for an ellipse, an arc or a wide pen grows with its
// size on the device, whatever part of it shows.
const double kMaxReach = 1 << 22;
// Fonts are rendered glyph by glyph at their size on the device.
const double kMaxFontReach = 4096;
// This limits a pen's width on the device, for CreatePen and ExtCreatePen.
const double kMaxPenReach = 65536;
// A palette of a metafile is never larger than this.
const DWORD kMaxPaletteEntries = 4096;

unsigned long long RowBytes(unsigned long long width, DWORD bpp)
{
    // Rows are padded to a 32-bit boundary. For example, 10 pixels at 24 bits give (240 + 31) / 32
    // * 4 = 32 bytes.
    return (width * bpp + 31) / 32 * 4;
}

// The layout of a packed bitmap of a record: the bytes of its header, masks
// and colour table, and of its rows. False for what the record may not hold:
// compressed rows, odd depths, a picture past the limit of decoded pictures.
bool DibLayout(const BYTE* bmi, unsigned long long available, DWORD usage, unsigned long long& infoBytes,
               unsigned long long& rowBytes)
{
    // usage must be DIB_RGB_COLORS or DIB_PAL_COLORS, and at least a whole 40-byte header must be
    // readable.
    if (available < sizeof(BITMAPINFOHEADER) || usage > DIB_PAL_COLORS)
        return false;
    const DWORD headerSize = Dword(bmi);
    const LONG width = static_cast<LONG>(Dword(bmi + 4));
    const LONG height = static_cast<LONG>(Dword(bmi + 8));
    const WORD planes = Word(bmi + 12), bpp = Word(bmi + 14);
    const DWORD compression = Dword(bmi + 16), used = Dword(bmi + 32);
    // A negative height means top-down rows. LONG_MIN is refused because its absolute value does
    // not fit in a LONG.
    if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > available || width <= 0 || height == 0 ||
        height == LONG_MIN || planes != 1)
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    const bool fields = compression == BI_BITFIELDS && (bpp == 16 || bpp == 32);
    if (compression != BI_RGB && !fields)
        return false;
    const unsigned long long rows = static_cast<unsigned long long>(std::llabs(height));
    if (!CRasterImage::IsDecodableSize(static_cast<unsigned long long>(width), rows))
        return false;
    // A nonzero used field overrides the table size, but it may not exceed 2^bpp at 8 bits or
    // fewer, or 256 above that. At 8 bits with used 0 the table has 256 entries.
    const DWORD most = bpp <= 8 ? 1u << bpp : 256;
    const DWORD colours = used ? used : (bpp <= 8 ? 1u << bpp : 0);
    if (colours > most)
        return false;
    const DWORD entry = usage == DIB_PAL_COLORS ? sizeof(WORD) : sizeof(RGBQUAD);
    // A 40-byte header with bit fields is followed by three 32-bit masks, hence the extra 12
    // bytes. For example, 8 bits, used 0 and RGB entries give 40 + 256 * 4 = 1064 bytes.
    infoBytes = headerSize + (fields && headerSize == sizeof(BITMAPINFOHEADER) ? 12 : 0) +
                static_cast<unsigned long long>(colours) * entry;
    // The row total uses the absolute height, so top-down and bottom-up bitmaps need the same
    // number of bytes.
    rowBytes = RowBytes(static_cast<unsigned long long>(width), bpp) * rows;
    // Only the info part must fit in available. Callers compare rowBytes with their own byte
    // counts.
    return infoBytes <= available;
}

// ---------------------------------------------------------------------------
// Enhanced metafiles

struct EmfRecord {
    // These are the record's bytes and its declared size, which Run has already checked against
    // the end of the metafile.
    const BYTE* p;
    size_t size;
    // A read that would pass the record's end yields 0 instead.
    DWORD U32(size_t at) const { return at + 4 <= size ? Dword(p + at) : 0; }
    LONG L32(size_t at) const { return static_cast<LONG>(U32(at)); }
    bool Has(unsigned long long at, unsigned long long bytes) const
    {
        // The test is written as a subtraction so that at + bytes cannot overflow.
        return at <= size && bytes <= size - at;
    }
};

// What the metafile's own mapping records make of its coordinates, followed
// closely enough to bound how far on the device a coordinate lands.
struct Mapping {
    int mode = MM_TEXT;
    double winOrg[2] = {0, 0}, winExt[2] = {1, 1}, vpOrg[2] = {0, 0}, vpExt[2] = {1, 1};
    double world[6] = {1, 0, 0, 1, 0, 0};

    // Bounds the device distance of a coordinate of magnitude c. The largest world factor covers
    // both axes together (hence 2 * c * m), plus the translations. Then the window origin is
    // added, the result is scaled, and the viewport origin is added. Example: anisotropic mode,
    // window extent 100, viewport extent 1000, identity world, c = 1000 gives (2000 + 0) * 10 =
    // 20000, plus the viewport origin.
    double Reach(double c) const
    {
        const double m = std::max(std::max(std::fabs(world[0]), std::fabs(world[1])),
                                  std::max(std::fabs(world[2]), std::fabs(world[3])));
        const double page = 2 * c * m + std::fabs(world[4]) + std::fabs(world[5]);
        // the fixed modes map a unit to at most a few pixels of a fine device
        double scale = 8;
        if (mode == MM_TEXT)
            scale = 1;
        else if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC)
            scale = std::max(std::fabs(vpExt[0] / winExt[0]), std::fabs(vpExt[1] / winExt[1]));
        const double origin = std::max(std::fabs(winOrg[0]), std::fabs(winOrg[1]));
        return (page + origin) * scale + std::max(std::fabs(vpOrg[0]), std::fabs(vpOrg[1]));
    }
};

class EmfCleaner {
public:
    EmfCleaner(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
    bool Run(std::vector<BYTE>& out);

private:
    bool Keep(const EmfRecord& r);
    bool Coordinates(const EmfRecord& r, size_t at, unsigned long long count, bool shorts) const;
    // Stock objects, marked by the high bit, must be at most STOCK_LAST. Other handles must lie in
    // 1 to m_handles - 1, so slot 0 is refused.
    bool Handle(DWORD index, bool stockAllowed) const
    {
        if (stockAllowed && (index & ENHMETA_STOCK_OBJECT))
            return (index & ~ENHMETA_STOCK_OBJECT) <= STOCK_LAST;
        return index >= 1 && index < m_handles;
    }
    bool Dib(const EmfRecord& r, size_t at, DWORD usage, bool optional) const;
    bool Region(const EmfRecord& r, size_t sizeAt, size_t dataAt, bool emptyAllowed) const;
    bool FollowMapping(const EmfRecord& r);
    bool Polygons(const EmfRecord& r, bool shorts) const;
    bool Text(const EmfRecord& r) const;
    bool Gradient(const EmfRecord& r) const;

    const BYTE* m_data;
    size_t m_size;
    // This is the handle count from the header. Until Run sets it, no non-stock handle passes.
    DWORD m_handles = 0;
    Mapping m_map;
    // SaveDC pushes a copy of the mapping here and RestoreDC pops one.
    std::vector<Mapping> m_saved;
};

bool EmfCleaner::Coordinates(const EmfRecord& r, size_t at, unsigned long long count, bool shorts) const
{
    // count is a number of values, not points: each point has two values.
    const size_t step = shorts ? 2 : 4;
    if (!r.Has(at, count * step))
        return false;
    double most = 0;
    for (unsigned long long i = 0; i < count; ++i) {
        const BYTE* v = r.p + at + i * step;
        // 16-bit values are read signed, so 0xFFFF counts as -1, not 65535.
        const double value = shorts ? static_cast<SHORT>(Word(v)) : static_cast<LONG>(Dword(v));
        most = std::max(most, std::fabs(value));
    }
    // Only the largest magnitude is tested, since Reach grows with it.
    return m_map.Reach(most) <= kMaxReach;
}

bool EmfCleaner::Dib(const EmfRecord& r, size_t at, DWORD usage, bool optional) const
{
    const DWORD offBmi = r.U32(at), cbBmi = r.U32(at + 4), offBits = r.U32(at + 8), cbBits = r.U32(at + 12);
    // Records whose bitmap is optional mark its absence with all four fields zero.
    if (optional && offBmi == 0 && cbBmi == 0 && offBits == 0 && cbBits == 0)
        return true;
    unsigned long long info = 0, rows = 0;
    // The header and the rows are each located inside the record by their own offset and size. The
    // rows' computed size must then fit within cbBits.
    return r.Has(offBmi, cbBmi) && r.Has(offBits, cbBits) &&
           DibLayout(r.p + offBmi, cbBmi, usage, info, rows) && rows <= cbBits;
}

// Region data: a 32-byte header (size, type, count of rectangles, bytes,
// bounds) and the rectangles.
bool EmfCleaner::Region(const EmfRecord& r, size_t sizeAt, size_t dataAt, bool emptyAllowed) const
{
    const DWORD bytes = r.U32(sizeAt);
    // A zero size passes only for callers that allow it, and then only if the data offset still
    // lies within the record.
    if (bytes == 0)
        return emptyAllowed && r.Has(dataAt, 0);
    if (bytes < 32 || !r.Has(dataAt, bytes))
        return false;
    const unsigned long long rects = Dword(r.p + dataAt + 8);
    // Rectangles are 16 bytes each after the 32-byte header. The checked values start at the
    // bounds at offset 16: four for the bounds plus four per rectangle. For example, 2 rectangles
    // need 64 + 32 = 96 bytes and 12 checked values.
    return rects * 16 + 32 <= bytes && Coordinates(r, dataAt + 16, 4 + rects * 4, false);
}

bool EmfCleaner::Polygons(const EmfRecord& r, bool shorts) const
{
    const unsigned long long polys = r.U32(24), points = r.U32(28);
    // Each polygon's point count is a 32-bit value starting at offset 32.
    if (!r.Has(32, polys * 4))
        return false;
    unsigned long long total = 0;
    // Each addition is at most 2^32 - 1 and polys fits in the record, so total cannot overflow.
    for (unsigned long long i = 0; i < polys; ++i)
        total += Dword(r.p + 32 + i * 4);
    // The polygons may not claim more points than the record lists, and every listed point is
    // checked, two values each.
    return total <= points && Coordinates(r, 32 + polys * 4, points * 2, shorts);
}

// Vertices (x, y and four 16-bit colours each), then triangles of three
// vertex indices or rectangles of two; every index must name a vertex.
bool EmfCleaner::Gradient(const EmfRecord& r) const
{
    const unsigned long long vertices = r.U32(24), shapes = r.U32(28);
    const DWORD mode = r.U32(32);
    const unsigned long long corners = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
    // Modes 0 and 1 fill rectangles and 2 fills triangles; higher modes are refused. Vertices and
    // index lists must both fit in the record.
    if (mode > GRADIENT_FILL_TRIANGLE || !r.Has(36, vertices * 16) ||
        !r.Has(36 + vertices * 16, shapes * corners * 4))
        return false;
    for (unsigned long long i = 0; i < vertices; ++i)
        if (!Coordinates(r, static_cast<size_t>(36 + i * 16), 2, false))
            return false;
    const size_t mesh = static_cast<size_t>(36 + vertices * 16);
    // Each triangle has three 32-bit indices and each rectangle two.
    for (unsigned long long i = 0; i < shapes * corners; ++i)
        if (Dword(r.p + mesh + i * 4) >= vertices)
            return false;
    return true;
}

bool EmfCleaner::Text(const EmfRecord& r) const
{
    // 76 bytes reach past offDx, the last fixed field read here.
    if (r.size < 76)
        return false;
    const unsigned long long chars = r.U32(44);
    const DWORD offString = r.U32(48), options = r.U32(52), offDx = r.U32(72);
    // Wide text has two bytes a character. With ETO_PDY the spacing array holds an x and a y value
    // for each character.
    const unsigned long long charBytes = r.U32(0) == EMR_EXTTEXTOUTW ? 2 : 1;
    const unsigned long long dxBytes = (options & ETO_PDY) ? 8 : 4;
    // With no characters the string and spacing offsets are not examined. Only the reference point
    // at 36 and the rectangle at 56 are checked.
    if (chars == 0)
        return Coordinates(r, 36, 2, false) && Coordinates(r, 56, 4, false);
    return r.Has(offString, chars * charBytes) && r.Has(offDx, chars * dxBytes) &&
           Coordinates(r, 36, 2, false) && Coordinates(r, 56, 4, false);
}

// Follows the records that move the metafile's coordinates onto the device;
// false for those GDI would refuse (a zero extent or divisor, a world
// transform that is not finite).
bool EmfCleaner::FollowMapping(const EmfRecord& r)
{
    const DWORD type = r.U32(0);
    // Each of the n floats must be finite and at most a million in magnitude.
    auto finite = [&](size_t at, int n) {
        for (int i = 0; i < n; ++i) {
            float f;
            memcpy(&f, r.p + at + 4 * i, sizeof(f));
            if (!std::isfinite(f) || std::fabs(f) > 1e6f)
                return false;
        }
        return true;
    };
    auto xform = [&](size_t at, double* m) {
        for (int i = 0; i < 6; ++i) {
            float f;
            memcpy(&f, r.p + at + 4 * i, sizeof(f));
            m[i] = f;
        }
    };
    switch (type) {
    case EMR_SETMAPMODE: {
        const int mode = r.L32(8);
        if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
            return false;
        // Fixed modes reset the extents, so a later switch to an isotropic or anisotropic mode
        // starts from them and not from stale values.
        if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) {
            m_map.winExt[0] = m_map.winExt[1] = 1;
            m_map.vpExt[0] = m_map.vpExt[1] = mode == MM_TEXT ? 1 : 8;
        }
        m_map.mode = mode;
        return true;
    }
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX: {
        const LONG cx = r.L32(8), cy = r.L32(12);
        if (cx == 0 || cy == 0)
            return false;
        double* ext = type == EMR_SETWINDOWEXTEX ? m_map.winExt : m_map.vpExt;
        ext[0] = cx;
        ext[1] = cy;
        return true;
    }
    case EMR_SCALEWINDOWEXTEX:
    case EMR_SCALEVIEWPORTEXTEX: {
        const LONG xNum = r.L32(8), xDen = r.L32(12), yNum = r.L32(16), yDen = r.L32(20);
        if (xNum == 0 || xDen == 0 || yNum == 0 || yDen == 0)
            return false;
        double* ext = type == EMR_SCALEWINDOWEXTEX ? m_map.winExt : m_map.vpExt;
        // For example, an extent of 100 scaled by 3/2 becomes 150.
        ext[0] = ext[0] * xNum / xDen;
        ext[1] = ext[1] * yNum / yDen;
        return true;
    }
    case EMR_SETWINDOWORGEX:
        m_map.winOrg[0] = r.L32(8);
        m_map.winOrg[1] = r.L32(12);
        return true;
    case EMR_SETVIEWPORTORGEX:
        m_map.vpOrg[0] = r.L32(8);
        m_map.vpOrg[1] = r.L32(12);
        return true;
    case EMR_SETWORLDTRANSFORM:
        if (!finite(8, 6))
            return false;
        xform(8, m_map.world);
        return true;
    case EMR_MODIFYWORLDTRANSFORM: {
        if (!finite(8, 6))
            return false;
        double m[6];
        xform(8, m);
        const DWORD how = r.U32(32);
        double* w = m_map.world;
        if (how == MWT_IDENTITY) {
            const double identity[6] = {1, 0, 0, 1, 0, 0};
            std::copy(identity, identity + 6, w);
        } else if (how == MWT_LEFTMULTIPLY || how == MWT_RIGHTMULTIPLY || how == 4 /* MWT_SET */) {
            const double* a = how == MWT_RIGHTMULTIPLY ? w : m;
            const double* b = how == MWT_RIGHTMULTIPLY ? m : w;
            // This is the product of two affine transforms, a then b, with the translation held in
            // elements 4 and 5.
            const double product[6] = {a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],
                                       a[2] * b[0] + a[3] * b[2],        a[2] * b[1] + a[3] * b[3],
                                       a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
            std::copy(how == 4 ? m : product, (how == 4 ? m : product) + 6, w);
        } else {
            return false;
        }
        return true;
    }
    case EMR_SAVEDC:
        // Saves are capped at 1024; a further SaveDC record is dropped.
        if (m_saved.size() >= 1024)
            return false;
        m_saved.push_back(m_map);
        return true;
    case EMR_RESTOREDC: {
        const LONG level = r.L32(8);
        const size_t depth = m_saved.size();
        size_t keep = depth;
        // Negative levels count back from the top: level -1 with 3 saved keeps 2 and restores the
        // third. Positive levels are absolute: level 1 restores the first save and empties the
        // stack.
        if (level < 0 && static_cast<unsigned long long>(-static_cast<long long>(level)) <= depth)
            keep = depth - static_cast<size_t>(-static_cast<long long>(level));
        else if (level > 0 && static_cast<size_t>(level) <= depth)
            keep = static_cast<size_t>(level) - 1;
        else
            return true; // GDI refuses it and changes nothing
        m_map = m_saved[keep];
        m_saved.resize(keep);
        return true;
    }
    default:
        return true;
    }
}

// Whether a record of the metafile may be played: it must be of a kind
// known here, and what it holds must fit it.
bool EmfCleaner::Keep(const EmfRecord& r)
{
    struct Fixed {
        DWORD type;
        size_t size;
    };
    // records of a fixed size (at least this long) that hold no coordinates
    static const Fixed kPlain[] = {
        {EMR_SETBRUSHORGEX, 16},
        {EMR_SETMAPPERFLAGS, 12},
        {EMR_SETBKMODE, 12},
        {EMR_SETPOLYFILLMODE, 12},
        {EMR_SETROP2, 12},
        {EMR_SETSTRETCHBLTMODE, 12},
        {EMR_SETTEXTALIGN, 12},
        {EMR_SETCOLORADJUSTMENT, 32},
        {EMR_SETTEXTCOLOR, 12},
        {EMR_SETBKCOLOR, 12},
        {EMR_OFFSETCLIPRGN, 16},
        {EMR_SETMETARGN, 8},
        {EMR_REALIZEPALETTE, 8},
        {EMR_SETARCDIRECTION, 12},
        {EMR_SETMITERLIMIT, 12},
        {EMR_BEGINPATH, 8},
        {EMR_ENDPATH, 8},
        {EMR_CLOSEFIGURE, 8},
        {EMR_FILLPATH, 24},
        {EMR_STROKEANDFILLPATH, 24},
        {EMR_STROKEPATH, 24},
        {EMR_FLATTENPATH, 8},
        {EMR_WIDENPATH, 8},
        {EMR_SELECTCLIPPATH, 12},
        {EMR_ABORTPATH, 8},
        {EMR_SETICMMODE, 12},
        {EMR_SETLAYOUT, 12},
        {EMR_SETMAPMODE, 12},
        {EMR_SETWINDOWEXTEX, 16},
        {EMR_SETWINDOWORGEX, 16},
        {EMR_SETVIEWPORTEXTEX, 16},
        {EMR_SETVIEWPORTORGEX, 16},
        {EMR_SCALEVIEWPORTEXTEX, 24},
        {EMR_SCALEWINDOWEXTEX, 24},
        {EMR_SAVEDC, 8},
        {EMR_RESTOREDC, 12},
        {EMR_SETWORLDTRANSFORM, 32},
        {EMR_MODIFYWORLDTRANSFORM, 36},
    };
    // records of a fixed size whose coordinates start at 8: how many values
    static const struct {
        DWORD type;
        size_t size;
        int values;
    } kShapes[] = {
        {EMR_SETPIXELV, 20, 2},
        {EMR_MOVETOEX, 16, 2},
        {EMR_LINETO, 16, 2},
        {EMR_EXCLUDECLIPRECT, 24, 4},
        {EMR_INTERSECTCLIPRECT, 24, 4},
        {EMR_ANGLEARC, 28, 3},
        {EMR_ELLIPSE, 24, 4},
        {EMR_RECTANGLE, 24, 4},
        {EMR_ROUNDRECT, 32, 6},
        {EMR_ARC, 40, 8},
        {EMR_CHORD, 40, 8},
        {EMR_PIE, 40, 8},
        {EMR_ARCTO, 40, 8},
        {EMR_EXTFLOODFILL, 24, 2},
    };
    const DWORD type = r.U32(0);
    // A listed plain record is kept only if it is long enough and FollowMapping accepts any
    // mapping change it makes.
    for (const Fixed& f : kPlain)
        if (f.type == type)
            return r.size >= f.size && FollowMapping(r);
    for (const auto& s : kShapes)
        if (s.type == type)
            return r.size >= s.size && Coordinates(r, 8, static_cast<unsigned long long>(s.values), false);
    switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
        // The points follow a bounds rectangle and the count at 24, with two values a point.
        return r.size >= 28 && Coordinates(r, 28, 2ull * r.U32(24), false);
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
        return r.size >= 28 && Coordinates(r, 28, 2ull * r.U32(24), true);
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
        return r.size >= 32 && Polygons(r, false);
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
        return r.size >= 32 && Polygons(r, true);
    case EMR_POLYDRAW:
        // PolyDraw lists the points and then one type byte per point: 8 + 1 bytes a point at 32
        // bits, and 4 + 1 at 16 bits.
        return r.size >= 28 && r.Has(28, 9ull * r.U32(24)) && Coordinates(r, 28, 2ull * r.U32(24), false);
    case EMR_POLYDRAW16:
        return r.size >= 28 && r.Has(28, 5ull * r.U32(24)) && Coordinates(r, 28, 2ull * r.U32(24), true);
    case EMR_SELECTOBJECT:
    case EMR_SELECTPALETTE:
        // Selecting may name a stock object; deleting and creating may not.
        return r.size >= 12 && Handle(r.U32(8), true);
    case EMR_DELETEOBJECT:
        return r.size >= 12 && Handle(r.U32(8), false);
    case EMR_CREATEPEN:
        return r.size >= 28 && Handle(r.U32(8), false) &&
               m_map.Reach(std::fabs(double(r.L32(16)))) <= kMaxPenReach;
    case EMR_CREATEBRUSHINDIRECT: {
        // a pattern brush's handle or pointer means nothing in a file
        const DWORD style = r.U32(12);
        // The brush style is at 12 and the hatch at 20. Only solid, null and known hatch styles
        // pass.
        return r.size >= 24 && Handle(r.U32(8), false) &&
               (style == BS_SOLID || style == BS_NULL || (style == BS_HATCHED && r.U32(20) <= HS_DIAGCROSS));
    }
    case EMR_CREATEPALETTE:
        // The palette's entry count is the WORD at 14, and its entries are 4 bytes each starting
        // at 16.
        return r.size >= 16 && Handle(r.U32(8), false) && Word(r.p + 14) <= kMaxPaletteEntries &&
               r.Has(16, 4ull * Word(r.p + 14));
    case EMR_SETPALETTEENTRIES:
        return r.size >= 20 && Handle(r.U32(8), false) && r.U32(16) <= kMaxPaletteEntries &&
               r.Has(20, 4ull * r.U32(16));
    case EMR_RESIZEPALETTE:
        return r.size >= 16 && Handle(r.U32(8), false) && r.U32(12) <= kMaxPaletteEntries;
    case EMR_EXTCREATEFONTINDIRECTW:
        // The height and width of the logical font are both checked against the font limit after
        // mapping.
        return r.size >= 12 + sizeof(LOGFONTW) && Handle(r.U32(8), false) &&
               m_map.Reach(std::fabs(double(r.L32(12)))) <= kMaxFontReach &&
               m_map.Reach(std::fabs(double(r.L32(16)))) <= kMaxFontReach;
    case EMR_EXTCREATEPEN: {
        if (r.size < 52 || !Handle(r.U32(8), false) || !r.Has(52, 4ull * r.U32(48)))
            return false;
        const DWORD brush = r.U32(36);
        const bool pattern = brush == BS_PATTERN || brush == BS_DIBPATTERN || brush == BS_DIBPATTERNPT;
        // A pattern pen must carry a bitmap, while other styles may have one or not. The pen's
        // width at 32 is bounded like CreatePen's.
        return Dib(r, 12, DIB_RGB_COLORS, !pattern) && m_map.Reach(double(r.U32(32))) <= kMaxPenReach &&
               (pattern || brush == BS_SOLID || brush == BS_NULL || brush == BS_HATCHED);
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
        return r.size >= 32 && Handle(r.U32(8), false) && Dib(r, 16, r.U32(12), false);
    case EMR_FILLRGN:
        // The brush handle is at 28, the region size at 24 and the region data from 32.
        return r.size >= 32 && Handle(r.U32(28), true) && Region(r, 24, 32, false);
    case EMR_FRAMERGN:
        return r.size >= 40 && Handle(r.U32(28), true) && Coordinates(r, 32, 2, false) &&
               Region(r, 24, 40, false);
    case EMR_INVERTRGN:
    case EMR_PAINTRGN:
        return r.size >= 28 && Region(r, 24, 28, false);
    case EMR_EXTSELECTCLIPRGN:
        // Only an RGN_COPY selection may carry an empty region.
        return r.size >= 16 && Region(r, 8, 16, r.U32(12) == RGN_COPY);
    case EMR_BITBLT:
        // The destination rectangle at 24 is checked. The source bitmap may be absent.
        return r.size >= 100 && Coordinates(r, 24, 4, false) && Dib(r, 84, r.U32(80), true);
    case EMR_STRETCHBLT:
        return r.size >= 108 && Coordinates(r, 24, 4, false) && Dib(r, 84, r.U32(80), true);
    case EMR_ALPHABLEND:
    case EMR_TRANSPARENTBLT:
        // These records must carry a bitmap, unlike BitBlt and StretchBlt.
        return r.size >= 108 && Coordinates(r, 24, 4, false) && Dib(r, 84, r.U32(80), false);
    case EMR_GRADIENTFILL:
        return r.size >= 36 && Gradient(r);
    case EMR_SETDIBITSTODEVICE:
        return r.size >= 76 && Coordinates(r, 24, 2, false) && Dib(r, 48, r.U32(64), false);
    case EMR_STRETCHDIBITS:
        // Both the destination at 24 and the source point at 72 are checked.
        return r.size >= 80 && Coordinates(r, 24, 2, false) && Coordinates(r, 72, 2, false) &&
               Dib(r, 48, r.U32(64), false);
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
        return Text(r);
    default:
        return false;
    }
}

bool EmfCleaner::Run(std::vector<BYTE>& out)
{
    // the header record: type 1, the signature, and at least the fields up to
    // the reference device's size in millimetres
    const size_t kHeaderFields = 88;
    // kHeaderFields covers the header fields up to the reference device's size in millimetres.
    if (m_size < kHeaderFields || Dword(m_data) != EMR_HEADER || Dword(m_data + 40) != ENHMETA_SIGNATURE)
        return false;
    const DWORD headerSize = Dword(m_data + 4);
    // The header size must be a multiple of four, so that the records after it stay aligned.
    if (headerSize < kHeaderFields || headerSize % 4 != 0 || headerSize > m_size)
        return false;
    const LONG deviceW = static_cast<LONG>(Dword(m_data + 72)),
               deviceH = static_cast<LONG>(Dword(m_data + 76));
    const LONG mmW = static_cast<LONG>(Dword(m_data + 80)), mmH = static_cast<LONG>(Dword(m_data + 84));
    // The device size in pixels and in millimetres must both be positive, because they convert the
    // frame into pixels below.
    if (deviceW <= 0 || deviceH <= 0 || mmW <= 0 || mmH <= 0)
        return false;
    // The handle count is the WORD at 56. Keep uses it to bound every non-stock handle.
    m_handles = Word(m_data + 56);
    // The header is copied unchanged and patched once the records are known. On false, out is left
    // as it was.
    out.assign(m_data, m_data + headerSize);

    // The picture is played with its frame filling the surface made for its
    // bounds: a frame far smaller than the bounds would blow every drawing up.
    const double bounds[4] = {
        double(static_cast<LONG>(Dword(m_data + 8))), double(static_cast<LONG>(Dword(m_data + 12))),
        double(static_cast<LONG>(Dword(m_data + 16))), double(static_cast<LONG>(Dword(m_data + 20)))};
    const double frame[4] = {
        double(static_cast<LONG>(Dword(m_data + 24))), double(static_cast<LONG>(Dword(m_data + 28))),
        double(static_cast<LONG>(Dword(m_data + 32))), double(static_cast<LONG>(Dword(m_data + 36)))};
    const double pxPerHmmX = double(deviceW) / (100.0 * mmW), pxPerHmmY = double(deviceH) / (100.0 * mmH);
    const double frameW = (frame[2] - frame[0]) * pxPerHmmX, frameH = (frame[3] - frame[1]) * pxPerHmmY;
    // Example: a device of 1920 pixels over 480 mm gives 0.04 pixels per hundredth of a
    // millimetre. A frame of 0 to 1000 is 40 pixels, less than half of bounds 0 to 200, so the
    // frame is rewritten as 0 to 5000.
    if (frameW < (bounds[2] - bounds[0]) / 2 || frameH < (bounds[3] - bounds[1]) / 2) {
        for (int i = 0; i < 4; ++i) {
            const double hmm = bounds[i] / (i % 2 ? pxPerHmmY : pxPerHmmX);
            PutDword(&out[24 + 4 * i],
                     static_cast<DWORD>(static_cast<LONG>(std::max(-2e9, std::min(2e9, hmm)))));
        }
    }

    DWORD records = 1, palette = 0;
    size_t at = headerSize;
    bool ended = false;
    // The walk stops at the first record whose size is below 8, not a multiple of four, or past
    // the data. Records Keep refuses are skipped and the others are copied whole.
    while (at + 8 <= m_size && !ended) {
        const EmfRecord r = {m_data + at, Dword(m_data + at + 4)};
        if (r.size < 8 || r.size % 4 != 0 || r.size > m_size - at)
            break;
        at += r.size;
        if (r.U32(0) == EMR_EOF) {
            // the palette of the whole metafile lies in the end record
            const DWORD entries = r.U32(8), offset = r.U32(12);
            // The end record must hold its palette entries plus the 4-byte trailing field.
            ended = r.size >= 20 && entries <= kMaxPaletteEntries &&
                    (entries == 0 || r.Has(offset, 4ull * entries + 4));
            if (!ended)
                break;
            palette = entries;
            out.insert(out.end(), r.p, r.p + r.size);
            ++records;
            break;
        }
        if (!Keep(r))
            continue;
        out.insert(out.end(), r.p, r.p + r.size);
        ++records;
    }
    if (!ended) {
        // a metafile cut short plays what it has
        BYTE eof[20] = {};
        PutDword(eof, EMR_EOF);
        PutDword(eof + 4, sizeof(eof));
        PutDword(eof + 12, 16);
        PutDword(eof + 16, sizeof(eof));
        out.insert(out.end(), eof, eof + sizeof(eof));
        ++records;
    }
    // The total size, record count and palette count are rewritten to match what was copied.
    PutDword(&out[48], static_cast<DWORD>(out.size()));
    PutDword(&out[52], records);
    PutDword(&out[60], 0); // no description
    PutDword(&out[64], 0);
    PutDword(&out[68], palette);
    // Headers of 100 bytes or more have pixel-format fields. They are cleared because no
    // pixel-format record passes Keep.
    if (headerSize >= 100) {
        PutDword(&out[88], 0); // no pixel format
        PutDword(&out[92], 0);
        PutDword(&out[96], 0);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Windows metafiles: 16-bit words; a record is its size in words (32-bit),
// its function (16-bit) and its parameters. The high byte of a function is
// the number of parameter words of the records of a fixed size.

const WORD kWmfEof = 0x0000;

class WmfCleaner {
public:
    WmfCleaner(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
    bool Run(std::vector<BYTE>& out);

private:
    // KEEP copies the record and DROP skips it. HOLLOW emits a null brush in place of an
    // object-making record, so that record's slot is still filled.
    enum Verdict { KEEP, DROP, HOLLOW };
    // What an object slot holds; records that take a region must be given one.
    enum Kind : BYTE { FREE, OBJECT, REGION };
    Verdict Judge(WORD function, const BYTE* params, size_t words);
    bool Used(WORD index) const { return index < m_slots.size() && m_slots[index] != FREE; }
    bool IsRegion(WORD index) const { return index < m_slots.size() && m_slots[index] == REGION; }
    bool RegionAndBrush(WORD a, WORD b) const { return Used(a) && Used(b) && IsRegion(a) != IsRegion(b); }
    bool TakeSlot(Kind kind);
    void Emit(std::vector<BYTE>& out, WORD function, const BYTE* params, size_t words);

    const BYTE* m_data;
    size_t m_size;
    // There is one entry per object slot, and the header's object count sets the size of the
    // table.
    std::vector<Kind> m_slots;
    // This is the largest record in words, written into the header at the end.
    DWORD m_largest = 0;
    std::vector<BYTE> m_font; // a font record rebuilt with its whole face name
};

bool WmfCleaner::TakeSlot(Kind kind)
{
    // Takes the lowest free slot first, and returns false when the table is full.
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i] == FREE) {
            m_slots[i] = kind;
            return true;
        }
    return false;
}

// A region: ten words of header (the count of scans in the sixth, the bounds
// in the last four), then the scans, each the count of its x values (left
// and right of each span), its top and bottom, the values, and the count
// again. GDI walks the scans as the counts say, so every one must lie inside
// the record; a region is built span by span, so their number is bounded.
bool WmfRegion(const BYTE* params, size_t words)
{
    const size_t kHeaderWords = 11;
    const unsigned long long kMaxSpans = 16384;
    if (words < kHeaderWords)
        return false;
    const WORD scans = Word(params + 10);
    size_t at = kHeaderWords;
    unsigned long long spans = 0;
    for (WORD i = 0; i < scans; ++i) {
        if (words - at < 4)
            return false;
        const size_t count = Word(params + 2 * at);
        // Each scan is its count, top, bottom, count values and the count again, 4 + count words
        // in all. A scan with 2 values, for example, is one span and takes 6 words.
        if (count % 2 != 0 || words - at < 4 + count || Word(params + 2 * (at + 3 + count)) != count)
            return false;
        spans += count / 2;
        at += 4 + count;
    }
    // Spans are summed over every scan and limited to 16384 in all.
    return spans <= kMaxSpans;
}

bool WmfDib(const BYTE* dib, size_t bytes, DWORD usage)
{
    unsigned long long info = 0, rows = 0;
    // A WMF bitmap holds its info and rows in one block, so both must fit within the bytes given.
    return DibLayout(dib, bytes, usage, info, rows) && info + rows <= bytes;
}

WmfCleaner::Verdict WmfCleaner::Judge(WORD function, const BYTE* params, size_t words)
{
    auto P = [&](size_t i) { return Word(params + 2 * i); };
    static const WORD kFixed[] = {
        0x001E, 0x0035, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107, 0x0108, 0x0127, 0x012E, 0x0201,
        0x0209, 0x020A, 0x020B, 0x020D, 0x020F, 0x0211, 0x0213, 0x0214, 0x0220, 0x0231, 0x0415, 0x0416,
        0x0418, 0x0419, 0x041B, 0x041F, 0x0548, 0x061C, 0x061D, 0x0817, 0x081A, 0x0830,
    };
    for (WORD f : kFixed)
        if (f == function)
            return words >= static_cast<size_t>(function >> 8) ? KEEP : DROP;
    switch (function) {
    case 0x020C: // SetWindowExt
    case 0x020E: // SetViewportExt
        return words >= 2 && P(0) != 0 && P(1) != 0 ? KEEP : DROP;
    case 0x0400: // ScaleWindowExt
    case 0x0410: // ScaleViewportExt
        return words >= 4 && P(0) && P(1) && P(2) && P(3) ? KEEP : DROP;
    case 0x0324: // Polygon
    case 0x0325: // Polyline
        // Polygon has a point count and then two words a point, so 5 points need 11 words.
        return words >= 1 && words >= 1 + 2ull * P(0) ? KEEP : DROP;
    case 0x0538: { // PolyPolygon
        if (words < 1 || words < 1ull + P(0))
            return DROP;
        unsigned long long points = 0;
        // This sums the polygons' point counts, one word each after the polygon count.
        for (size_t i = 0; i < P(0); ++i)
            points += P(1 + i);
        return words >= 1 + P(0) + 2 * points ? KEEP : DROP;
    }
    case 0x0521: // TextOut
        // The string length in bytes is rounded up to whole words, followed by two coordinate
        // words.
        return words >= 1 && words >= 1 + (P(0) + 1ull) / 2 + 2 ? KEEP : DROP;
    case 0x0A32: { // ExtTextOut
        if (words < 4)
            return DROP;
        // The rectangle is present only with ETO_OPAQUE or ETO_CLIPPED. After it comes a string of
        // P(2) bytes.
        const size_t rect = (P(3) & (ETO_OPAQUE | ETO_CLIPPED)) ? 4 : 0;
        return words >= 4 + rect + (P(2) + 1ull) / 2 ? KEEP : DROP;
    }
    case 0x012D: // SelectObject
    case 0x0234: // SelectPalette
        return words >= 1 && Used(P(0)) ? KEEP : DROP;
    case 0x012C: // SelectClipRegion
    case 0x012A: // InvertRegion
    case 0x012B: // PaintRegion
        return words >= 1 && IsRegion(P(0)) ? KEEP : DROP;
    case 0x01F0: // DeleteObject
        if (words < 1 || !Used(P(0)))
            return DROP;
        // The slot becomes free, so the next object made takes it.
        m_slots[P(0)] = FREE;
        return KEEP;
    case 0x0228: // FillRegion: a region and a brush, in the order the writer chose
        return words >= 2 && RegionAndBrush(P(0), P(1)) ? KEEP : DROP;
    case 0x0429: // FrameRegion: the same and the frame's height and width, before or after them
        return words >= 4 && (RegionAndBrush(P(0), P(1)) || RegionAndBrush(P(2), P(3))) ? KEEP : DROP;
    case 0x0037: // SetPalEntries
        return words >= 2 && P(1) <= kMaxPaletteEntries && words >= 2 + 2ull * P(1) ? KEEP : DROP;
    case 0x0139: // ResizePalette
        return words >= 1 && P(0) <= kMaxPaletteEntries ? KEEP : DROP;
    case 0x0940: // DIBBitBlt: without a bitmap one word more than the fixed part
        // Exactly 9 words means no bitmap. Anything longer must hold a whole bitmap after the
        // first 8 words.
        return words == 9 || (words > 8 && WmfDib(params + 16, 2 * (words - 8), DIB_RGB_COLORS)) ? KEEP
                                                                                                 : DROP;
    case 0x0B41: // DIBStretchBlt
        return words == 11 || (words > 10 && WmfDib(params + 20, 2 * (words - 10), DIB_RGB_COLORS)) ? KEEP
                                                                                                    : DROP;
    case 0x0F43: // StretchDIB
        return words > 11 && WmfDib(params + 22, 2 * (words - 11), P(2)) ? KEEP : DROP;
    case 0x0D33: // SetDIBitsToDevice
        return words > 9 && WmfDib(params + 18, 2 * (words - 9), P(0)) ? KEEP : DROP;
    // the records that make objects take the lowest free slot
    case 0x02FA: // CreatePenIndirect
        // Object creators are either kept or hollowed, never dropped, so each one still takes a
        // slot.
        return words >= 5 ? KEEP : HOLLOW;
    case 0x02FC: // CreateBrushIndirect
        return words >= 4 &&
                       (P(0) == BS_SOLID || P(0) == BS_NULL || (P(0) == BS_HATCHED && P(3) <= HS_DIAGCROSS))
                   ? KEEP
                   : HOLLOW;
    case 0x00F7: // CreatePalette
        return words >= 2 && P(1) <= kMaxPaletteEntries && words >= 2 + 2ull * P(1) ? KEEP : HOLLOW;
    case 0x0142: // DIBCreatePatternBrush
        return words > 2 && P(0) != BS_PATTERN && WmfDib(params + 4, 2 * (words - 2), P(1)) ? KEEP : HOLLOW;
    case 0x02FB: { // CreateFontIndirect: 9 words, then a face name that may end at the record's end
        if (words < 9)
            return HOLLOW;
        // The first 18 bytes are the nine fixed words.
        m_font.assign(params, params + 18);
        // The face name is cut at its first zero or at LF_FACESIZE - 1 bytes, then padded with
        // zeros to LF_FACESIZE. The rebuilt name therefore always ends with a zero.
        const size_t faceBytes = std::min<size_t>(2 * (words - 9), LF_FACESIZE - 1);
        const BYTE* face = params + 18;
        const size_t length = std::find(face, face + faceBytes, 0) - face;
        m_font.insert(m_font.end(), face, face + length);
        m_font.resize(18 + LF_FACESIZE, 0);
        return KEEP;
    }
    case 0x06FF: // CreateRegion
        return WmfRegion(params, words) ? KEEP : HOLLOW;
    case 0x01F9: // CreatePatternBrush (a device-dependent bitmap)
        // A device-dependent bitmap is never kept; its slot receives a null brush.
        return HOLLOW;
    default:
        return DROP;
    }
}

void WmfCleaner::Emit(std::vector<BYTE>& out, WORD function, const BYTE* params, size_t words)
{
    const size_t at = out.size();
    // A record is a 32-bit size in words, the function word and the parameters, 3 + words in all.
    out.resize(at + 6 + 2 * words);
    PutDword(&out[at], static_cast<DWORD>(3 + words));
    PutWord(&out[at + 4], function);
    if (words)
        memcpy(&out[at + 6], params, 2 * words);
    m_largest = std::max<DWORD>(m_largest, static_cast<DWORD>(3 + words));
}

bool WmfCleaner::Run(std::vector<BYTE>& out)
{
    const size_t kHeader = 18;
    if (m_size < kHeader)
        return false;
    const WORD type = Word(m_data), headerWords = Word(m_data + 2);
    // The header must be type 1 or 2 and 9 words long.
    if ((type != 1 && type != 2) || headerWords != 9)
        return false;
    // The object count at offset 10 sets the size of the slot table, and every slot starts free.
    m_slots.assign(Word(m_data + 10), FREE);
    out.assign(m_data, m_data + kHeader);
    size_t at = kHeader;
    while (at + 6 <= m_size) {
        const unsigned long long words = Dword(m_data + at);
        const WORD function = Word(m_data + at + 4);
        // A record under 3 words, one running past the data, or the end record stops the walk.
        // Emit then writes a fresh end record.
        if (words < 3 || words * 2 > m_size - at || function == kWmfEof)
            break;
        const BYTE* params = m_data + at + 6;
        const size_t paramWords = static_cast<size_t>(words - 3);
        at += static_cast<size_t>(words * 2);
        const bool makesObject = function == 0x02FA || function == 0x02FC || function == 0x00F7 ||
                                 function == 0x0142 || function == 0x02FB || function == 0x01F9 ||
                                 function == 0x06FF;
        const Verdict verdict = Judge(function, params, paramWords);
        // Only a kept CreateRegion marks its slot as a region. A hollowed one holds a brush, so
        // region records cannot use it.
        const Kind kind = function == 0x06FF && verdict == KEEP ? REGION : OBJECT;
        if (makesObject && (verdict == DROP || !TakeSlot(kind)))
            continue; // with every slot taken GDI makes nothing either
        if (verdict == DROP)
            continue;
        if (verdict == HOLLOW) {
            const BYTE hollow[8] = {BS_NULL, 0, 0, 0, 0, 0, 0, 0};
            Emit(out, 0x02FC, hollow, 4);
        } else if (function == 0x02FB) {
            // The font is written from the rebuilt copy, not from the input bytes.
            Emit(out, function, m_font.data(), m_font.size() / 2);
        } else {
            Emit(out, function, params, paramWords);
        }
    }
    Emit(out, kWmfEof, nullptr, 0);
    // The file size in words goes at offset 6 and the largest record at 12.
    PutDword(&out[6], static_cast<DWORD>(out.size() / 2));
    PutDword(&out[12], m_largest);
    return true;
}

} // namespace

namespace metafile_records {

bool CleanEmf(const BYTE* data, size_t size, std::vector<BYTE>& out)
{
    // Null data gives false without reading anything.
    return data && EmfCleaner(data, size).Run(out);
}

bool CleanWmf(const BYTE* data, size_t size, std::vector<BYTE>& out)
{
    return data && WmfCleaner(data, size).Run(out);
}

} // namespace metafile_records
