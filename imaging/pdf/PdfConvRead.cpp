// Reading and checking the TIFF's pages and laying each page out.
#include "imaging/pdf/PdfConv.h"
#include "imaging/pdf/PdfConvMessage.h"

#include <algorithm>
#include <new>

PDFCONV* pdfconv_init()
{
    PDFCONV* ctx = new (std::nothrow) PDFCONV(); // value-initialised: every number 0
    if (!ctx)
        return nullptr;
    ctx->pdf_majorversion = 1;
    ctx->pdf_minorversion = 1;
    ctx->defaultxres = 300.0f;
    ctx->defaultyres = 300.0f;
    ctx->defaultpagewidth = 612.0f;
    ctx->defaultpagelength = 792.0f;
    ctx->objectcount = 3;
    ctx->catalog = 1;
    ctx->info = 2;
    ctx->pagetree = 3;
    return ctx;
}

void pdfconv_free(PDFCONV* ctx)
{
    delete ctx;
}

namespace {

// Whether a directory is a page, and its number when it says one.
bool IsPage(TIFF* input, uint32_t& number, bool& numbered)
{
    uint16_t pagenumber = 0, pagecount = 0;
    numbered = TIFFGetField(input, TIFFTAG_PAGENUMBER, &pagenumber, &pagecount) == 1;
    if (numbered) {
        number = (pagecount != 0 && pagenumber > pagecount) ? pagecount : pagenumber;
        return true;
    }
    uint32_t subfile = 0;
    if (TIFFGetField(input, TIFFTAG_SUBFILETYPE, &subfile) == 1)
        return (subfile & FILETYPE_PAGE) != 0 || subfile == 0;
    uint16_t osubfile = 0;
    if (TIFFGetField(input, TIFFTAG_OSUBFILETYPE, &osubfile) == 1)
        return osubfile == 0 || osubfile == OFILETYPE_IMAGE || osubfile == OFILETYPE_PAGE;
    return true;
}

void ComposeMatrix(float* box, float* matrix, uint16_t orientation)
{
    if (box[0] > box[2])
        std::swap(box[0], box[2]);
    if (box[1] > box[3])
        std::swap(box[1], box[3]);
    const float w = box[2] - box[0], h = box[3] - box[1], x1 = box[0], y1 = box[1];
    float m[6] = {w, 0.0f, 0.0f, h, x1, y1};
    switch (orientation) {
    case 2:
        m[0] = -w;
        m[4] = x1 + w;
        break;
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

void ComposePage(PDFCONV* ctx)
{
    float xres = ctx->overrideres ? ctx->defaultxres : ctx->xres;
    float yres = ctx->overrideres ? ctx->defaultyres : ctx->yres;
    if (xres == 0.0f)
        xres = ctx->defaultxres;
    if (yres == 0.0f)
        yres = ctx->defaultyres;
    ctx->imagewidth = static_cast<float>(ctx->width) * 72.0f / xres;
    ctx->imagelength = static_cast<float>(ctx->length) * 72.0f / yres;
    float left = 0.0f, bottom = 0.0f;
    if (ctx->overridepagesize) {
        ctx->pagewidth = ctx->defaultpagewidth;
        ctx->pagelength = ctx->defaultpagelength;
        left = (ctx->pagewidth - ctx->imagewidth) * 0.5f;
        bottom = (ctx->pagelength - ctx->imagelength) * 0.5f;
    } else {
        ctx->pagewidth = ctx->imagewidth;
        ctx->pagelength = ctx->imagelength;
    }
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

// Samples, photometric interpretation and planar configuration.
void ReadColourFacts(PDFCONV* ctx, TIFF* input)
{
    const char* name = TIFFFileName(input);
    uint16_t format = 1;
    if (TIFFGetField(input, TIFFTAG_SAMPLEFORMAT, &format) == 1 && format != SAMPLEFORMAT_UINT &&
        format != SAMPLEFORMAT_VOID) {
        pdfconv_error(ctx, "No support for %s with sample format %u", name, format);
        return;
    }
    ctx->photometric = 0;
    if (TIFFGetField(input, TIFFTAG_PHOTOMETRIC, &ctx->photometric) != 1) {
        pdfconv_error(ctx, "No support for %s with no photometric interpretation tag", name);
        return;
    }
    switch (ctx->photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        if (ctx->samplesperpixel != 1) {
            pdfconv_error(ctx, "No support for grey image %s with %u samples per pixel", name,
                          ctx->samplesperpixel);
            return;
        }
        ctx->rgb = false;
        ctx->inverted = ctx->photometric == PHOTOMETRIC_MINISWHITE;
        break;
    case PHOTOMETRIC_RGB:
        if (ctx->samplesperpixel != 3) {
            pdfconv_error(ctx, "No support for RGB image %s with %u samples per pixel", name,
                          ctx->samplesperpixel);
            return;
        }
        ctx->rgb = true;
        break;
    case PHOTOMETRIC_LOGL:
    case PHOTOMETRIC_LOGLUV:
        pdfconv_error(ctx, "No support for %s with photometric interpretation LogL/LogLuv", name);
        return;
    default:
        pdfconv_error(ctx, "No support for %s with photometric interpretation %u", name, ctx->photometric);
        return;
    }
    ctx->planar = 0;
    TIFFGetField(input, TIFFTAG_PLANARCONFIG, &ctx->planar);
    if (ctx->planar == 0) {
        pdfconv_warning(ctx, "Image %s has planar configuration 0, assuming 1", name);
        ctx->planar = PLANARCONFIG_CONTIG;
    }
    if (ctx->planar == PLANARCONFIG_SEPARATE && ctx->bitspersample != 8)
        pdfconv_error(ctx, "No support for %s with separated planar configuration and %u bits per sample",
                      name, ctx->bitspersample);
    else if (ctx->planar != PLANARCONFIG_CONTIG && ctx->planar != PLANARCONFIG_SEPARATE)
        pdfconv_error(ctx, "No support for %s with planar configuration %u", name, ctx->planar);
}

} // namespace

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
        if (TIFFIsTiled(input)) {
            pdfconv_error(ctx, "No support for tiled image %s", name);
            return;
        }
        if (!numbered)
            number = static_cast<uint32_t>(ctx->pages.size());
        ctx->pages.push_back({number, static_cast<uint16_t>(d)});
    }
    std::stable_sort(ctx->pages.begin(), ctx->pages.end(),
                     [](const PDFCONV_PAGE& a, const PDFCONV_PAGE& b) { return a.number < b.number; });
    // page, content stream and its length, image and its length
    ctx->objectcount += static_cast<uint32_t>(5 * ctx->pages.size());
}

void pdfconv_read_tiff_data(PDFCONV* ctx, TIFF* input)
{
    const char* name = TIFFFileName(input);
    TIFFSetDirectory(input, ctx->pages[ctx->page].directory);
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
    if (!TIFFIsCODECConfigured(ctx->compression))
        return pdfconv_error(ctx, "No support for %s with compression type %u:  not configured", name,
                             ctx->compression);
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
    if (ctx->samplesperpixel > 4)
        return pdfconv_error(ctx, "No support for %s with %u samples per pixel", name, ctx->samplesperpixel);
    if (ctx->samplesperpixel == 0) {
        pdfconv_warning(ctx, "Image %s has 0 samples per pixel, assuming 1", name);
        ctx->samplesperpixel = 1;
    }
    ReadColourFacts(ctx, input);
    if (ctx->error)
        return;
    ctx->orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(input, TIFFTAG_ORIENTATION, &ctx->orientation);
    if (ctx->orientation > 8) {
        pdfconv_warning(ctx, "Image %s has orientation %u, assuming 0", name, ctx->orientation);
        ctx->orientation = 0;
    }
    ctx->xres = 0.0f;
    ctx->yres = 0.0f;
    ctx->resunit = 0;
    TIFFGetField(input, TIFFTAG_XRESOLUTION, &ctx->xres);
    TIFFGetField(input, TIFFTAG_YRESOLUTION, &ctx->yres);
    const bool hasUnit = TIFFGetField(input, TIFFTAG_RESOLUTIONUNIT, &ctx->resunit) == 1;
    if (ctx->resunit == RESUNIT_CENTIMETER || (!hasUnit && ctx->centimeters)) {
        ctx->xres *= 2.54f;
        ctx->yres *= 2.54f;
    }
    ComposePage(ctx);
    ctx->datasize = TIFFScanlineSize(input) * static_cast<tmsize_t>(ctx->length);
    if (ctx->planar == PLANARCONFIG_SEPARATE)
        ctx->datasize *= ctx->samplesperpixel;
}

void pdfconv_set_rgb_page(PDFCONV* ctx, uint32_t width, uint32_t length)
{
    if (width == 0 || length == 0)
        return pdfconv_error(ctx, "No support for an image of %u x %u pixels", width, length);
    ctx->pages.assign(1, PDFCONV_PAGE{0, 0});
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
    ctx->rgb = true;
    ctx->inverted = false;
    ctx->orientation = ORIENTATION_TOPLEFT;
    ctx->xres = 0.0f;
    ctx->yres = 0.0f;
    ctx->resunit = RESUNIT_NONE;
    ComposePage(ctx);
    ctx->datasize = static_cast<tmsize_t>(width) * 3 * static_cast<tmsize_t>(length);
}

namespace {

// Separate planes of 8-bit samples to interleaved samples.
void InterleavePlanes(std::vector<unsigned char>& data, size_t pixels, unsigned samples)
{
    std::vector<unsigned char> out(data.size());
    for (size_t i = 0; i < pixels; ++i)
        for (unsigned s = 0; s < samples; ++s)
            out[i * samples + s] = data[s * pixels + i];
    data.swap(out);
}

} // namespace

bool pdfconv_read_tiff_image(PDFCONV* ctx, TIFF* input,
                             const std::function<void(const unsigned char*, size_t)>& put)
{
    const char* name = TIFFFileName(input);
    const bool separate = ctx->planar == PLANARCONFIG_SEPARATE;
    // separate planes are interleaved in one piece; contiguous samples pass
    // a strip at a time
    const tmsize_t bufferSize = separate ? ctx->datasize : std::min(TIFFStripSize(input), ctx->datasize);
    std::vector<unsigned char> data;
    try {
        data.assign(static_cast<size_t>(std::max<tmsize_t>(bufferSize, 0)), 0);
    } catch (const std::bad_alloc&) {
        pdfconv_error(ctx, "Can't allocate %u bytes of memory for pdfconv_readwrite_pdf_image, %s",
                      static_cast<unsigned>(bufferSize), name);
        return false;
    }
    const uint32_t strips = TIFFNumberOfStrips(input);
    tmsize_t done = 0;
    for (uint32_t s = 0; s < strips && done < ctx->datasize; ++s) {
        unsigned char* into = separate ? data.data() + done : data.data();
        const tmsize_t room = separate ? ctx->datasize - done : std::min(bufferSize, ctx->datasize - done);
        const tmsize_t got = TIFFReadEncodedStrip(input, s, into, room);
        if (got < 0) {
            pdfconv_error(ctx, "Error on decoding strip %u of %s", s, name);
            return false;
        }
        if (!separate)
            put(into, static_cast<size_t>(got));
        done += got;
    }
    if (separate) {
        InterleavePlanes(data, static_cast<size_t>(ctx->width) * ctx->length, ctx->samplesperpixel);
        put(data.data(), data.size());
        return true;
    }
    // what the strips lack is written as zeros
    std::fill(data.begin(), data.end(), 0);
    while (done < ctx->datasize) {
        const tmsize_t n = std::min<tmsize_t>(ctx->datasize - done, static_cast<tmsize_t>(data.size()));
        if (n <= 0)
            break;
        put(data.data(), static_cast<size_t>(n));
        done += n;
    }
    return true;
}
