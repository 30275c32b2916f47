// The PDF's objects and their bytes. Lines end with a CR alone except where
// a CR LF is written; every piece returns the bytes it wrote, and the running
// total gives each object's offset for the cross-reference table.
#include "imaging/CRasterIOFile.h"
#include "imaging/OutputSpace.h"
#include "imaging/TiffStream.h"
#include "imaging/pdf/PdfConv.h"
#include "imaging/pdf/PdfConvMessage.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

const char CR = '\r';

// A writer that counts the bytes it puts out and notices a short write. The
// output, its name and the count are the context's, so that a document can
// be written over several calls.
class PdfOut {
public:
    // Holds only the context pointer, so every PdfOut made over one context shares one byte count
    // and one error state; pdfconv_write_pdf and the RGB-page functions each make their own.
    explicit PdfOut(PDFCONV* ctx) : m_ctx(ctx) {}
    uint64_t Total() const { return m_ctx->written; }
    size_t Bytes(const void* data, size_t size)
    {
        // Nothing is written when size is zero or when OutputSpaceAllows refuses the total this
        // write would reach. A refused write then counts as short. A zero-size request never
        // reports an error, because written equals size.
        const DWORD written = size == 0 || !OutputSpaceAllows(m_ctx->written + size)
                                  ? 0
                                  : m_ctx->output->Write(data, 1, static_cast<DWORD>(size));
        // Only the first failure is reported. After ctx->error is set, later short writes stay
        // silent, but the count still grows by what each write really put out, so Total stays the
        // true file position.
        if (written != size && !m_ctx->error)
            pdfconv_error(m_ctx, "Error writing to output PDF %s", m_ctx->outputname);
        m_ctx->written += written;
        return written;
    }
    size_t Text(const std::string& text) { return Bytes(text.data(), text.size()); }
    size_t Format(const char* format, ...)
    {
        char line[256];
        va_list args;
        va_start(args, format);
        // Output longer than 255 characters is cut to 255, the buffer minus its terminator, and an
        // encoding error writes nothing; long texts go through Text instead.
        const int n = vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        return Bytes(line, n < 0 ? 0 : static_cast<size_t>(n) < sizeof(line) ? n : sizeof(line) - 1);
    }

private:
    PDFCONV* m_ctx;
};

// Makes a PDF literal string with its enclosing parentheses. Parentheses and backslashes get a
// backslash, and bytes below 32 or from 127 up become three-digit octal escapes: a tab becomes
// \011 and byte 0xE9 becomes \351.
std::string Escaped(const std::string& text)
{
    std::string out = "(";
    for (unsigned char c : text) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c >= 127) {
            char octal[8];
            snprintf(octal, sizeof(octal), "\\%.3o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + ")";
}

// TIFF texts are cut to 511 characters and stay terminated. Without a TIFF
// there are none.
bool TiffText(TIFF* input, ttag_t tag, std::string& text)
{
    const char* value = nullptr;
    // Returns false when there is no TIFF, the tag is absent or its value is null, and leaves text
    // as it was; WriteInfo relies on that to try a second tag.
    if (!input || TIFFGetField(input, tag, &value) != 1 || !value)
        return false;
    text.assign(value);
    if (text.size() > 511)
        text.resize(511);
    return true;
}

std::string TiffTime(TIFF* input)
{
    std::string stamp;
    // From a stamp of at least 19 characters it keeps positions 0-3, 5-6, 8-9, 11-12, 14-15 and
    // 17-18, dropping the separators between them, to give "D:" and fourteen characters. A shorter
    // or missing stamp falls back to the current local time.
    if (TiffText(input, TIFFTAG_DATETIME, stamp) && stamp.size() >= 19)
        return "D:" + stamp.substr(0, 4) + stamp.substr(5, 2) + stamp.substr(8, 2) + stamp.substr(11, 2) +
               stamp.substr(14, 2) + stamp.substr(17, 2);
    return pdfconv_pdf_currenttime();
}

