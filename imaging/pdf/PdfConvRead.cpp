// Reading and checking the TIFF's pages and laying each page out.
#include "imaging/TiffStream.h"
#include "imaging/pdf/PdfConv.h"
#include "imaging/pdf/PdfConvMessage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// Returns a context holding the converter's defaults, or nullptr when allocation fails, since
// nothrow new does not throw. Objects 1, 2 and 3 are reserved for the catalog, info and page tree.
// objectcount stays at 3 until pdfconv_read_tiff_init or pdfconv_set_rgb_page numbers the pages
// after them.
PDFCONV* pdfconv_init()
{
    PDFCONV* ctx = new (std::nothrow) PDFCONV(); // value-initialised: every number 0
    if (!ctx)
        return nullptr;
    // The version starts at 1.1. pdfconv_read_tiff_init only raises the minor part, never lowering
    // it: to 1.2 or 1.4 for one or three transfer tables, and to 1.3 for an ICC profile.
    ctx->pdf_majorversion = 1;
    ctx->pdf_minorversion = 1;
    // These resolutions replace a page's own when overrideres is set or when the page's is 0. The
    // page size is used only when overridepagesize is set, and the picture is then centred on it.
    ctx->defaultxres = 300.0f;
    ctx->defaultyres = 300.0f;
    ctx->defaultpagewidth = 612.0f;
    ctx->defaultpagelength = 792.0f;
    ctx->objectcount = 3;
    // Caps every sample buffer taken through Take, and the per-page estimate checked in
    // pdfconv_read_tiff_data.
    ctx->imagelimit = PDFCONV_MAX_IMAGE_BYTES;
    ctx->catalog = 1;
    ctx->info = 2;
    ctx->pagetree = 3;
    return ctx;
}

void pdfconv_free(PDFCONV* ctx)
{
    // Deleting nullptr does nothing, so a failed pdfconv_init result may be passed here.
    delete ctx;
}

namespace {

// Whether a directory is a page, and its number when it says one.
bool IsPage(TIFF* input, uint32_t& number, bool& numbered)
{
    uint16_t pagenumber = 0, pagecount = 0;
    // A PAGENUMBER tag makes the directory a page whatever its subfile type. A number past a
    // nonzero count is clamped to the count, so page 5 of 3 becomes 3.
    numbered = TIFFGetField(input, TIFFTAG_PAGENUMBER, &pagenumber, &pagecount) == 1;
    if (numbered) {
        number = (pagecount != 0 && pagenumber > pagecount) ? pagecount : pagenumber;
        return true;
    }
    // Without a page number, SUBFILETYPE decides: the page bit, or a value of 0, counts as a page.
    // Failing that the old OSUBFILETYPE decides, and a directory with neither tag is a page.
    uint32_t subfile = 0;
    if (TIFFGetField(input, TIFFTAG_SUBFILETYPE, &subfile) == 1)
        return (subfile & FILETYPE_PAGE) != 0 || subfile == 0;
    uint16_t osubfile = 0;
    if (TIFFGetField(input, TIFFTAG_OSUBFILETYPE, &osubfile) == 1)
        return osubfile == 0 || osubfile == OFILETYPE_IMAGE || osubfile == OFILETYPE_PAGE;
    return true;
}

// Fills matrix with the six numbers a, b, c, d, e, f that map the unit square onto box, mirrored
// or turned by the TIFF orientation. box is first put in order in place, low corner in box[0],
// box[1] and high corner in box[2], box[3]. Orientation 1, 0 and any value not listed give the
// plain scale-and-move.
void ComposeMatrix(float* box, float* matrix, uint16_t orientation)
{
    if (box[0] > box[2])
        std::swap(box[0], box[2]);
    if (box[1] > box[3])
        std::swap(box[1], box[3]);
    const float w = box[2] - box[0], h = box[3] - box[1], x1 = box[0], y1 = box[1];
    float m[6] = {w, 0.0f, 0.0f, h, x1, y1};
    switch (orientation) {
    // For orientation 2, a box 10 to 110 wide gives a = -100 and e = 110. The unit square's left
    // edge then lands at x 110 and its right edge at 10, a left-right mirror.
    case 2:
        m[0] = -w;
        m[4] = x1 + w;
        break;
    // Case 3 mirrors both ways, a half turn; case 4 mirrors top to bottom only.
    case 3:
        m[0] = -w;
        m[3] = -h;
        m[4] = x1 + w;
        m[5] = y1 + h;
        break;
    case 4:
        m[3] = -h;
        m[5] = y1 + h;
        break;
    // Cases 5 to 8 swap the axes: the picture's width w is laid along y and its length h along x.
    // That is why the offsets add h to x1 and w to y1, and why ComposePage swaps the media box for
    // these orientations.
    case 5:
        m[0] = 0;
        m[1] = -w;
        m[2] = -h;
        m[3] = 0;
        m[4] = x1 + h;
        m[5] = y1 + w;
        break;
    case 6:
        m[0] = 0;
        m[1] = -w;
        m[2] = h;
        m[3] = 0;
        m[5] = y1 + w;
        break;
    case 7:
        m[0] = 0;
        m[1] = w;
        m[2] = h;
        m[3] = 0;
        break;
    case 8:
        m[0] = 0;
        m[1] = w;
        m[2] = -h;
        m[3] = 0;
        m[4] = x1 + h;
        break;
    default:
        break;
    }
    std::copy(m, m + 6, matrix);
}

// Derives the page size in points and the picture's placement from ctx->width, ctx->length and the
// resolutions. It writes imagewidth, imagelength, pagewidth, pagelength, mediabox, imagebox and
// matrix, and needs ctx->orientation already set.
void ComposePage(PDFCONV* ctx)
{
    float xres = ctx->overrideres ? ctx->defaultxres : ctx->xres;
    float yres = ctx->overrideres ? ctx->defaultyres : ctx->yres;
    if (xres == 0.0f)
        xres = ctx->defaultxres;
    if (yres == 0.0f)
        yres = ctx->defaultyres;
    // Converts pixels to points at 72 points per inch: 2550 pixels at 300 per inch give 2550 * 72
    // / 300 = 612 points.
    ctx->imagewidth = static_cast<float>(ctx->width) * 72.0f / xres;
    ctx->imagelength = static_cast<float>(ctx->length) * 72.0f / yres;
    float left = 0.0f, bottom = 0.0f;
    if (ctx->overridepagesize) {
        ctx->pagewidth = ctx->defaultpagewidth;
        ctx->pagelength = ctx->defaultpagelength;
        // Centres the picture: a 500-point-wide picture on a 612-point page gets left = 56. A
        // picture larger than the page gets a negative offset.
        left = (ctx->pagewidth - ctx->imagewidth) * 0.5f;
        bottom = (ctx->pagelength - ctx->imagelength) * 0.5f;
    } else {
        // Without an override the page is exactly the picture's size, so left and bottom stay 0.
        ctx->pagewidth = ctx->imagewidth;
        ctx->pagelength = ctx->imagelength;
    }
    // Orientations 5 to 8 lay the picture on its side, so the media box swaps the page's width and
    // length. imagebox keeps the unturned picture, and ComposeMatrix does the turning.
    const bool turned = ctx->orientation >= 5 && ctx->orientation <= 8;
    ctx->mediabox[0] = 0.0f;
    ctx->mediabox[1] = 0.0f;
    ctx->mediabox[2] = turned ? ctx->pagelength : ctx->pagewidth;
    ctx->mediabox[3] = turned ? ctx->pagewidth : ctx->pagelength;
    ctx->imagebox[0] = left;
    ctx->imagebox[1] = bottom;
    ctx->imagebox[2] = left + ctx->imagewidth;
    ctx->imagebox[3] = bottom + ctx->imagelength;
    ComposeMatrix(ctx->imagebox, ctx->matrix, ctx->orientation);
}

// A chromaticity as X, Y and Z with Y 1; false when it has none.
bool ToXyz(float x, float y, float* xyz)
{
    // y must be positive and both coordinates finite, because y is divided by; a NaN fails the
    // comparison.
    if (!(y > 0.0f) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    // X = x / y and Z = (1 - x - y) / y, with Y fixed at 1; for x = y = 1/3 this gives X = Y = Z =
    // 1.
    xyz[0] = x / y;
    xyz[1] = 1.0f;
    xyz[2] = (1.0f - x - y) / y;
    return std::isfinite(xyz[0]) && std::isfinite(xyz[2]);
}

// The white point: the TIFF's, else D50. False when the TIFF's is unusable.
bool ReadWhitePoint(TIFF* input, float* xyz, bool& present)
{
    // present tells whether the tag was there; the result tells whether xyz holds a usable value.
    // With no tag the default is converted, so the result is true while present is false.
    float* white = nullptr;
    present = TIFFGetField(input, TIFFTAG_WHITEPOINT, &white) == 1 && white != nullptr;
    return present ? ToXyz(white[0], white[1], xyz) : ToXyz(0.3457f, 0.3585f, xyz);
}

// The matrix from the primaries' chromaticities to X, Y, Z under the white
// point, each primary scaled so that the three add up to the white.
bool CalibratedMatrix(const float* primaries, const float* white, float* matrix)
{
    // Each column is one primary's XYZ with Y 1, built from the pair primaries[2c],
    // primaries[2c+1]. Any unusable primary fails the whole matrix.
    double p[3][3]; // rows X, Y, Z; columns red, green, blue
    for (int c = 0; c < 3; ++c) {
        float xyz[3];
        if (!ToXyz(primaries[2 * c], primaries[2 * c + 1], xyz))
            return false;
        for (int r = 0; r < 3; ++r)
            p[r][c] = xyz[r];
    }
    const double det = p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
                       p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                       p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
    // A near-zero determinant means the three primaries are linearly dependent, so no scales reach
    // the white, and the matrix is refused.
    if (std::fabs(det) < 1e-9)
        return false;
    // the scales s solve p . s = white (Cramer's rule)
    double s[3];
    for (int c = 0; c < 3; ++c) {
        // Column c is replaced by the white before its determinant is taken.
        double m[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                m[r][k] = k == c ? white[r] : p[r][k];
        s[c] = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0])) /
               det;
    }
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            // The output runs primary by primary: matrix[0..2] are red's X, Y, Z, then green's,
            // then blue's, each scaled by its s. So matrix[1] + matrix[4] + matrix[7] gives the
            // white's Y of 1.
            matrix[3 * c + r] = static_cast<float>(p[r][c] * s[c]);
            if (!std::isfinite(matrix[3 * c + r]))
                return false;
        }
    return true;
}

