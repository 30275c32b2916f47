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
    explicit PdfOut(PDFCONV* ctx) : m_ctx(ctx) {}
    uint64_t Total() const { return m_ctx->written; }
    size_t Bytes(const void* data, size_t size)
    {
        const DWORD written = size == 0 || !OutputSpaceAllows(m_ctx->written + size)
                                  ? 0
                                  : m_ctx->output->Write(data, 1, static_cast<DWORD>(size));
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
        const int n = vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        return Bytes(line, n < 0 ? 0 : static_cast<size_t>(n) < sizeof(line) ? n : sizeof(line) - 1);
    }

private:
    PDFCONV* m_ctx;
};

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
    if (TiffText(input, TIFFTAG_DATETIME, stamp) && stamp.size() >= 19)
        return "D:" + stamp.substr(0, 4) + stamp.substr(5, 2) + stamp.substr(8, 2) + stamp.substr(11, 2) +
               stamp.substr(14, 2) + stamp.substr(17, 2);
    return pdfconv_pdf_currenttime();
}

// Sixteen bytes that differ from one PDF to the next: the clock, the process
// and a counter, stirred.
std::string FileIdentifier()
{
    static uint64_t counter = 0;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    uint64_t state = static_cast<uint64_t>(now.QuadPart) ^
                     (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^
                     static_cast<uint64_t>(time(nullptr)) * 0x9E3779B97F4A7C15ull ^ ++counter;
    std::string id;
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

void StartObject(PDFCONV* ctx, PdfOut& out, uint32_t n)
{
    ctx->offsets.push_back(out.Total());
    ObjStart(out, n);
}

void WriteCatalog(PDFCONV* ctx, PdfOut& out)
{
    out.Format("<< %c/Type /Catalog %c/Pages %lu 0 R %c", CR, CR, static_cast<unsigned long>(ctx->pagetree),
               CR);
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

uint32_t PageObject(size_t index)
{
    return static_cast<uint32_t>(4 + 5 * index);
}

void WritePages(PDFCONV* ctx, PdfOut& out)
{
    out.Format("<< %c/Type /Pages %c/Kids [ ", CR, CR);
    for (size_t i = 0; i < ctx->pages.size(); ++i) {
        out.Format("%d 0 R ", static_cast<int>(PageObject(i)));
        if ((i + 1) % 8 == 0)
            out.Format("%c", CR);
    }
    out.Format("] %c/Count %d %c>> %c", CR, static_cast<int>(ctx->pages.size()), CR, CR);
}

void WritePage(PDFCONV* ctx, PdfOut& out, uint32_t object)
{
    out.Format("<<%c/Type /Page %c/Parent %lu 0 R %c", CR, CR, static_cast<unsigned long>(ctx->pagetree), CR);
    out.Format("/MediaBox [%.4f %.4f %.4f %.4f] %c", ctx->mediabox[0], ctx->mediabox[1], ctx->mediabox[2],
               ctx->mediabox[3], CR);
    out.Format("/Contents %lu 0 R %c", static_cast<unsigned long>(object + 1), CR);
    out.Format("/Resources << %c/XObject <<%c", CR, CR);
    out.Format("/Im%u %lu 0 R >>%c", ctx->page + 1, static_cast<unsigned long>(object + 3), CR);
    out.Format("/ProcSet [ %s]%c>>%c>>%c", ctx->rgb ? "/ImageC " : "/ImageB ", CR, CR, CR);
}

std::string ContentLine(const PDFCONV* ctx)
{
    char line[256];
    snprintf(line, sizeof(line), "q %s %.4f %.4f %.4f %.4f %.4f %.4f cm /Im%u Do Q%c", "", ctx->matrix[0],
             ctx->matrix[1], ctx->matrix[2], ctx->matrix[3], ctx->matrix[4], ctx->matrix[5], ctx->page + 1,
             CR);
    return line;
}

// A stream object and the object holding its length: the object up to its
// data, then (EndStreamObject) the rest.
void BeginStreamObject(PDFCONV* ctx, PdfOut& out, uint32_t object, const std::string& dictionary)
{
    StartObject(ctx, out, object);
    out.Format("<< %c/Length %lu 0 R %c", CR, static_cast<unsigned long>(object + 1), CR);
    out.Text(dictionary);
    out.Format(" >>%c", CR);
    out.Format("stream%c\n", CR);
    ctx->streamstart = out.Total();
}

void EndStreamObject(PDFCONV* ctx, PdfOut& out, uint32_t object)
{
    const uint64_t size = out.Total() - ctx->streamstart;
    out.Format("%cendstream%c", CR, CR);
    ObjEnd(out);
    StartObject(ctx, out, object + 1);
    // an image past 4 GB still has its length: no 32-bit format here
    out.Format("%llu%c", static_cast<unsigned long long>(size), CR);
    ObjEnd(out);
}

std::string ImageDictionary(const PDFCONV* ctx)
{
    char text[256];
    snprintf(text, sizeof(text),
             "/Type /XObject %c/Subtype /Image %c/Name /Im%u%c/Width %lu%c/Height %lu%c/BitsPerComponent %u%c"
             "/ColorSpace %s %c",
             CR, CR, ctx->page + 1, CR, static_cast<unsigned long>(ctx->width), CR,
             static_cast<unsigned long>(ctx->length), CR, ctx->bitspersample, CR,
             ctx->rgb ? "/DeviceRGB" : "/DeviceGray", CR);
    std::string dictionary = text;
    if (ctx->inverted)
        dictionary += std::string("/Decode [ 1 0 ] ") + CR;
    return dictionary;
}

// The current page's objects up to its image's samples: the page, its
// content stream, and the image's dictionary.
void BeginPageObjects(PDFCONV* ctx, PdfOut& out)
{
    const uint32_t object = PageObject(ctx->page);
    StartObject(ctx, out, object);
    WritePage(ctx, out, object);
    ObjEnd(out);
    BeginStreamObject(ctx, out, object + 1, "");
    out.Text(ContentLine(ctx));
    EndStreamObject(ctx, out, object + 1);
    BeginStreamObject(ctx, out, object + 3, ImageDictionary(ctx));
}

void EndPageObjects(PDFCONV* ctx, PdfOut& out)
{
    EndStreamObject(ctx, out, PageObject(ctx->page) + 3);
}

void WritePageObjects(PDFCONV* ctx, TIFF* input, PdfOut& out)
{
    pdfconv_read_tiff_data(ctx, input);
    if (ctx->error)
        return;
    BeginPageObjects(ctx, out);
    const bool read = pdfconv_read_tiff_image(ctx, input, [&](const unsigned char* data, size_t size) {
        if (!ctx->error)
            out.Bytes(data, size);
    });
    if (read)
        EndPageObjects(ctx, out);
}

void WriteXrefAndTrailer(PDFCONV* ctx, PdfOut& out)
{
    ctx->startxref = out.Total();
    out.Format("xref%c0 %lu %c", CR, static_cast<unsigned long>(ctx->objectcount + 1), CR);
    out.Format("0000000000 65535 f%c\n", CR);
    for (uint64_t offset : ctx->offsets)
        out.Format("%.10llu 00000 n%c\n", static_cast<unsigned long long>(offset), CR);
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
    out.Format("%%PDF-%u.%u ", ctx->pdf_majorversion, ctx->pdf_minorversion);
    const unsigned char binary[] = {'\r', '%', 0xE2, 0xE3, 0xCF, 0xD3, '\r', '\n'};
    out.Bytes(binary, sizeof(binary));
}

} // namespace

std::string pdfconv_pdf_currenttime()
{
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
    ctx->output = output;
    ctx->outputname = "";
    const uint64_t before = ctx->written;
    PdfOut out(ctx);
    WriteHeader(ctx, out);
    return static_cast<size_t>(ctx->written - before);
}

size_t pdfconv_write_pdf_string(const std::string& text, CRasterFile* output)
{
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
    ctx->written = 0;
    ctx->offsets.clear();
    PdfOut out(ctx);
    WriteHeader(ctx, out);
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
    pdfconv_read_tiff_init(ctx, input);
    if (ctx->error)
        return 0;
    if (ctx->pages.empty()) {
        pdfconv_error(ctx, "No pages in %s", TIFFFileName(input));
        return 0;
    }
    BeginDocument(ctx, input, output, outputName);
    PdfOut out(ctx);
    for (ctx->page = 0; ctx->page < ctx->pages.size() && !ctx->error; ++ctx->page)
        WritePageObjects(ctx, input, out);
    if (ctx->error)
        return 0;
    WriteXrefAndTrailer(ctx, out);
    return ctx->error ? 0 : out.Total();
}

bool pdfconv_begin_rgb_page(PDFCONV* ctx, CRasterFile* output, const char* outputName, uint32_t width,
                            uint32_t length)
{
    pdfconv_set_rgb_page(ctx, width, length);
    if (ctx->error)
        return false;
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
    if (ctx->written - ctx->streamstart != static_cast<uint64_t>(ctx->datasize)) {
        pdfconv_error(ctx, "Fewer samples than the image of %s holds", ctx->outputname);
        return 0;
    }
    PdfOut out(ctx);
    EndPageObjects(ctx, out);
    WriteXrefAndTrailer(ctx, out);
    return ctx->error ? 0 : out.Total();
}

int ConvertTiffToPdf(CRasterFile* pStream, CRasterFile* pOutput, const char* pszName)
{
    PDFCONV* ctx = pdfconv_init();
    if (!ctx)
        return 1;
    // a stream without a readable TIFF fails before anything is written
    TIFF* input = pStream ? _TIFFOpenEx(pStream, "r") : nullptr;
    int result = 1;
    if (input && pOutput) {
        const uint64_t written = pdfconv_write_pdf(ctx, input, pOutput, pszName);
        if (written != 0 && !ctx->error && pOutput->Flush())
            result = 0;
    }
    if (input)
        TIFFClose(input);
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
    if (result != 0)
        DeleteFileA(pszPath);
    return result;
}