// Sixteen bytes that differ from one PDF to the next: the clock, the process
// and a counter, stirred.
std::string FileIdentifier()
{
    // Static, so that two identifiers made within one clock tick in one process still start from
    // different states.
    static uint64_t counter = 0;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    uint64_t state = static_cast<uint64_t>(now.QuadPart) ^
                     (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^
                     static_cast<uint64_t>(time(nullptr)) * 0x9E3779B97F4A7C15ull ^ ++counter;
    std::string id;
    // Two rounds give two 64-bit values. Each is written low byte first as two upper-case hex
    // digits, so the identifier is 32 hex characters.
    for (int half = 0; half < 2; ++half) {
        state += 0x9E3779B97F4A7C15ull; // splitmix64
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        for (int i = 0; i < 8; ++i) {
            char hex[4];
            snprintf(hex, sizeof(hex), "%.2X", static_cast<unsigned>((z >> (8 * i)) & 0xFF));
            id += hex;
        }
    }
    return id;
}

size_t ObjStart(PdfOut& out, uint32_t n)
{
    return out.Format("%lu 0 obj%c", static_cast<unsigned long>(n), CR);
}

size_t ObjEnd(PdfOut& out)
{
    return out.Format("endobj%c", CR);
}

// Records the object's byte offset before its header. The cross-reference table lists these
// offsets in the order they were recorded, entry 1 first, so objects must be started in ascending
// number order with none skipped, or the table points at the wrong bytes.
void StartObject(PDFCONV* ctx, PdfOut& out, uint32_t n)
{
    ctx->offsets.push_back(out.Total());
    ObjStart(out, n);
}

void WriteCatalog(PDFCONV* ctx, PdfOut& out)
{
    out.Format("<< %c/Type /Catalog %c/Pages %lu 0 R %c", CR, CR, static_cast<unsigned long>(ctx->pagetree),
               CR);
    // FitWindow is written only when the context asks for it; otherwise the catalog has no viewer
    // preferences.
    if (ctx->fitwindow)
        out.Format("/ViewerPreferences <</FitWindow true>>%c", CR);
    out.Format(">>%c", CR);
}

void WriteInfoEntry(PdfOut& out, const char* key, const std::string& value)
{
    out.Format("/%s ", key);
    out.Text(Escaped(value));
    out.Format("%c", CR);
}

void WriteInfo(PDFCONV* ctx, TIFF* input, PdfOut& out)
{
    // The date is settled once per context and used for both CreationDate and ModDate. With no
    // TIFF, as for RGB pages, it is the current time.
    if (ctx->datetime.empty())
        ctx->datetime = TiffTime(input);
    out.Format("<< %c/CreationDate ", CR);
    out.Text(Escaped(ctx->datetime));
    out.Format("%c/ModDate ", CR);
    out.Text(Escaped(ctx->datetime));
    out.Format("%c/Producer ", CR);
    char producer[64];
    snprintf(producer, sizeof(producer), "libtiff / pdfconv - %d / %s", 20031226, "d");
    out.Text(Escaped(producer));
    out.Format("%c", CR);
    struct {
        const char* key;
        const std::string* own;
        ttag_t tags[2];
    } fields[] = {{"Creator", &ctx->creator, {TIFFTAG_SOFTWARE, 0}},
                  {"Author", &ctx->author, {TIFFTAG_ARTIST, TIFFTAG_COPYRIGHT}},
                  {"Title", &ctx->title, {TIFFTAG_DOCUMENTNAME, 0}},
                  {"Subject", &ctx->subject, {TIFFTAG_IMAGEDESCRIPTION, 0}},
                  {"Keywords", &ctx->keywords, {0, 0}}};
    for (const auto& field : fields) {
        std::string value = *field.own;
        for (ttag_t tag : field.tags)
            if (value.empty() && tag != 0)
                TiffText(input, tag, value);
        if (!value.empty())
            WriteInfoEntry(out, field.key, value);
    }
    out.Format(">> %c", CR);
}

uint32_t PageObject(const PDFCONV* ctx, size_t index)
{
    return ctx->pages[index].object;
}

// The numbers of the current page's extra objects and images.
struct PageObjects {
    uint32_t page, state, functions, palette, icc, images;
    // Numbers follow the page object in a fixed layout: page+1 is the content stream and page+2
    // its length. Then come the graphics state and one object per transfer function, then the
    // colour table and the ICC profile when present, then two numbers per image. Example: page 10
    // with 3 transfer functions and a palette gives state 13, functions 14-16, palette 17, no ICC
    // and images from 18.
    explicit PageObjects(const PDFCONV* ctx)
    {
        const PDFCONV_PAGE& p = ctx->pages[ctx->page];
        page = p.object;
        uint32_t next = page + 3;
        state = p.transfers ? next : 0;
        next += p.transfers ? 1 + p.transfers : 0;
        functions = p.transfers ? state + 1 : 0;
        palette = p.palette ? next++ : 0;
        icc = p.icc ? next++ : 0;
        images = next;
    }
    // Each image takes a stream object and its length object, hence the stride of two: with images
    // at 18, image 2 is object 22.
    uint32_t Image(uint32_t tile) const { return images + 2 * tile; }
};

void WritePages(PDFCONV* ctx, PdfOut& out)
{
    out.Format("<< %c/Type /Pages %c/Kids [ ", CR, CR);
    for (size_t i = 0; i < ctx->pages.size(); ++i) {
        out.Format("%d 0 R ", static_cast<int>(PageObject(ctx, i)));
        // A line break after every eighth reference keeps the Kids lines short for any page count.
        if ((i + 1) % 8 == 0)
            out.Format("%c", CR);
    }
    out.Format("] %c/Count %d %c>> %c", CR, static_cast<int>(ctx->pages.size()), CR, CR);
}

void WritePage(PDFCONV* ctx, PdfOut& out)
{
    const PDFCONV_PAGE& page = ctx->pages[ctx->page];
    const PageObjects objects(ctx);
    out.Format("<<%c/Type /Page %c/Parent %lu 0 R %c", CR, CR, static_cast<unsigned long>(ctx->pagetree), CR);
    out.Format("/MediaBox [%.4f %.4f %.4f %.4f] %c", ctx->mediabox[0], ctx->mediabox[1], ctx->mediabox[2],
               ctx->mediabox[3], CR);
    out.Format("/Contents %lu 0 R %c", static_cast<unsigned long>(objects.page + 1), CR);
    out.Format("/Resources << %c/XObject <<%c", CR, CR);
    // A page without tiles has one image named /Im plus the page number. A tiled page names each
    // tile /Im<page>_<tile>, both counted from 1 as in ImageName, and breaks the line after every
    // fourth tile.
    if (page.tilecount == 0) {
        out.Format("/Im%u %lu 0 R >>%c", ctx->page + 1, static_cast<unsigned long>(objects.Image(0)), CR);
    } else {
        for (uint32_t t = 0; t < page.tilecount; ++t) {
            out.Format("/Im%u_%lu %lu 0 R ", ctx->page + 1, static_cast<unsigned long>(t + 1),
                       static_cast<unsigned long>(objects.Image(t)));
            if ((t + 1) % 4 == 0)
                out.Format("%c", CR);
        }
        out.Format(">>%c", CR);
    }
    // The graphics state is referenced only when the page has transfer functions, the same test
    // ContentLine uses before it writes "/GS1 gs".
    if (page.transfers)
        out.Format("/ExtGState <</GS1 %lu 0 R >> %c", static_cast<unsigned long>(objects.state), CR);
    // /ImageB is for grey samples drawn directly. A colour table makes the page indexed, so it
    // gets /ImageC and /ImageI even over grey.
    const bool grey = ctx->colorspace == PDFCONV_GRAY && !page.palette;
    out.Format("/ProcSet [ %s%s]%c>>%c>>%c", grey ? "/ImageB " : "/ImageC ", page.palette ? "/ImageI " : "",
               CR, CR, CR);
}

std::string ContentLine(const PDFCONV* ctx, const float* matrix, const char* name)
{
    char line[256];
    // q and Q keep each image's matrix and graphics state from reaching the next image of the
    // page; the name is given without its /Im prefix.
    snprintf(line, sizeof(line), "q %s %.4f %.4f %.4f %.4f %.4f %.4f cm /Im%s Do Q%c",
             ctx->pages[ctx->page].transfers ? "/GS1 gs " : "", matrix[0], matrix[1], matrix[2], matrix[3],
             matrix[4], matrix[5], name, CR);
    return line;
}

// The name of image `tile` of the current page, without its slash and "Im".
std::string ImageName(const PDFCONV* ctx, uint32_t tile)
{
    // Page 2 without tiles gives "2"; its first tile gives "2_1".
    std::string name = std::to_string(ctx->page + 1);
    if (ctx->pages[ctx->page].tilecount)
        name += "_" + std::to_string(tile + 1);
    return name;
}

std::string Content(const PDFCONV* ctx)
{
    std::string content;
    // Writes one drawing line per image, each placed by the matrix pdfconv_image_box gives for
    // that image.
    for (uint32_t t = 0; t < ctx->pages[ctx->page].Images(); ++t) {
        uint32_t width = 0, length = 0;
        float matrix[6];
        pdfconv_image_box(ctx, t, width, length, matrix);
        content += ContentLine(ctx, matrix, ImageName(ctx, t).c_str());
    }
    return content;
}

// A stream object and the object holding its length: the object up to its
// data, then (EndStreamObject) the rest.
void BeginStreamObject(PDFCONV* ctx, PdfOut& out, uint32_t object, const std::string& dictionary)
{
    StartObject(ctx, out, object);
    // The length is a reference to the next object number because the size is known only after the
    // data is written; EndStreamObject writes that object.
    out.Format("<< %c/Length %lu 0 R %c", CR, static_cast<unsigned long>(object + 1), CR);
    out.Text(dictionary);
    out.Format(" >>%c", CR);
    out.Format("stream%c\n", CR);
    // streamstart marks the first data byte, just past the CR LF after "stream".
    ctx->streamstart = out.Total();
}

void EndStreamObject(PDFCONV* ctx, PdfOut& out, uint32_t object)
{
    // The size counts only the bytes since streamstart, before the CR that precedes endstream,
    // which is what Length must cover. The length object is started after endobj, so its offset is
    // recorded after the stream's.
    const uint64_t size = out.Total() - ctx->streamstart;
    out.Format("%cendstream%c", CR, CR);
    ObjEnd(out);
    StartObject(ctx, out, object + 1);
    // an image past 4 GB still has its length: no 32-bit format here
    out.Format("%llu%c", static_cast<unsigned long long>(size), CR);
    ObjEnd(out);
}

// A stream object that says its own length.
void WriteStreamObject(PDFCONV* ctx, PdfOut& out, uint32_t object, const std::string& dictionary,
                       const std::string& data)
{
    // The data is already in memory, so its length goes directly into the dictionary and no length
    // object is numbered or written.
    StartObject(ctx, out, object);
    out.Format("<< %c/Length %llu%c", CR, static_cast<unsigned long long>(data.size()), CR);
    out.Text(dictionary);
    out.Format(" >>%c", CR);
    out.Format("stream%c\n", CR);
    out.Text(data);
    out.Format("%cendstream%c", CR, CR);
    ObjEnd(out);
}

std::string Formatted(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Like PdfOut::Format, but into a string of at most 511 characters.
    const int n = vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return std::string(text, n < 0 ? 0 : static_cast<size_t>(n) < sizeof(text) ? n : sizeof(text) - 1);
}

// The colour space of the page's samples, without its colour table.
std::string BaseColourSpace(const PDFCONV* ctx)
{
    const float* w = ctx->whitepoint;
    // Grey is calibrated only when it is not bilevel, and RGB is calibrated when the context asks
    // for it, with its matrix. CMYK is always device, and Lab carries the context's range. Any
    // other colour space gives an empty string.
    switch (ctx->colorspace) {
    case PDFCONV_GRAY:
        if (ctx->calibrated && !ctx->bilevel)
            return Formatted("[/CalGray << %c/WhitePoint [%.4f %.4f %.4f] %c/Gamma 2.2 %c>>] %c", CR, w[0],
                             w[1], w[2], CR, CR, CR);
        return Formatted("/DeviceGray %c", CR);
    case PDFCONV_RGB: {
        if (!ctx->calibrated)
            return Formatted("/DeviceRGB %c", CR);
        const float* m = ctx->calmatrix;
        return Formatted(
            "[/CalRGB << %c/WhitePoint [%.4f %.4f %.4f] %c/Matrix [%.4f %.4f %.4f %.4f %.4f %.4f %.4f "
            "%.4f %.4f] %c/Gamma [2.2 2.2 2.2] %c>>] %c",
            CR, w[0], w[1], w[2], CR, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], CR, CR, CR);
    }
    case PDFCONV_CMYK:
        return Formatted("/DeviceCMYK %c", CR);
    case PDFCONV_LAB:
        return Formatted("[/Lab << %c/WhitePoint [%.4f %.4f %.4f] %c/Range [%d %d %d %d] %c>>] %c", CR, w[0],
                         w[1], w[2], CR, ctx->labrange[0], ctx->labrange[1], ctx->labrange[2],
                         ctx->labrange[3], CR, CR);
    }
    return std::string();
}