// The directory's transfer functions: 0 when it has none (or none this
// converter can use), else 1 or 3 tables of 2^bits entries.
uint16_t ReadTransfers(TIFF* input, std::vector<uint16_t>* tables)
{
    uint16_t bits = 0;
    TIFFGetField(input, TIFFTAG_BITSPERSAMPLE, &bits);
    // Tables have 2^bits entries, so only 1 to 8 bits are taken, at most 256 entries. A missing
    // BITSPERSAMPLE leaves bits at 0 and gives 0.
    if (bits < 1 || bits > 8)
        return 0;
    uint16_t *t0 = nullptr, *t1 = nullptr, *t2 = nullptr;
    if (TIFFGetField(input, TIFFTAG_TRANSFERFUNCTION, &t0, &t1, &t2) != 1 || t0 == nullptr)
        return 0;
    const size_t n = size_t(1) << bits;
    // A missing second or third table stands for the first, so a lone table compares equal to
    // itself and counts as one.
    const uint16_t* t[3] = {t0, t1 ? t1 : t0, t2 ? t2 : t0};
    // Three tables are reported only when a later one differs from the first; three identical
    // tables give 1.
    const bool three = !std::equal(t0, t0 + n, t[1]) || !std::equal(t0, t0 + n, t[2]);
    // With tables null only the count is wanted, as in pdfconv_read_tiff_init. Otherwise tables
    // must point to at least three vectors.
    if (tables)
        for (int i = 0; i < (three ? 3 : 1); ++i)
            tables[i].assign(t[i], t[i] + n);
    return three ? 3 : 1;
}

