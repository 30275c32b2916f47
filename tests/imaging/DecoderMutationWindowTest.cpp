// Every decoder a picture can reach, fed seeded mutants of the codec fixtures
// and of metafiles drawn through GDI, through its own codec and through the
// probe: none may crash or hang, and none may ask for more memory than the
// largest picture a decoder makes. Then metafiles made to hurt GDI.
// A window test: metafiles are played on the screen's surfaces.
#include "CodecTestSupport.h"
#include "GdiMetafiles.h"

#include "imaging/CRasterImage.h"
#include "imaging/RasterMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace codec_test;

namespace {

using Bytes = std::vector<BYTE>;

// Appends v as four little-endian bytes. The vector grows by four and PutLe32 writes at the old
// end, so Record and HandMadeEmf lay down their DWORD fields in order.
void Put32(Bytes& b, DWORD v)
{
    b.resize(b.size() + 4);
    PutLe32(b, b.size() - 4, v);
}

// Drawing of every kind the metafile decoder meets: pens, brushes, a font and
// text, shapes, polygons, a bitmap, a palette, saved states and a transform.
void DrawEverything(HDC dc)
{
    // SaveDC here and RestoreDC(dc, -1) below bracket the pen, brush and font. The restore
    // reselects the DC's earlier objects, so the three are no longer selected when they are
    // deleted at the end, and the later shapes use the DC's own pen and brush.
    SaveDC(dc);
    HPEN pen = CreatePen(PS_DASH, 1, RGB(200, 0, 0));
    HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 200));
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    Rectangle(dc, 2, 2, 40, 30);
    Ellipse(dc, 10, 10, 60, 45);
    RoundRect(dc, 50, 5, 90, 25, 6, 6);
    Arc(dc, 5, 5, 50, 50, 0, 0, 50, 50);
    Pie(dc, 60, 20, 95, 48, 60, 20, 95, 48);
    const POINT poly[5] = {{5, 45}, {20, 30}, {35, 45}, {50, 30}, {65, 45}};
    Polyline(dc, poly, 5);
    // Polygon takes only the first four of the five points. PolyPolyline then draws the five as a
    // run of 3 and a run of 2, with the counts passed as DWORDs.
    Polygon(dc, poly, 4);
    const INT counts[2] = {3, 2};
    PolyPolyline(dc, poly, reinterpret_cast<const DWORD*>(counts), 2);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 99, 49);
    HFONT font = CreateFontA(14, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 120, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 8, 12, "Quill", 5);
    RestoreDC(dc, -1);
    // These are 4 x 4 pixels of 32 bits. Each byte keeps only the low byte of i * 37, so i = 7
    // gives 259 and stores 3, a varied pattern for the DIB, the bitmap and the blends.
    BYTE bits[4 * 4 * 4];
    for (int i = 0; i < 64; ++i)
        bits[i] = static_cast<BYTE>(i * 37);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    StretchDIBits(dc, 70, 30, 16, 16, 0, 0, 4, 4, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    // TRIVERTEX channels are 16-bit, so 0xFF00 is full red at (2, 40) and full blue at (30, 48),
    // shaded across the strip from left to right.
    TRIVERTEX corners[2] = {{2, 40, 0xFF00, 0, 0, 0}, {30, 48, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT strip = {0, 1};
    GradientFill(dc, corners, 2, &strip, 1, GRADIENT_FILL_RECT_H);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP small = CreateBitmap(4, 4, 1, 32, bits);
    HGDIOBJ oldBitmap = SelectObject(memory, small);
    // A source constant alpha of 128, with no per-pixel alpha, blends the 4 x 4 bitmap stretched
    // to 8 x 8 at about half weight. TransparentBlt then skips its black pixels.
    const BLENDFUNCTION half = {AC_SRC_OVER, 0, 128, 0};
    AlphaBlend(dc, 40, 30, 8, 8, memory, 0, 0, 4, 4, half);
    TransparentBlt(dc, 50, 30, 8, 8, memory, 0, 0, 4, 4, RGB(0, 0, 0));
    SelectObject(memory, oldBitmap);
    DeleteObject(small);
    DeleteDC(memory);
    // With a window extent of 10 and a viewport extent of 20, each logical unit spans two device
    // units, so this Rectangle covers about 2 to 8 rather than 1 to 4.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 10, 10, nullptr);
    SetViewportExtEx(dc, 20, 20, nullptr);
    Rectangle(dc, 1, 1, 4, 4);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(font);
}

// The 22-byte header of a placeable metafile of 100 x 50 units at 96 units
// to the inch, with its check sum, at the start of the file.
void PutPlaceableHeader(Bytes& file)
{
    gdi_metafiles::PutPlaceableHeader(file, 100, 50, 96);
}

// An enhanced metafile of DrawEverything, recorded through GDI's own EMF DC and returned as the
// bytes GDI writes.
Bytes RichEmf()
{
    return gdi_metafiles::Emf(DrawEverything);
}

// A placeable Windows metafile of the same drawing on a 100 x 50 unit picture.
Bytes RichWmf()
{
    return gdi_metafiles::PlaceableWmf(DrawEverything, 100, 50, 96);
}

// The fixtures of tests/imaging/data and the format each is.
std::vector<std::pair<std::string, DWORD>> CodecFixtures()
{
    // Each extension maps to the format its files are decoded as. A name matches at most one
    // entry, since a ".wbmp" name does not end in ".bmp" and the rest differ outright.
    const struct {
        const char* extension;
        DWORD type;
    } kinds[] = {{".bmp", RASTER_FORMAT_BMP},  {".ico", RASTER_FORMAT_ICO}, {".png", RASTER_FORMAT_PNG},
                 {".gif", RASTER_FORMAT_GIF},  {".tga", RASTER_FORMAT_TGA}, {".pcx", RASTER_FORMAT_PCX},
                 {".wbmp", RASTER_FORMAT_WBMP}};
    std::vector<std::pair<std::string, DWORD>> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(DataPath("*").c_str(), &found);
    // If the folder cannot be listed, the list stays empty and the test's ASSERT_GE on its size
    // fails.
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do {
        const std::string name = found.cFileName;
        for (const auto& kind : kinds) {
            const size_t n = strlen(kind.extension);
            // The check name.size() > n skips a name that is nothing but the extension.
            if (name.size() > n && name.compare(name.size() - n, n, kind.extension) == 0)
                files.emplace_back(name, kind.type);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // Sorting fixes the order, whatever order FindFirstFileA returns, so each fixture gets the
    // same seed on every run.
    std::sort(files.begin(), files.end());
    return files;
}

// A 100 x 50 enhanced metafile: its header, the records given, and an end
// record with the palette entries given.
Bytes HandMadeEmf(const Bytes& records, DWORD handles, DWORD headerPalette, DWORD palette)
{
    Bytes b;
    // These 27 DWORDs make the 108-byte header. In order they are: type, size, bounds (0, 0)-(99,
    // 49), frame, signature, version, total bytes (patched below), record count 0, the handle
    // count, description fields, the header's palette count, then device sizes.
    for (DWORD v : {DWORD(EMR_HEADER),
                    DWORD(108),
                    DWORD(0),
                    DWORD(0),
                    DWORD(99),
                    DWORD(49),
                    DWORD(0),
                    DWORD(0),
                    DWORD(2645),
                    DWORD(1322),
                    DWORD(ENHMETA_SIGNATURE),
                    DWORD(0x10000),
                    DWORD(0),
                    DWORD(0),
                    handles,
                    DWORD(0),
                    DWORD(0),
                    headerPalette,
                    DWORD(1024),
                    DWORD(768),
                    DWORD(320),
                    DWORD(240),
                    DWORD(0),
                    DWORD(0),
                    DWORD(0),
                    DWORD(320000),
                    DWORD(240000)})
        Put32(b, v);
    b.insert(b.end(), records.begin(), records.end());
    // The end record holds type, size, palette count, offset 16 to the entries, the entries, and
    // its own size again. That is 20 bytes plus 4 per entry, so 64 entries make 276.
    const DWORD eofSize = 20 + 4 * palette;
    for (DWORD v : {DWORD(EMR_EOF), eofSize, palette, DWORD(16)})
        Put32(b, v);
    for (DWORD i = 0; i < palette; ++i)
        Put32(b, RGB(i * 4, 255 - i * 4, 128));
    Put32(b, eofSize);
    // Offset 48 is the header's total-bytes field. It is written last, once the records and the
    // end record are in place.
    PutLe32(b, 48, static_cast<DWORD>(b.size()));
    return b;
}

Bytes Record(DWORD type, std::initializer_list<DWORD> values)
{
    Bytes r;
    Put32(r, type);
    // The size field counts the 8-byte head plus 4 per value. For example, EMR_RECTANGLE with four
    // values is 24 bytes.
    Put32(r, static_cast<DWORD>(8 + 4 * values.size()));
    for (DWORD v : values)
        Put32(r, v);
    return r;
}

// a is taken by value, so chained + builds one run of several records and leaves the named records
// as they were.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A placeable metafile of the standard header and the records given (each
// its size in words, its function and its parameters).
Bytes HandMadeWmf(const Bytes& records, WORD objects)
{
    // The file starts with a zeroed 22-byte placeable header and an 18-byte metafile header. The
    // fields set below are type 1, header size 9 words, version 0x300 and the object count at
    // offset 32.
    Bytes b(22 + 18, 0);
    PutPlaceableHeader(b);
    PutLe16(b, 22, 1);
    PutLe16(b, 24, 9);
    PutLe16(b, 26, 0x300);
    PutLe16(b, 32, objects);
    b.insert(b.end(), records.begin(), records.end());
    // The closing record has size 3 words and function 0.
    const Bytes eof = {3, 0, 0, 0, 0, 0};
    b.insert(b.end(), eof.begin(), eof.end());
    // The total size is in 16-bit words, counted from after the placeable header and including the
    // closing record.
    PutLe32(b, 28, static_cast<DWORD>((b.size() - 22) / 2));
    return b;
}

Bytes WmfRecord(WORD function, std::initializer_list<WORD> params, DWORD sizeWords = 0)
{
    Bytes r(6);
    // The size in words is 3 for the six-byte head plus one per parameter. A nonzero sizeWords is
    // written as is instead, such as 0x80000000.
    PutLe32(r, 0, sizeWords ? sizeWords : static_cast<DWORD>(3 + params.size()));
    PutLe16(r, 4, function);
    for (WORD p : params) {
        r.resize(r.size() + 2);
        PutLe16(r, r.size() - 2, p);
    }
    return r;
}

} // namespace

TEST(DecoderMutationWindowTest, SeededMutantsOfEveryDecoderNeverCrashHangOrBlowUp)
{
    const auto fixtures = CodecFixtures();
    ASSERT_GE(fixtures.size(), 40u);
    // Seeds run from 1001 upward, one per fixture in sorted order, so each SCOPED_TRACE name stays
    // tied to the same seed across runs.
    unsigned seed = 1000;
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.first);
        DecodeMutants(DataBytes(fixture.first.c_str()), fixture.second, 60, ++seed);
    }
    SCOPED_TRACE("metafiles");
    for (const Bytes& metafile : {RichEmf(), RichWmf()}) {
        // what the mutants start from draws all it holds
        Bytes bytes = metafile;
        // The bytes are copied because Decode takes a writable pointer. RASTER_FORMAT_UNKNOWN
        // leaves the kind of metafile for the decoder to tell.
        CRasterImage image;
        ASSERT_TRUE(image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), RASTER_FORMAT_UNKNOWN))
            << image.GetLastError();
        // The pixel at (0, 0) is taken as the paper. picture counts pixels whose colour, passed
        // through Opaque, differs from it, while red and green count exact matches of the pen and
        // text colours.
        const RGBQUAD paper = image.GetPixelColor(0, 0, false);
        int red = 0, green = 0, picture = 0;
        for (long y = 0; y < static_cast<long>(image.GetHeight()); ++y)
            for (long x = 0; x < static_cast<long>(image.GetWidth()); ++x) {
                const RGBQUAD c = image.GetPixelColor(x, y, false);
                red += c.rgbRed == 200 && c.rgbGreen == 0 && c.rgbBlue == 0;
                green += c.rgbRed == 0 && c.rgbGreen == 120 && c.rgbBlue == 0;
                picture += !(Opaque(c) == Opaque(paper));
            }
        EXPECT_GT(red, 20);  // the dashed pen's shapes
        EXPECT_GT(green, 5); // the text
        EXPECT_GT(picture, 500);
    }
    // Both mutant runs go through RASTER_FORMAT_WMF, the same type the EMF bytes are decoded under
    // in the hostile cases, and each run has its own fixed seed.
    DecodeMutants(RichEmf(), RASTER_FORMAT_WMF, 700, 7001);
    DecodeMutants(RichWmf(), RASTER_FORMAT_WMF, 700, 7002);
}