std::string ColourSpace(const PDFCONV* ctx)
{
    const PageObjects objects(ctx);
    // a colour table's colours are what the profile describes
    const std::string base =
        ctx->pages[ctx->page].icc
            ? Formatted("[/ICCBased %lu 0 R] %c", static_cast<unsigned long>(objects.icc), CR)
            : BaseColourSpace(ctx);
    if (!ctx->pages[ctx->page].palette)
        return base;
    // The highest index is 2^bits minus one: 8 bits per sample gives 255 and 4 bits gives 15. The
    // table itself is the palette object.
    return "[ /Indexed " + base +
           Formatted("%u %lu 0 R ]%c", (1u << ctx->bitspersample) - 1,
                     static_cast<unsigned long>(objects.palette), CR);
}

std::string ImageDictionary(const PDFCONV* ctx, uint32_t tile)
{
    uint32_t width = 0, length = 0;
    float matrix[6];
    // Width and length are those of this image, a tile or the whole page, as pdfconv_image_box
    // reports them.
    pdfconv_image_box(ctx, tile, width, length, matrix);
    char text[256];
    snprintf(text, sizeof(text),
             "/Type /XObject %c/Subtype /Image %c/Name /Im%s%c/Width %lu%c/Height %lu%c/BitsPerComponent %u%c"
             "/ColorSpace ",
             CR, CR, ImageName(ctx, tile).c_str(), CR, static_cast<unsigned long>(width), CR,
             static_cast<unsigned long>(length), CR, ctx->outbits, CR);
    std::string dictionary = text + ColourSpace(ctx);
    // One "1 0" pair per output component reverses every component's range. Pass-through fax data
    // is not given a Decode array.
    if (ctx->inverted && !ctx->passthrough) {
        dictionary += "/Decode [ ";
        for (unsigned c = 0; c < ctx->outcomponents; ++c)
            dictionary += "1 0 ";
        dictionary += std::string("] ") + CR;
    }
    // Pass-through data keeps its fax encoding and is decoded by the reader with K -1 and the
    // image's own size. BlackIs1 is set only for min-is-black TIFFs.
    if (ctx->passthrough)
        dictionary += Formatted("/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns %lu /Rows %lu%s >>%c",
                                static_cast<unsigned long>(width), static_cast<unsigned long>(length),
                                ctx->photometric == PHOTOMETRIC_MINISBLACK ? " /BlackIs1 true " : "", CR);
    return dictionary;
}