// Tells whether the directory carries a non-empty ICC profile, and copies the bytes into profile
// when it is not null. A null profile only tests, as pdfconv_read_tiff_init does.
bool ReadIccProfile(TIFF* input, std::vector<unsigned char>* profile)
{
    uint32_t size = 0;
    void* data = nullptr;
    if (TIFFGetField(input, TIFFTAG_ICCPROFILE, &size, &data) != 1 || size == 0 || data == nullptr)
        return false;
    if (profile)
        profile->assign(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    return true;
}

// Photometric interpretation and samples: the colour space the page's
// samples go into and what is done to them on the way.
void ReadColourFacts(PDFCONV* ctx, TIFF* input)
{
    // Needs ctx->samplesperpixel and ctx->bitspersample already read, and the per-page fields
    // reset by pdfconv_read_tiff_data. Each failure sets the error and returns at once, leaving
    // later facts unset.
    const char* name = TIFFFileName(input);
    uint16_t format = 1;
    // Only unsigned integer samples, or the void format, are taken; a missing tag passes.
    if (TIFFGetField(input, TIFFTAG_SAMPLEFORMAT, &format) == 1 && format != SAMPLEFORMAT_UINT &&
        format != SAMPLEFORMAT_VOID)
        return pdfconv_error(ctx, "No support for %s with sample format %u", name, format);
    ctx->photometric = 0;
    if (TIFFGetField(input, TIFFTAG_PHOTOMETRIC, &ctx->photometric) != 1)
        return pdfconv_error(ctx, "No support for %s with no photometric interpretation tag", name);
    const uint16_t samples = ctx->samplesperpixel, bits = ctx->bitspersample;
    uint16_t indexed = 0;
    TIFFGetField(input, TIFFTAG_INDEXED, &indexed);
    // A palette can also come from four-sample RGB marked INDEXED. Both routes meet at the palette
    // step after the switch.
    bool palette = ctx->photometric == PHOTOMETRIC_PALETTE;
    switch (ctx->photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        if (samples != 1)
            return pdfconv_error(ctx, "No support for grey image %s with %u samples per pixel", name,
                                 samples);
        ctx->colorspace = PDFCONV_GRAY;
        // One-bit grey is bilevel, which is one condition for passing Group 4 data through
        // unchanged.
        ctx->bilevel = bits == 1;
        ctx->inverted = ctx->photometric == PHOTOMETRIC_MINISWHITE;
        break;
    case PHOTOMETRIC_RGB: {
        ctx->colorspace = PDFCONV_RGB;
        if (samples == 3)
            break;
        if (samples != 4)
            return pdfconv_error(ctx, "No support for RGB image %s with %u samples per pixel", name, samples);
        // For four-sample RGB: INDEXED means a palette, declared extra samples are taken as alpha
        // and dropped to three components, and with neither the samples are taken as CMYK with
        // every value inverted.
        if (indexed == 1) {
            palette = true;
            break;
        }
        uint16_t extras = 0;
        uint16_t* kinds = nullptr;
        if (TIFFGetField(input, TIFFTAG_EXTRASAMPLES, &extras, &kinds) == 1 && extras > 0) {
            // Only the first extra sample's kind decides: associated alpha, unassociated alpha, or
            // any other kind, which is assumed unassociated.
            if (kinds[0] == EXTRASAMPLE_ASSOCALPHA)
                ctx->sampleconversion = PDFCONV_SAMPLE_RGBAA_TO_RGB;
            else if (kinds[0] == EXTRASAMPLE_UNASSALPHA)
                ctx->sampleconversion = PDFCONV_SAMPLE_RGBA_TO_RGB;
            else {
                pdfconv_warning(ctx, "RGB image %s has 4 samples per pixel, assuming RGBA", name);
                ctx->sampleconversion = PDFCONV_SAMPLE_RGBA_TO_RGB;
            }
            // ConvertSamples works on whole bytes, four per pixel, so alpha needs 8 bits.
            if (bits != 8)
                return pdfconv_error(ctx, "No support for RGB image %s with alpha at %u bits per sample",
                                     name, bits);
            ctx->outcomponents = 3;
        } else {
            pdfconv_warning(ctx, "RGB image %s has 4 samples per pixel, assuming inverse CMYK", name);
            ctx->colorspace = PDFCONV_CMYK;
            ctx->inverted = true;
        }
        break;
    }
    case PHOTOMETRIC_PALETTE:
        break;
    case PHOTOMETRIC_SEPARATED: {
        // CMYK needs the CMYK ink set, assumed when the tag is absent, and exactly four samples.
        // INDEXED separated data are refused.
        if (indexed == 1)
            return pdfconv_error(ctx, "No support for palettized CMYK image %s with not one sample per pixel",
                                 name);
        uint16_t inkset = INKSET_CMYK;
        TIFFGetField(input, TIFFTAG_INKSET, &inkset);
        if (inkset != INKSET_CMYK)
            return pdfconv_error(ctx, "No support for %s because its inkset is not CMYK", name);
        if (samples != 4)
            return pdfconv_error(ctx, "No support for %s because it has %u samples per pixel", name, samples);
        ctx->colorspace = PDFCONV_CMYK;
        break;
    }
    // YCbCr is decoded by libtiff's RGBA reader into 8-bit RGB, so the output is three 8-bit
    // components whatever the stored sizes.
    case PHOTOMETRIC_YCBCR:
        ctx->colorspace = PDFCONV_RGB;
        ctx->sampleconversion = PDFCONV_SAMPLE_YCBCR_TO_RGB;
        ctx->outbits = 8;
        ctx->outcomponents = 3;
        break;
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB:
        if (samples != 3 || bits != 8)
            return pdfconv_error(ctx, "No support for Lab image %s with %u samples per pixel of %u bits",
                                 name, samples, bits);
        ctx->colorspace = PDFCONV_LAB;
        // CIELAB's a and b are converted by ConvertSamples; the other two Lab kinds get no
        // conversion. ITULAB gets its own a and b range, the others the full range of a signed
        // byte.
        if (ctx->photometric == PHOTOMETRIC_CIELAB)
            ctx->sampleconversion = PDFCONV_SAMPLE_LAB_SIGNED;
        if (ctx->photometric == PHOTOMETRIC_ITULAB) {
            const int itu[4] = {-85, 85, -75, 124};
            std::copy(itu, itu + 4, ctx->labrange);
        } else {
            const int full[4] = {-128, 127, -128, 127};
            std::copy(full, full + 4, ctx->labrange);
        }
        break;
    case PHOTOMETRIC_LOGL:
    case PHOTOMETRIC_LOGLUV:
        return pdfconv_error(ctx, "No support for %s with photometric interpretation LogL/LogLuv", name);
    default:
        return pdfconv_error(ctx, "No support for %s with photometric interpretation %u", name,
                             ctx->photometric);
    }
    // The colour map must have all three channels and holds 2^bits entries of 16 bits. Only each
    // entry's high byte is kept, so 0xFFFF becomes 255 and 0x8000 becomes 128. The page then
    // becomes RGB.
    if (palette) {
        if (samples != 1)
            return pdfconv_error(ctx, "No support for palettized image %s with not one sample per pixel",
                                 name);
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (TIFFGetField(input, TIFFTAG_COLORMAP, &r, &g, &b) != 1 || !r || !g || !b)
            return pdfconv_error(ctx, "Palettized image %s has no color map", name);
        const size_t entries = size_t(1) << bits;
        ctx->palettebytes.resize(entries * 3);
        for (size_t i = 0; i < entries; ++i) {
            ctx->palettebytes[3 * i] = static_cast<unsigned char>(r[i] >> 8);
            ctx->palettebytes[3 * i + 1] = static_cast<unsigned char>(g[i] >> 8);
            ctx->palettebytes[3 * i + 2] = static_cast<unsigned char>(b[i] >> 8);
        }
        ctx->colorspace = PDFCONV_RGB;
    }
    // A missing PLANARCONFIG tag leaves 0, which is warned about and taken as contiguous.
    ctx->planar = 0;
    TIFFGetField(input, TIFFTAG_PLANARCONFIG, &ctx->planar);
    if (ctx->planar == 0) {
        pdfconv_warning(ctx, "Image %s has planar configuration 0, assuming 1", name);
        ctx->planar = PLANARCONFIG_CONTIG;
    }
    // Separate planes are interleaved one byte per sample by InterleavePlanes, so they need 8
    // bits.
    if (ctx->planar == PLANARCONFIG_SEPARATE && bits != 8)
        return pdfconv_error(
            ctx, "No support for %s with separated planar configuration and %u bits per sample", name, bits);
    if (ctx->planar != PLANARCONFIG_CONTIG && ctx->planar != PLANARCONFIG_SEPARATE)
        return pdfconv_error(ctx, "No support for %s with planar configuration %u", name, ctx->planar);
}

// White point, primaries, transfer functions and ICC profile.
void ReadColourExtras(PDFCONV* ctx, TIFF* input)
{
    // Needs the colour space from ReadColourFacts and the page's transfers and icc results from
    // pdfconv_read_tiff_init. Fills whitepoint, calibrated, calmatrix, transfer and iccprofile for
    // the current page.
    const PDFCONV_PAGE& page = ctx->pages[ctx->page];
    bool whitePresent = false;
    const bool white = ReadWhitePoint(input, ctx->whitepoint, whitePresent);
    // Lab always gets a white point: an unusable TIFF one is replaced by the default.
    if (ctx->colorspace == PDFCONV_LAB && !white)
        ToXyz(0.3457f, 0.3585f, ctx->whitepoint);
    float* primaries = nullptr;
    // Grey counts as calibrated only with a usable white point the TIFF itself supplies. RGB also
    // accepts the default white but needs primaries, and calibrated falls back to false when
    // CalibratedMatrix fails.
    if (ctx->colorspace == PDFCONV_GRAY && whitePresent && white)
        ctx->calibrated = true;
    if (ctx->colorspace == PDFCONV_RGB && white &&
        TIFFGetField(input, TIFFTAG_PRIMARYCHROMATICITIES, &primaries) == 1 && primaries != nullptr)
        ctx->calibrated = CalibratedMatrix(primaries, ctx->whitepoint, ctx->calmatrix);
    // Tables and profile are cleared first, so a page without them never keeps the previous
    // page's.
    for (auto& table : ctx->transfer)
        table.clear();
    if (page.transfers)
        ReadTransfers(input, ctx->transfer);
    ctx->iccprofile.clear();
    if (page.icc)
        ReadIccProfile(input, &ctx->iccprofile);
}

// Gives the bytes in one row, with bits rounded up to a whole byte: 10 one-bit pixels take (10 +
// 7) / 8 = 2 bytes. The sum is done in 64 bits so large widths do not wrap.
uint64_t RowBytes(uint64_t width, unsigned components, unsigned bits)
{
    return (width * components * bits + 7) / 8;
}

} // namespace