// Each of these once reached GDI as it stood: a palette claimed far larger
// than the one the metafile holds (the block for it overflowed), handle
// indices past the table, records of no size or of 2^31 words, drawings of a
// size no surface has.
TEST(DecoderMutationWindowTest, HostileMetafilesNeverReachGdi)
{
    // The first value of EMR_CREATEPEN and EMR_CREATEBRUSHINDIRECT is the handle slot. The pen
    // goes to slot 1 and the brush to slot 2, which is why most EMF cases declare 3 handles.
    const Bytes pen = Record(EMR_CREATEPEN, {1, PS_SOLID, 1, 0, RGB(255, 0, 0)});
    const Bytes box = Record(EMR_RECTANGLE, {10, 10, 60, 40});
    const Bytes brush = Record(EMR_CREATEBRUSHINDIRECT, {2, BS_SOLID, RGB(0, 0, 255), 0});
    Bytes zeroSized = Record(EMR_RECTANGLE, {10, 10, 60, 40});
    // Offset 4 is the record's size field. It is set to 0 here and to 0x80000000 below, while the
    // rectangle's values stay as they were.
    PutLe32(zeroSized, 4, 0);
    Bytes huge = Record(EMR_RECTANGLE, {10, 10, 60, 40});
    PutLe32(huge, 4, 0x80000000);
    // In the first case, 0x40000001 entries of 4 bytes come to 0x100000004, which wraps to 4 in 32
    // bits, while the end record holds 64 entries. draws marks the cases whose blue box (10,
    // 10)-(60, 40) must show whenever they decode.
    const struct {
        const char* what;
        Bytes file;
        bool draws; // the blue box in the middle survives
    } cases[] = {
        {"a palette of 0x40000001 entries with 64 real ones",
         HandMadeEmf(brush + Record(EMR_SELECTOBJECT, {2}) + box, 3, 0x40000001, 64), true},
        {"selecting handle 5000 of 3", HandMadeEmf(brush + Record(EMR_SELECTOBJECT, {5000}) + box, 3, 0, 0),
         false},
        {"deleting handle 0x7FFFFFFF",
         HandMadeEmf(brush + Record(EMR_SELECTOBJECT, {2}) + Record(EMR_DELETEOBJECT, {0x7FFFFFFF}) + box, 3,
                     0, 0),
         true},
        {"a pen made at handle 70000 of 3",
         HandMadeEmf(Record(EMR_CREATEPEN, {70000, 0, 1, 0, 0}) + pen, 3, 0, 0), false},
        {"a record of no size", HandMadeEmf(brush + Record(EMR_SELECTOBJECT, {2}) + zeroSized + box, 3, 0, 0),
         false},
        {"a record of 2^31 bytes", HandMadeEmf(huge + box, 3, 0, 0), false},
        {"an ellipse of 2^30 pixels",
         HandMadeEmf(Record(EMR_ELLIPSE, {0, 0, 0x40000000, 0x40000000}), 1, 0, 0), false},
        {"a polyline of 2^30 points",
         HandMadeEmf(Record(EMR_POLYLINE, {0, 0, 10, 10, 0x40000000, 1, 1, 5, 5}), 1, 0, 0), false},
        {"a magnified window",
         HandMadeEmf(Record(EMR_SETMAPMODE, {MM_ANISOTROPIC}) + Record(EMR_SETWINDOWEXTEX, {1, 1}) +
                         Record(EMR_SETVIEWPORTEXTEX, {0x7FFFFFFF, 0x7FFFFFFF}) +
                         Record(EMR_ELLIPSE, {0, 0, 1000, 1000}),
                     1, 0, 0),
         false},
        {"a font 2^30 pixels high",
         HandMadeEmf(Record(EMR_EXTCREATEFONTINDIRECTW, {1, 0x40000000, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0,
                                                         0, 0,          0, 0, 0, 0,   0, 0, 0, 0, 0, 0, 0}) +
                         Record(EMR_SELECTOBJECT, {1}) +
                         Record(EMR_EXTTEXTOUTA,
                                {0, 0, 99, 49, 1, 0, 0, 10, 10, 4, 76, 0, 0, 0, 99, 49, 0, 0x4C495551}),
                     2, 0, 0),
         false},
        {"a bitmap whose rows are not there",
         HandMadeEmf(Record(EMR_STRETCHDIBITS, {0,       0,          99,     49,   0,
                                                0,       0,          0,      4000, 4000,
                                                80,      40,         120,    16,   DIB_RGB_COLORS,
                                                SRCCOPY, 99,         49,     40,   4000,
                                                4000,    0x00200001, BI_RGB, 0,    0,
                                                0,       0,          0,      0,    0,
                                                0,       0}),
                     1, 0, 0),
         false},
        {"a WMF record of 2^31 words", HandMadeWmf(WmfRecord(0x041B, {40, 60, 10, 10}, 0x80000000), 0),
         false},
        {"a WMF record of no size", HandMadeWmf(WmfRecord(0x041B, {40, 60, 10, 10}, 0), 0), false},
        {"a WMF selecting object 9 of 2",
         HandMadeWmf(WmfRecord(0x02FC, {BS_SOLID, 0, 255, 0}) + WmfRecord(0x012D, {9}) +
                         WmfRecord(0x01F0, {9}) + WmfRecord(0x041B, {40, 60, 10, 10}),
                     2),
         false},
        {"a WMF polygon of 65535 points", HandMadeWmf(WmfRecord(0x0324, {65535, 1, 1, 5, 5}), 0), false},
        {"a WMF font with no face name end",
         HandMadeWmf(WmfRecord(0x02FB, {20, 0, 0, 0, 400, 0, 0, 0, 0x4141}) + WmfRecord(0x012D, {0}) +
                         WmfRecord(0x0521, {4, 0x4141, 0x4141, 10, 10}),
                     1),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is dropped here so that the check after the inner loop covers only this
        // case's two decodes.
        raster_memory::TakeLargestRequest();
        // Each file goes through both the WMF type and RASTER_FORMAT_UNKNOWN. A decoded picture
        // must have a width, and where draws is set it must be blue at x 35 and 25 rows up from
        // the bottom, inside the box.
        for (DWORD type : {DWORD(RASTER_FORMAT_WMF), DWORD(RASTER_FORMAT_UNKNOWN)}) {
            Bytes bytes = c.file;
            CRasterImage image;
            if (image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), type)) {
                EXPECT_GT(image.GetWidth(), 0u);
                if (c.draws) {
                    EXPECT_EQ(image.GetPixelColor(35, static_cast<long>(image.GetHeight()) - 25, false),
                              Rgb(0, 0, 255));
                }
            } else {
                // A refusal is allowed only for cases that need not draw, and it must leave a
                // message.
                EXPECT_FALSE(c.draws) << image.GetLastError();
                EXPECT_STRNE(image.GetLastError(), "");
            }
        }
        // The largest block requested across both decodes must not exceed kLargestDecodeBlock.
        EXPECT_LE(raster_memory::TakeLargestRequest(), kLargestDecodeBlock);
    }
}