// Graphics state and transfer functions, colour table, ICC profile.
void WriteExtraObjects(PDFCONV* ctx, PdfOut& out)
{
    const PDFCONV_PAGE& page = ctx->pages[ctx->page];
    const PageObjects objects(ctx);
    // Objects are started in layout order (state, functions, palette, ICC) to keep the offsets
    // list in step with PageObjects' numbering.
    if (page.transfers) {
        StartObject(ctx, out, objects.state);
        out.Format("<< /Type /ExtGState %c/TR ", CR);
        // A single function serves all components and is referenced directly.
        if (page.transfers == 1)
            out.Format("%lu 0 R ", static_cast<unsigned long>(objects.functions));
        else
            // red, green, blue and grey; nothing grey is drawn, and readers
            // that take a name for the grey use the first function for all
            out.Format("[ %lu 0 R %lu 0 R %lu 0 R %lu 0 R ] ", static_cast<unsigned long>(objects.functions),
                       static_cast<unsigned long>(objects.functions + 1),
                       static_cast<unsigned long>(objects.functions + 2),
                       static_cast<unsigned long>(objects.functions));
        out.Format(" >> %c", CR);
        ObjEnd(out);
        // Each table becomes a sampled function of 16-bit big-endian samples: 0x1234 is written as
        // 0x12, then 0x34. Size is the table's entry count.
        for (uint16_t f = 0; f < page.transfers; ++f) {
            const std::vector<uint16_t>& table = ctx->transfer[f];
            std::string data;
            for (uint16_t v : table) {
                data += static_cast<char>(v >> 8);
                data += static_cast<char>(v & 0xFF);
            }
            WriteStreamObject(ctx, out, objects.functions + f,
                              Formatted("/FunctionType 0 %c/Domain [0.0 1.0] %c/Range [0.0 1.0] %c/Size [%u] "
                                        "%c/BitsPerSample 16 %c",
                                        CR, CR, CR, static_cast<unsigned>(table.size()), CR, CR),
                              data);
        }
    }
    if (page.palette)
        WriteStreamObject(ctx, out, objects.palette, "",
                          std::string(ctx->palettebytes.begin(), ctx->palettebytes.end()));
    if (page.icc)
        WriteStreamObject(ctx, out, objects.icc,
                          // a colour table's entries have the profile's components
                          Formatted("/N %u %c/Alternate ", page.palette ? 3u : ctx->outcomponents, CR) +
                              BaseColourSpace(ctx),
                          std::string(ctx->iccprofile.begin(), ctx->iccprofile.end()));
}