// Walks every directory and keeps those IsPage accepts, with their tiling and colour needs. Then
// it orders them by page number and gives each its first object number, possibly raising the PDF
// version. On an error it stops, leaving the pages unsorted and unnumbered.
void pdfconv_read_tiff_init(PDFCONV* ctx, TIFF* input)
{
    const char* name = TIFFFileName(input);
    const tdir_t directories = TIFFNumberOfDirectories(input);
    ctx->pages.clear();
    for (tdir_t d = 0; d < directories; ++d) {
        if (!TIFFSetDirectory(input, d)) {
            pdfconv_error(ctx, "Can't set directory %u of input file %s", static_cast<unsigned>(d), name);
            return;
        }
        uint32_t number = 0;
        bool numbered = false;
        if (!IsPage(input, number, numbered))
            continue;
        PDFCONV_PAGE page = {};
        // An unnumbered directory takes as its number the count of pages kept before it.
        page.number = numbered ? number : static_cast<uint32_t>(ctx->pages.size());
        page.directory = static_cast<uint16_t>(d);
        uint16_t photometric = 0;
        TIFFGetField(input, TIFFTAG_PHOTOMETRIC, &photometric);
        // The palette flag is kept so pdfconv_read_tiff_data can check it against what
        // ReadColourFacts builds.
        page.palette = photometric == PHOTOMETRIC_PALETTE;
        // Only counts here, with null tables; the tables themselves are read per page by
        // ReadColourExtras.
        page.transfers = ReadTransfers(input, nullptr);
        if (page.transfers)
            ctx->pdf_minorversion = std::max(ctx->pdf_minorversion, 1u + page.transfers);
        page.icc = ReadIccProfile(input, nullptr);
        if (page.icc)
            ctx->pdf_minorversion = std::max(ctx->pdf_minorversion, 3u);
        if (TIFFIsTiled(input)) {
            uint32_t width = 0, length = 0;
            TIFFGetField(input, TIFFTAG_IMAGEWIDTH, &width);
            TIFFGetField(input, TIFFTAG_IMAGELENGTH, &length);
            TIFFGetField(input, TIFFTAG_TILEWIDTH, &page.tilewidth);
            TIFFGetField(input, TIFFTAG_TILELENGTH, &page.tilelength);
            if (page.tilewidth == 0 || page.tilelength == 0 || width == 0 || length == 0) {
                pdfconv_error(ctx, "No support for tiled image %s with tiles or picture of no size", name);
                return;
            }
            // Counts tiles across and down, rounded up: a width of 1000 with 256-wide tiles gives
            // 999 / 256 + 1 = 4 tiles.
            page.tilecountx = (width - 1) / page.tilewidth + 1;
            page.tilecounty = (length - 1) / page.tilelength + 1;
            const uint64_t tiles = uint64_t(page.tilecountx) * page.tilecounty;
            // every tile is an object of its own, and the file has an offset for each
            if (tiles > TIFFNumberOfTiles(input) || tiles > 1000000) {
                pdfconv_error(ctx, "No support for tiled image %s with %llu tiles", name,
                              static_cast<unsigned long long>(tiles));
                return;
            }
            page.tilecount = static_cast<uint32_t>(tiles);
            // Stores the part of the last tile column or row inside the picture, 0 when tiles fit
            // exactly: 1000 % 256 = 232.
            page.edgetilewidth = width % page.tilewidth;
            page.edgetilelength = length % page.tilelength;
        }
        ctx->pages.push_back(page);
    }
    // stable_sort keeps directory order among equal numbers, so duplicate page numbers stay in
    // file order.
    std::stable_sort(ctx->pages.begin(), ctx->pages.end(),
                     [](const PDFCONV_PAGE& a, const PDFCONV_PAGE& b) { return a.number < b.number; });
    // Page objects follow the catalog, info and page tree.
    uint32_t object = ctx->pagetree + 1;
    for (PDFCONV_PAGE& page : ctx->pages) {
        page.object = object;
        // page, content stream and its length, the extras, each image and its length
        object += 3 + page.Extras() + 2 * page.Images();
    }
    // objectcount is the highest object number given out.
    ctx->objectcount = object - 1;
}

// Reads and checks the directory of page ctx->page, which must index ctx->pages after
// pdfconv_read_tiff_init. It then lays the page out and decides how its samples will be read.
// Per-page fields are reset because the context still holds the previous page's. On error the
// later fields keep their old values.
void pdfconv_read_tiff_data(PDFCONV* ctx, TIFF* input)
{
    const char* name = TIFFFileName(input);
    const PDFCONV_PAGE& page = ctx->pages[ctx->page];
    if (!TIFFSetDirectory(input, page.directory))
        return pdfconv_error(ctx, "Can't set directory %u of input file %s", page.directory, name);
    ctx->width = 0;
    ctx->length = 0;
    TIFFGetField(input, TIFFTAG_IMAGEWIDTH, &ctx->width);
    if (ctx->width == 0)
        return pdfconv_error(ctx, "No support for %s with zero width", name);
    TIFFGetField(input, TIFFTAG_IMAGELENGTH, &ctx->length);
    if (ctx->length == 0)
        return pdfconv_error(ctx, "No support for %s with zero length", name);
    ctx->compression = COMPRESSION_NONE;
    TIFFGetField(input, TIFFTAG_COMPRESSION, &ctx->compression);
    // The codec must be built into libtiff for the samples to be decoded.
    if (!TIFFIsCODECConfigured(ctx->compression))
        return pdfconv_error(ctx, "No support for %s with compression type %u:  not configured", name,
                             ctx->compression);
    // TIFFGetFieldDefaulted supplies the TIFF default for an absent tag. Only 1, 2, 4 and 8 bits
    // are taken.
    ctx->bitspersample = 1;
    TIFFGetFieldDefaulted(input, TIFFTAG_BITSPERSAMPLE, &ctx->bitspersample);
    if (ctx->bitspersample == 0) {
        pdfconv_warning(ctx, "Image %s has 0 bits per sample, assuming 1", name);
        ctx->bitspersample = 1;
    }
    const uint16_t bits = ctx->bitspersample;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8)
        return pdfconv_error(ctx, "No support for %s with %u bits per sample", name, bits);
    ctx->samplesperpixel = 1;
    TIFFGetFieldDefaulted(input, TIFFTAG_SAMPLESPERPIXEL, &ctx->samplesperpixel);
    // At most four samples per pixel are taken; a 0 is taken as 1.
    if (ctx->samplesperpixel > 4)
        return pdfconv_error(ctx, "No support for %s with %u samples per pixel", name, ctx->samplesperpixel);
    if (ctx->samplesperpixel == 0) {
        pdfconv_warning(ctx, "Image %s has 0 samples per pixel, assuming 1", name);
        ctx->samplesperpixel = 1;
    }
    // Reset before ReadColourFacts, which sets only those that apply to this page.
    ctx->inverted = false;
    ctx->bilevel = false;
    ctx->calibrated = false;
    ctx->sampleconversion = PDFCONV_SAMPLE_NOTHING;
    ctx->palettebytes.clear();
    ctx->outbits = bits;
    ctx->outcomponents = ctx->samplesperpixel;
    // ReadColourFacts may have set the error, and nothing after this may rely on colour facts it
    // left unset.
    ReadColourFacts(ctx, input);
    if (ctx->error)
        return;
    // The palette flag recorded by pdfconv_read_tiff_init must agree with whether ReadColourFacts
    // built a palette.
    if (page.palette != !ctx->palettebytes.empty())
        return pdfconv_error(ctx, "No support for palettized image %s with not one sample per pixel", name);
    // YCbCr is only read through the whole-picture RGBA path, which has no tiles.
    if (page.tilecount && ctx->sampleconversion == PDFCONV_SAMPLE_YCBCR_TO_RGB)
        return pdfconv_error(ctx, "No support for YCbCr to RGB in tile for %s", name);
    ctx->fillorder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(input, TIFFTAG_FILLORDER, &ctx->fillorder);
    ctx->orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(input, TIFFTAG_ORIENTATION, &ctx->orientation);
    // Orientations above 8 become 0, which ComposeMatrix and ComposePage treat as unturned.
    if (ctx->orientation > 8) {
        pdfconv_warning(ctx, "Image %s has orientation %u, assuming 0", name, ctx->orientation);
        ctx->orientation = 0;
    }
    ctx->xres = 0.0f;
    ctx->yres = 0.0f;
    ctx->resunit = 0;
    TIFFGetField(input, TIFFTAG_XRESOLUTION, &ctx->xres);
    TIFFGetField(input, TIFFTAG_YRESOLUTION, &ctx->yres);
    // Negative or non-finite resolutions become 0, which ComposePage replaces with the defaults.
    if (!std::isfinite(ctx->xres) || ctx->xres < 0.0f)
        ctx->xres = 0.0f;
    if (!std::isfinite(ctx->yres) || ctx->yres < 0.0f)
        ctx->yres = 0.0f;
    const bool hasUnit = TIFFGetField(input, TIFFTAG_RESOLUTIONUNIT, &ctx->resunit) == 1;
    // Per-centimetre resolutions become per-inch: 118.11 per cm times 2.54 is 300 per inch. With
    // no unit tag, the centimeters setting decides.
    if (ctx->resunit == RESUNIT_CENTIMETER || (!hasUnit && ctx->centimeters)) {
        ctx->xres *= 2.54f;
        ctx->yres *= 2.54f;
    }
    ComposePage(ctx);
    // a Group 4 fax whose stored data make whole images goes out as it is
    const bool wholeImages =
        page.tilecount ? page.edgetilewidth == 0 && page.edgetilelength == 0 : TIFFNumberOfStrips(input) == 1;
    // Passthrough also needs bilevel grey and contiguous samples, and nopassthrough turns it off.
    // pdfconv_read_tiff_image then hands out the stored bytes.
    ctx->passthrough = !ctx->nopassthrough && ctx->compression == COMPRESSION_CCITTFAX4 && wholeImages &&
                       ctx->bilevel && ctx->planar == PLANARCONFIG_CONTIG;
    // the samples of the whole picture, and of one tile with its padding, as
    // they are decoded and as they go out
    const uint64_t w = page.tilecount ? std::max(ctx->width, page.tilewidth) : ctx->width;
    const uint64_t l = page.tilecount ? std::max(ctx->length, page.tilelength) : ctx->length;
    // YCbCr decodes to one packed 32-bit RGBA value per pixel, hence 32 bits and one component.
    const unsigned decodedBits = ctx->sampleconversion == PDFCONV_SAMPLE_YCBCR_TO_RGB ? 32 : bits;
    const unsigned decodedComponents =
        ctx->sampleconversion == PDFCONV_SAMPLE_YCBCR_TO_RGB ? 1 : ctx->samplesperpixel;
    const uint64_t most =
        std::max(RowBytes(w, decodedComponents, decodedBits), RowBytes(w, ctx->outcomponents, ctx->outbits)) *
        l;
    // The page is refused before any buffer is taken when either its decoded or its output samples
    // would pass imagelimit.
    if (most > ctx->imagelimit)
        return pdfconv_error(ctx, "No support for %s with %llu bytes of samples, more than %llu", name,
                             static_cast<unsigned long long>(most),
                             static_cast<unsigned long long>(ctx->imagelimit));
    // The output size of the whole picture, which ReadStrips pads to with zeros.
    ctx->datasize =
        static_cast<tmsize_t>(RowBytes(ctx->width, ctx->outcomponents, ctx->outbits) * ctx->length);
    // Comes last because it needs the colour space set above.
    ReadColourExtras(ctx, input);
}