// The current page's objects up to its first image's samples: the page,
// its content stream, its extra objects and the image's dictionary.
void BeginPageObjects(PDFCONV* ctx, PdfOut& out)
{
    // The order page, content stream, extra objects, first image matches PageObjects' numbering.
    // The image stream is left open: its samples are written next, and EndStreamObject or
    // EndPageObjects closes it.
    const uint32_t object = PageObject(ctx, ctx->page);
    StartObject(ctx, out, object);
    WritePage(ctx, out);
    ObjEnd(out);
    BeginStreamObject(ctx, out, object + 1, "");
    out.Text(Content(ctx));
    EndStreamObject(ctx, out, object + 1);
    WriteExtraObjects(ctx, out);
    BeginStreamObject(ctx, out, PageObjects(ctx).Image(0), ImageDictionary(ctx, 0));
}

void EndPageObjects(PDFCONV* ctx, PdfOut& out)
{
    EndStreamObject(ctx, out, PageObjects(ctx).Image(0));
}

void WritePageObjects(PDFCONV* ctx, TIFF* input, PdfOut& out)
{
    // The page's data is read before any of its objects is written, so a failure here adds no
    // bytes.
    pdfconv_read_tiff_data(ctx, input);
    if (ctx->error)
        return;
    BeginPageObjects(ctx, out);
    // Once an error is set, further samples are dropped rather than written, so the count stops
    // where the failure happened.
    const auto put = [&](const unsigned char* data, size_t size) {
        if (!ctx->error)
            out.Bytes(data, size);
    };
    const PageObjects objects(ctx);
    for (uint32_t t = 0; t < ctx->pages[ctx->page].Images() && !ctx->error; ++t) {
        // Image 0 was opened by BeginPageObjects; each later image opens its own stream here.
        if (t > 0)
            BeginStreamObject(ctx, out, objects.Image(t), ImageDictionary(ctx, t));
        // A false return ends the page here, before EndStreamObject.
        if (!pdfconv_read_tiff_image(ctx, input, t, put))
            return;
        EndStreamObject(ctx, out, objects.Image(t));
    }
}

void WriteXrefAndTrailer(PDFCONV* ctx, PdfOut& out)
{
    // The xref's own offset is kept for the startxref line at the end.
    ctx->startxref = out.Total();
    out.Format("xref%c0 %lu %c", CR, static_cast<unsigned long>(ctx->objectcount + 1), CR);
    // Entry 0 is the free-list head. Entries 1 to objectcount follow from offsets, each exactly 20
    // bytes: a ten-digit offset, a space, a five-digit generation, a space, n, then CR LF. Offset
    // 1234 gives "0000001234 00000 n".
    out.Format("0000000000 65535 f%c\n", CR);
    for (uint64_t offset : ctx->offsets)
        out.Format("%.10llu 00000 n%c\n", static_cast<unsigned long long>(offset), CR);
    // One new identifier fills both halves of /ID.
    ctx->fileid = FileIdentifier();
    out.Format("trailer%c<<%c/Size %lu%c/Root %lu 0 R %c/Info %lu 0 R %c", CR, CR,
               static_cast<unsigned long>(ctx->objectcount + 1), CR, static_cast<unsigned long>(ctx->catalog),
               CR, static_cast<unsigned long>(ctx->info), CR);
    out.Text("/ID[<" + ctx->fileid + "><" + ctx->fileid + ">]");
    out.Format("%c>>%cstartxref%c%llu%c%%%%EOF%c", CR, CR, CR,
               static_cast<unsigned long long>(ctx->startxref), CR, CR);
}