void pdfconv_set_rgb_page(PDFCONV* ctx, uint32_t width, uint32_t length)
{
    // Makes the context describe one page of 8-bit RGB pixels, width by length, without a TIFF.
    // Resolutions are left 0 so ComposePage uses the defaults. Zero-sized pictures are refused.
    if (width == 0 || length == 0)
        return pdfconv_error(ctx, "No support for an image of %u x %u pixels", width, length);
    PDFCONV_PAGE page = {};
    page.object = ctx->pagetree + 1;
    ctx->pages.assign(1, page);
    // page, content stream and its length, image and its length
    ctx->objectcount = ctx->pagetree + 5;
    ctx->page = 0;
    ctx->width = width;
    ctx->length = length;
    ctx->compression = COMPRESSION_NONE;
    ctx->bitspersample = 8;
    ctx->samplesperpixel = 3;
    ctx->planar = PLANARCONFIG_CONTIG;
    ctx->photometric = PHOTOMETRIC_RGB;
    ctx->colorspace = PDFCONV_RGB;
    ctx->outbits = 8;
    ctx->outcomponents = 3;
    ctx->inverted = false;
    ctx->orientation = ORIENTATION_TOPLEFT;
    ctx->xres = 0.0f;
    ctx->yres = 0.0f;
    ctx->resunit = RESUNIT_NONE;
    ComposePage(ctx);
    // Three bytes per pixel, so 2 by 2 pixels give 12 bytes.
    ctx->datasize = static_cast<tmsize_t>(width) * 3 * static_cast<tmsize_t>(length);
}

void pdfconv_image_box(const PDFCONV* ctx, uint32_t tile, uint32_t& width, uint32_t& length, float* matrix)
{
    const PDFCONV_PAGE& page = ctx->pages[ctx->page];
    // Untiled pages use the whole picture and the page's matrix.
    if (page.tilecount == 0) {
        width = ctx->width;
        length = ctx->length;
        std::copy(ctx->matrix, ctx->matrix + 6, matrix);
        return;
    }
    // Tiles are numbered row by row: with 4 tiles across, tile 5 is column 1, row 1, starting at
    // pixel 256, 256 for 256-pixel tiles.
    const uint64_t x0 = uint64_t(tile % page.tilecountx) * page.tilewidth;
    const uint64_t y0 = uint64_t(tile / page.tilecountx) * page.tilelength;
    // Tiles on the right and bottom edges are cut to the picture: with a 1000-pixel width, column
    // 3 spans 768 to 1000, or 232 pixels.
    const uint64_t x1 = std::min<uint64_t>(x0 + page.tilewidth, ctx->width);
    const uint64_t y1 = std::min<uint64_t>(y0 + page.tilelength, ctx->length);
    width = static_cast<uint32_t>(x1 - x0);
    length = static_cast<uint32_t>(y1 - y0);
    // the tile's square within the picture's unit square (whose top row is
    // the picture's first), then the picture's placement
    const double W = ctx->width, L = ctx->length;
    // u runs from the left and v from the bottom, so a tile's bottom edge is 1 - y1 / L. The top
    // tile of a 1000-row picture with 256-row tiles has v0 = 0.744 and sv = 0.256.
    const double su = (x1 - x0) / W, u0 = x0 / W, sv = (y1 - y0) / L, v0 = 1.0 - y1 / L;
    const float* m = ctx->matrix;
    // The tile's scale-and-move is applied first and the picture's matrix after, so any
    // orientation applies to each tile as it does to the whole picture.
    matrix[0] = static_cast<float>(su * m[0]);
    matrix[1] = static_cast<float>(su * m[1]);
    matrix[2] = static_cast<float>(sv * m[2]);
    matrix[3] = static_cast<float>(sv * m[3]);
    matrix[4] = static_cast<float>(u0 * m[0] + v0 * m[2] + m[4]);
    matrix[5] = static_cast<float>(u0 * m[1] + v0 * m[3] + m[5]);
}