void WriteHeader(PDFCONV* ctx, PdfOut& out)
{
    // The version comes from the context; the rest of the header follows as raw bytes.
    out.Format("%%PDF-%u.%u ", ctx->pdf_majorversion, ctx->pdf_minorversion);
    const unsigned char binary[] = {'\r', '%', 0xE2, 0xE3, 0xCF, 0xD3, '\r', '\n'};
    out.Bytes(binary, sizeof(binary));
}

} // namespace

std::string pdfconv_pdf_currenttime()
{
    // Local time as "D:" and fourteen digits, for year, month, day, hour, minute and second, each
    // zero-padded.
    const time_t now = time(nullptr);
    struct tm local = {};
    localtime_s(&local, &now);
    char text[32];
    snprintf(text, sizeof(text), "D:%.4d%.2d%.2d%.2d%.2d%.2d", (local.tm_year + 1900) % 65536,
             (local.tm_mon + 1) % 256, local.tm_mday % 256, local.tm_hour % 256, local.tm_min % 256,
             local.tm_sec % 256);
    return text;
}

size_t pdfconv_write_pdf_header(PDFCONV* ctx, CRasterFile* output)
{
    // Sets the output but does not reset the count, so the result is what this call added to
    // whatever the context already counted.
    ctx->output = output;
    ctx->outputname = "";
    const uint64_t before = ctx->written;
    PdfOut out(ctx);
    WriteHeader(ctx, out);
    return static_cast<size_t>(ctx->written - before);
}

size_t pdfconv_write_pdf_string(const std::string& text, CRasterFile* output)
{
    // Writes straight to the given output with no context, so these bytes are in no running total
    // and no error is recorded; the result is what Write reports.
    const std::string escaped = Escaped(text);
    return output->Write(escaped.data(), 1, static_cast<DWORD>(escaped.size()));
}

namespace {

// The output from its first byte: the header, the catalog, the document's
// information (from the TIFF when there is one) and the page tree.
void BeginDocument(PDFCONV* ctx, TIFF* input, CRasterFile* output, const char* outputName)
{
    ctx->output = output;
    ctx->outputname = outputName;
    // Starting a document resets the count and the offsets, so each document's offsets are
    // measured from its own first byte.
    ctx->written = 0;
    ctx->offsets.clear();
    PdfOut out(ctx);
    WriteHeader(ctx, out);
    // Catalog, info and page tree are started in this order, so their numbers in the context must
    // ascend the same way for the xref.
    StartObject(ctx, out, ctx->catalog);
    WriteCatalog(ctx, out);
    ObjEnd(out);
    StartObject(ctx, out, ctx->info);
    WriteInfo(ctx, input, out);
    ObjEnd(out);
    StartObject(ctx, out, ctx->pagetree);
    WritePages(ctx, out);
    ObjEnd(out);
}

} // namespace

uint64_t pdfconv_write_pdf(PDFCONV* ctx, TIFF* input, CRasterFile* output, const char* outputName)
{
    // Reading the TIFF's layout comes first, and no byte is written if it fails or finds no page.
    pdfconv_read_tiff_init(ctx, input);
    if (ctx->error)
        return 0;
    if (ctx->pages.empty()) {
        pdfconv_error(ctx, "No pages in %s", TIFFFileName(input));
        return 0;
    }
    BeginDocument(ctx, input, output, outputName);
    PdfOut out(ctx);
    // Each pass writes one page with ctx->page as its index. The first error ends the loop and
    // makes the result 0.
    for (ctx->page = 0; ctx->page < ctx->pages.size() && !ctx->error; ++ctx->page)
        WritePageObjects(ctx, input, out);
    if (ctx->error)
        return 0;
    WriteXrefAndTrailer(ctx, out);
    // The result is the file's size in bytes, and 0 means failure.
    return ctx->error ? 0 : out.Total();
}