namespace {

// A buffer for samples, within the context's limit; false with the message
// when it cannot be had.
bool Take(PDFCONV* ctx, TIFF* input, std::vector<unsigned char>& data, uint64_t size, const char* who)
{
    // The limit is tested before allocating, so an oversized request never reaches the allocator.
    if (size > ctx->imagelimit) {
        pdfconv_error(ctx, "Can't allocate %llu bytes of memory for %s, %s",
                      static_cast<unsigned long long>(size), who, TIFFFileName(input));
        return false;
    }
    try {
        // An allocation failure is caught and reported like the limit; a buffer that is taken is
        // zero-filled.
        data.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        pdfconv_error(ctx, "Can't allocate %llu bytes of memory for %s, %s",
                      static_cast<unsigned long long>(size), who, TIFFFileName(input));
        return false;
    }
    // largestbuffer records the largest size taken over the context's life.
    ctx->largestbuffer = std::max(ctx->largestbuffer, size);
    return true;
}

// Separate planes of 8-bit samples to interleaved samples.
void InterleavePlanes(std::vector<unsigned char>& data, size_t pixels, unsigned samples)
{
    // Plane s holds sample s of every pixel, so pixel i's sample sits at s * pixels + i. Two RGB
    // pixels stored R0 R1 G0 G1 B0 B1 come out R0 G0 B0 R1 G1 B1, and bytes past pixels * samples
    // are 0.
    std::vector<unsigned char> out(data.size());
    for (size_t i = 0; i < pixels; ++i)
        for (unsigned s = 0; s < samples; ++s)
            out[i * samples + s] = data[s * pixels + i];
    data.swap(out);
}

// The conversions a page's 8-bit samples need, in place; the bytes left.
size_t ConvertSamples(const PDFCONV* ctx, unsigned char* data, size_t size)
{
    switch (ctx->sampleconversion) {
    case PDFCONV_SAMPLE_RGBA_TO_RGB:
    case PDFCONV_SAMPLE_RGBAA_TO_RGB: {
        // what is transparent shows the white of the page
        const bool associated = ctx->sampleconversion == PDFCONV_SAMPLE_RGBAA_TO_RGB;
        // Turns four bytes into three in place. Pixel i's output at 3i lies at or before its input
        // at 4i, so nothing is overwritten before it is read. A trailing partial pixel is dropped.
        const size_t pixels = size / 4;
        for (size_t i = 0; i < pixels; ++i) {
            const unsigned a = data[4 * i + 3];
            for (int c = 0; c < 3; ++c) {
                const unsigned v = data[4 * i + c];
                // Associated alpha already scales the colour, so the white's share 255 - a is
                // added: v 100 with a 128 gives 227. Unassociated alpha is blended and rounded: v
                // 200 with a 128 gives (25600 + 32385 + 127) / 255 = 227.
                data[3 * i + c] = static_cast<unsigned char>(
                    associated ? std::min(255u, v + 255 - a) : (v * a + 255 * (255 - a) + 127) / 255);
            }
        }
        return pixels * 3;
    }
    case PDFCONV_SAMPLE_LAB_SIGNED:
        // Flipping the top bit turns a and b from signed bytes into offset ones: -128 becomes 0, 0
        // becomes 128 and 127 becomes 255. L is left alone.
        for (size_t i = 0; i + 2 < size; i += 3) {
            data[i + 1] ^= 0x80;
            data[i + 2] ^= 0x80;
        }
        return size;
    default:
        return size;
    }
}

// Keeps the first `rows` rows of `rowBytes` bytes of rows `stride` apart.
void CollapseLeft(unsigned char* data, size_t stride, size_t rowBytes, size_t rows)
{
    // Row 0 is already in place. memmove is used because a row's new place can overlap its old
    // one; rowBytes must not exceed stride.
    for (size_t r = 1; r < rows; ++r)
        memmove(data + r * rowBytes, data + r * stride, rowBytes);
}

bool ReadPassThrough(PDFCONV* ctx, TIFF* input, uint32_t index,
                     const std::function<void(const unsigned char*, size_t)>& put)
{
    // Hands out the stored compressed bytes of one tile, or of the page's only strip, unchanged.
    // They are bit-reversed into most-significant-bit-first order when the TIFF fills the other
    // way.
    const char* name = TIFFFileName(input);
    const bool tiled = ctx->pages[ctx->page].tilecount != 0;
    const uint64_t stored = tiled ? TIFFGetStrileByteCount(input, index) : TIFFGetStrileByteCount(input, 0);
    const uint64_t present =
        static_cast<uint64_t>(TIFFClientdata(input) ? _tiffSizeProcEx(TIFFClientdata(input)) : 0);
    std::vector<unsigned char> data;
    // A stored count of 0, or one larger than _tiffSizeProcEx reports for the stream (0 without
    // client data), is refused before any buffer is taken.
    if (stored == 0 || stored > present) {
        pdfconv_error(ctx, "Error on decoding %s %u of %s", tiled ? "tile" : "strip", index, name);
        return false;
    }
    if (!Take(ctx, input, data, stored, "pdfconv_readwrite_pdf_image"))
        return false;
    const tmsize_t got = tiled ? TIFFReadRawTile(input, index, data.data(), static_cast<tmsize_t>(stored))
                               : TIFFReadRawStrip(input, 0, data.data(), static_cast<tmsize_t>(stored));
    // A read giving 0 bytes counts as a failure.
    if (got <= 0) {
        pdfconv_error(ctx, "Error on decoding %s %u of %s", tiled ? "tile" : "strip", index, name);
        return false;
    }
    if (ctx->fillorder == FILLORDER_LSB2MSB)
        TIFFReverseBits(data.data(), got);
    put(data.data(), static_cast<size_t>(got));
    return true;
}

bool ReadThroughRgba(PDFCONV* ctx, TIFF* input, const std::function<void(const unsigned char*, size_t)>& put)
{
    // Decodes the whole picture through libtiff's RGBA reader, used for YCbCr pages, and hands out
    // width * length * 3 bytes in one piece.
    std::vector<unsigned char> raster;
    if (!Take(ctx, input, raster, uint64_t(ctx->width) * ctx->length * 4, "pdfconv_readwrite_pdf_image"))
        return false;
    // rows as stored: the page's placement turns them as the orientation says
    const int orientation = ctx->orientation ? ctx->orientation : ORIENTATION_TOPLEFT;
    if (!TIFFReadRGBAImageOriented(input, ctx->width, ctx->length, reinterpret_cast<uint32_t*>(raster.data()),
                                   orientation, 0)) {
        pdfconv_error(ctx, "Can't use TIFFReadRGBAImageOriented to extract RGB image from %s",
                      TIFFFileName(input));
        return false;
    }
    const size_t pixels = size_t(ctx->width) * ctx->length;
    // Packs four bytes into three in place: each pixel is copied into abgr first, and its output
    // at 3i never passes its input at 4i. TIFFGetR, G and B read the channels from the packed
    // value.
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t abgr;
        memcpy(&abgr, &raster[4 * i], 4);
        raster[3 * i] = static_cast<unsigned char>(TIFFGetR(abgr));
        raster[3 * i + 1] = static_cast<unsigned char>(TIFFGetG(abgr));
        raster[3 * i + 2] = static_cast<unsigned char>(TIFFGetB(abgr));
    }
    put(raster.data(), pixels * 3);
    return true;
}