bool pdfconv_begin_rgb_page(PDFCONV* ctx, CRasterFile* output, const char* outputName, uint32_t width,
                            uint32_t length)
{
    // Makes a one-page document whose samples come from the caller: call this, then
    // pdfconv_write_samples as often as needed, then pdfconv_end_rgb_page.
    pdfconv_set_rgb_page(ctx, width, length);
    if (ctx->error)
        return false;
    // With no TIFF, the info dictionary has only the context's own texts and the current time.
    BeginDocument(ctx, nullptr, output, outputName);
    PdfOut out(ctx);
    ctx->page = 0;
    BeginPageObjects(ctx, out);
    return !ctx->error;
}

bool pdfconv_write_samples(PDFCONV* ctx, const unsigned char* data, size_t size)
{
    if (ctx->error)
        return false;
    // The bytes already in the stream plus this block may not exceed datasize. With datasize 300
    // and 250 already written, a 100-byte block makes 350 and is refused whole.
    if (ctx->written - ctx->streamstart + size > static_cast<uint64_t>(ctx->datasize)) {
        pdfconv_error(ctx, "More samples than the image of %s holds", ctx->outputname);
        return false;
    }
    PdfOut out(ctx);
    out.Bytes(data, size);
    return !ctx->error;
}

uint64_t pdfconv_end_rgb_page(PDFCONV* ctx)
{
    if (ctx->error)
        return 0;
    // Ending needs exactly datasize bytes in the stream, and an error set earlier returns 0
    // without writing the end.
    if (ctx->written - ctx->streamstart != static_cast<uint64_t>(ctx->datasize)) {
        pdfconv_error(ctx, "Fewer samples than the image of %s holds", ctx->outputname);
        return 0;
    }
    PdfOut out(ctx);
    EndPageObjects(ctx, out);
    WriteXrefAndTrailer(ctx, out);
    return ctx->error ? 0 : out.Total();
}

int ConvertTiffToPdf(CRasterFile* pStream, CRasterFile* pOutput, const char* pszName, uint64_t* pLimit)
{
    PDFCONV* ctx = pdfconv_init();
    if (!ctx)
        return 1;
    // pLimit is in and out: its value on entry sets the context's image limit, and on return it
    // holds the largest buffer used, whether or not the conversion succeeded.
    if (pLimit)
        ctx->imagelimit = *pLimit;
    // a stream without a readable TIFF fails before anything is written
    TIFF* input = pStream ? _TIFFOpenEx(pStream, "r") : nullptr;
    int result = 1;
    if (input && pOutput) {
        const uint64_t written = pdfconv_write_pdf(ctx, input, pOutput, pszName);
        // Success needs a nonzero size, no error and a successful flush; the result is 0 on
        // success and 1 on failure.
        if (written != 0 && !ctx->error && pOutput->Flush())
            result = 0;
    }
    if (input)
        TIFFClose(input);
    if (pLimit)
        *pLimit = ctx->largestbuffer;
    pdfconv_free(ctx);
    return result;
}

int ConvertTiffToPdf(CRasterFile* pStream, const char* pszPath)
{
    // a path that cannot be opened fails: nothing goes anywhere else
    if (!pStream || !pszPath || !*pszPath)
        return 1;
    // nor is an earlier file at the path touched when there is no TIFF
    const long start = pStream->Tell();
    // The probe opens and closes the TIFF only to test it; the stream is then put back where it
    // was, so the real conversion reads from the same place.
    TIFF* probe = _TIFFOpenEx(pStream, "r");
    if (!probe)
        return 1;
    TIFFClose(probe);
    pStream->Seek(start, SEEK_SET);
    CRasterIOFile output;
    if (!output.Open(pszPath, "wb"))
        return 1;
    int result = ConvertTiffToPdf(pStream, &output, pszPath);
    if (!output.Close())
        result = 1;
    // A failed conversion or close removes the partly written file.
    if (result != 0)
        DeleteFileA(pszPath);
    return result;
}