bool ReadStrips(PDFCONV* ctx, TIFF* input, const std::function<void(const unsigned char*, size_t)>& put)
{
    const char* name = TIFFFileName(input);
    const bool separate = ctx->planar == PLANARCONFIG_SEPARATE;
    // decoded is the whole picture's decoded size, all planes for separate storage; the loop stops
    // on it even if strips remain.
    const tmsize_t decoded =
        TIFFScanlineSize(input) * static_cast<tmsize_t>(ctx->length) * (separate ? ctx->samplesperpixel : 1);
    // separate planes are interleaved in one piece; contiguous samples pass
    // a strip at a time
    const tmsize_t bufferSize = separate ? decoded : std::min(TIFFStripSize(input), decoded);
    std::vector<unsigned char> data;
    if (bufferSize <= 0 ||
        !Take(ctx, input, data, static_cast<uint64_t>(bufferSize), "pdfconv_readwrite_pdf_image"))
        return ctx->error ? false : (pdfconv_error(ctx, "Error on decoding strip 0 of %s", name), false);
    const uint32_t strips = TIFFNumberOfStrips(input);
    tmsize_t done = 0, out = 0;
    for (uint32_t s = 0; s < strips && done < decoded; ++s) {
        // Separate planes decode one after another into a single buffer, so they must come in
        // strip order. Contiguous strips reuse the buffer's start.
        unsigned char* into = separate ? data.data() + done : data.data();
        const tmsize_t room = separate ? decoded - done : std::min(bufferSize, decoded - done);
        const tmsize_t got = TIFFReadEncodedStrip(input, s, into, room);
        if (got < 0) {
            pdfconv_error(ctx, "Error on decoding strip %u of %s", s, name);
            return false;
        }
        if (!separate) {
            // Contiguous data are converted and handed out strip by strip; out counts bytes handed
            // out, done counts bytes decoded.
            const size_t kept = ConvertSamples(ctx, into, static_cast<size_t>(got));
            put(into, kept);
            out += static_cast<tmsize_t>(kept);
        }
        done += got;
    }
    if (separate) {
        // The planes are taken as full, width times length 8-bit samples each.
        InterleavePlanes(data, static_cast<size_t>(ctx->width) * ctx->length, ctx->samplesperpixel);
        const size_t kept = ConvertSamples(ctx, data.data(), static_cast<size_t>(done));
        put(data.data(), kept);
        return true;
    }
    // what the strips lack is written as zeros
    std::fill(data.begin(), data.end(), 0);
    // The zeroed buffer is the source of the missing bytes, handed out one buffer at a time until
    // datasize is reached.
    while (out < ctx->datasize) {
        const tmsize_t n = std::min<tmsize_t>(ctx->datasize - out, static_cast<tmsize_t>(data.size()));
        put(data.data(), static_cast<size_t>(n));
        out += n;
    }
    return true;
}

bool ReadTile(PDFCONV* ctx, TIFF* input, uint32_t tile,
              const std::function<void(const unsigned char*, size_t)>& put)
{
    // Decodes one tile, each of its planes for separate storage, and interleaves them. Edge tiles
    // are trimmed to the picture's part before the converted samples are handed out.
    const char* name = TIFFFileName(input);
    const PDFCONV_PAGE& page = ctx->pages[ctx->page];
    const bool separate = ctx->planar == PLANARCONFIG_SEPARATE;
    const unsigned planes = separate ? ctx->samplesperpixel : 1;
    const tmsize_t tileSize = TIFFTileSize(input);
    std::vector<unsigned char> data;
    if (tileSize <= 0 ||
        !Take(ctx, input, data, static_cast<uint64_t>(tileSize) * planes, "pdfconv_readwrite_pdf_image_tile"))
        return ctx->error ? false
                          : (pdfconv_error(ctx, "Error on decoding tile %u of %s", tile, name), false);
    for (unsigned p = 0; p < planes; ++p) {
        // Separate planes number their tiles plane after plane, so plane p's copy of tile t is t +
        // p * tilecount.
        const uint32_t index = tile + p * page.tilecount;
        if (TIFFReadEncodedTile(input, index, data.data() + p * tileSize, tileSize) < 0) {
            pdfconv_error(ctx, "Error on decoding tile %u of %s", index, name);
            return false;
        }
    }
    if (separate)
        InterleavePlanes(data, size_t(page.tilewidth) * page.tilelength, ctx->samplesperpixel);
    uint32_t width = 0, length = 0;
    float matrix[6];
    // Only the clipped size is used here; the matrix is not.
    pdfconv_image_box(ctx, tile, width, length, matrix);
    // Each decoded row keeps the full tile width of stride bytes. Edge tiles drop the padding on
    // the right, and rows below length are left off by handing out row * length bytes.
    const size_t stride =
        static_cast<size_t>(RowBytes(page.tilewidth, ctx->samplesperpixel, ctx->bitspersample));
    const size_t row = static_cast<size_t>(RowBytes(width, ctx->samplesperpixel, ctx->bitspersample));
    CollapseLeft(data.data(), stride, row, length);
    const size_t kept = ConvertSamples(ctx, data.data(), row * length);
    put(data.data(), kept);
    return true;
}

} // namespace

bool pdfconv_read_tiff_image(PDFCONV* ctx, TIFF* input, uint32_t tile,
                             const std::function<void(const unsigned char*, size_t)>& put)
{
    // Passthrough is tested first, so a tiled Group 4 page goes out raw per tile. YCbCr is reached
    // only untiled, since pdfconv_read_tiff_data refuses tiled YCbCr. For an untiled page no
    // reader uses tile except ReadPassThrough, which reads strip 0.
    if (ctx->passthrough)
        return ReadPassThrough(ctx, input, tile, put);
    if (ctx->pages[ctx->page].tilecount)
        return ReadTile(ctx, input, tile, put);
    if (ctx->sampleconversion == PDFCONV_SAMPLE_YCBCR_TO_RGB)
        return ReadThroughRgba(ctx, input, put);
    return ReadStrips(ctx, input, put);
}
