// Call order of one write: error manager with a jump back here, create the
// compressor, open the file, set the parameters, start, convert the whole
// picture into rows allocated for the image's lifetime, write them, finish.
// libjpeg's own error_exit ends the process (a full disk, a side above
// 65,500 pixels), so ours jumps back, and the partial file is removed.
#include "imaging/JpegWriter.h"

#include "imaging/CRasterIOFile.h"
#include "imaging/JpegDestination.h"

#include <csetjmp>

#include <jerror.h>
#include <jpeglib.h>

namespace {

const char kInvalidInput[] = "Invalid input data";

DWORD ColourTableEntries(WORD bits)
{
    // Only depths of 8 bits or fewer have a colour table: 1 bit gives 2 entries and 8 bits give
    // 256, while 16, 24 and 32 bits give none.
    return bits <= 8 ? (1u << bits) : 0;
}

DWORD SourceRowBytes(const BITMAPINFOHEADER* bitmap)
{
    const DWORD width = static_cast<DWORD>(bitmap->biWidth);
    DWORD n = 0;
    switch (bitmap->biBitCount) {
    case 1:
        n = (width + 7) / 8;
        break;
    case 4:
        n = (width + 1) / 2;
        break;
    case 8:
        n = width;
        break;
    case 16:
        n = 2 * width;
        break;
    case 24:
        n = 3 * width;
        break;
    default:
        n = 4 * width;
        break;
    }
    // Source rows are padded to a multiple of four bytes. For example, 10 pixels at 4 bits need 5
    // bytes and are stored in 8.
    return (n + 3) & ~3u;
}

void PutEntry(BYTE* out, const RGBQUAD* table, unsigned index)
{
    out[0] = table[index].rgbRed;
    out[1] = table[index].rgbGreen;
    out[2] = table[index].rgbBlue;
}

void ConvertRow(const BYTE* src, BYTE* out, DWORD width, WORD bits, const RGBQUAD* table)
{
    for (DWORD x = 0; x < width; ++x, out += 3) {
        switch (bits) {
        case 1:
            // Pixels are packed from the high bit down. Pixel 9, for example, is bit 6 of byte 1.
            PutEntry(out, table, (src[x / 8] >> (7 - x % 8)) & 1);
            break;
        case 4:
            // Even pixels take the high nibble and odd pixels the low one.
            PutEntry(out, table, (x % 2 == 0) ? (src[x / 2] >> 4) : (src[x / 2] & 15));
            break;
        case 8:
            PutEntry(out, table, src[x]);
            break;
        case 16: {
            // Each 16-bit pixel is stored low byte first.
            const DWORD rgb = Rgb555ToRgb(static_cast<WORD>(src[2 * x] | (src[2 * x + 1] << 8)));
            out[0] = static_cast<BYTE>(rgb >> 16);
            out[1] = static_cast<BYTE>(rgb >> 8);
            out[2] = static_cast<BYTE>(rgb);
            break;
        }
        default: {
            // At 24 and 32 bits each pixel is stored blue, green, red, with a fourth byte at 32
            // bits. step selects the pixel, and the three bytes are reversed into red, green,
            // blue.
            const DWORD step = bits / 8;
            out[0] = src[step * x + 2];
            out[1] = src[step * x + 1];
            out[2] = src[step * x];
            break;
        }
        }
    }
}

bool CheckInput(const BITMAPINFOHEADER* bitmap, int quality, CString* error)
{
    if (quality < 0 || quality > 100 || !bitmap || bitmap->biWidth <= 0 || bitmap->biHeight <= 0) {
        *error = kInvalidInput;
        return false;
    }
    return true;
}

} // namespace

DWORD Rgb555ToRgb(WORD wPixel)
{
    // 0 stays 0, 31 becomes 255, and v in between becomes 8 (v + 1)
    auto expand = [](DWORD v) -> DWORD { return v == 0 ? 0 : v == 31 ? 255 : 8 * (v + 1); };
    // For example, 0x7FFF has 31 in every field and gives 0x00FFFFFF. A red field of 15 becomes 8
    // * 16 = 128 in bits 16 to 23.
    return expand(wPixel & 31) | (expand((wPixel >> 5) & 31) << 8) | (expand((wPixel >> 10) & 31) << 16);
}

BOOL DibToRgbBuffer(const BITMAPINFOHEADER* pBitmap, int nRowBytes, jpeg_compress_struct*, BYTE** ppRows,
                    CString* pError)
{
    if (!pError)
        return FALSE;
    if (!pBitmap || nRowBytes <= 0 || !ppRows) {
        *pError = kInvalidInput;
        return FALSE;
    }
    const WORD bits = pBitmap->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        *pError = "Invalid bitmap bit count";
        return FALSE;
    }
    // Each output row needs three bytes a pixel. The compressor argument is not used by this
    // function.
    if (pBitmap->biWidth <= 0 || static_cast<DWORD>(nRowBytes) < 3u * static_cast<DWORD>(pBitmap->biWidth)) {
        *pError = kInvalidInput;
        return FALSE;
    }
    const BYTE* base = reinterpret_cast<const BYTE*>(pBitmap);
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(base + pBitmap->biSize);
    // Pixel rows start after the header and the colour table, which has four bytes an entry.
    const BYTE* rows = base + pBitmap->biSize + 4 * ColourTableEntries(bits);
    const DWORD stride = SourceRowBytes(pBitmap);
    const LONG height = pBitmap->biHeight;
    // The bitmap is stored bottom-up, so output row y reads source row height - 1 - y. With height
    // 3, for example, rows[0] gets the last stored row.
    for (LONG y = 0; y < height; ++y)
        ConvertRow(rows + static_cast<size_t>(height - 1 - y) * stride, ppRows[y],
                   static_cast<DWORD>(pBitmap->biWidth), bits, table);
    return TRUE;
}

BOOL WriteDibAsJpeg(const BITMAPINFOHEADER* pBitmap, int nQuality, CString strPath, CString* pError)
{
    if (!pError)
        return FALSE;
    if (strPath.IsEmpty()) {
        *pError = kInvalidInput;
        return FALSE;
    }
    if (!CheckInput(pBitmap, nQuality, pError))
        return FALSE;
    CRasterIOFile file;
    if (!file.Open(strPath, "wb")) {
        *pError = CString("Cannot open ") + strPath;
        return FALSE;
    }
    // Writes through the stream overload. A close that fails after a successful write still turns
    // the result into a failure.
    BOOL written = WriteDibAsJpeg(pBitmap, nQuality, &file, pError);
    if (!file.Close() && written) {
        *pError = "Output file write error --- out of disk space?";
        written = FALSE;
    }
    // Any failure deletes whatever was created at the path.
    if (!written)
        DeleteFileA(strPath);
    return written;
}

BOOL WriteDibAsJpeg(const BITMAPINFOHEADER* pBitmap, int nQuality, CRasterFile* pStream, CString* pError)
{
    if (!pError)
        return FALSE;
    if (!CheckInput(pBitmap, nQuality, pError))
        return FALSE;
    if (!pStream) {
        *pError = kInvalidInput;
        return FALSE;
    }
    // Cleared so that the final IsEmpty test reports whether anything after this point set an
    // error.
    pError->Empty();

    jpeg_compress_struct info;
    JumpingErrorManager errors;
    UseJumpingErrors(&info, &errors);
    // setjmp returns a second time, nonzero, when JumpBack longjmps out of libjpeg. Destroying the
    // compressor then releases its pools, including the destination and the rows.
    if (setjmp(errors.back)) {
        jpeg_destroy_compress(&info);
        *pError = errors.message;
        return FALSE;
    }
    jpeg_create_compress(&info);
    UseCheckedFile(&info, pStream);
    info.image_width = static_cast<JDIMENSION>(pBitmap->biWidth);
    info.image_height = static_cast<JDIMENSION>(pBitmap->biHeight);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so the colour space is set before them. Forcing
    // baseline keeps the quantisation tables within 8-bit values.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, nQuality, TRUE);
    jpeg_start_compress(&info, TRUE);

    const JDIMENSION rowBytes = info.image_width * 3;
    // Every row of the picture is allocated at once from the image pool, which
    // jpeg_destroy_compress frees. A width of 100, for example, gives rows of 300 bytes.
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, rowBytes,
                                                info.image_height);
    if (!DibToRgbBuffer(pBitmap, static_cast<int>(rowBytes), &info, rows, pError)) {
        // finishing with fewer rows than announced is an error of its own: abandon instead
        jpeg_destroy_compress(&info);
        return FALSE;
    }
    // One call passes every row. The destination never suspends, so libjpeg takes all of them.
    jpeg_write_scanlines(&info, rows, info.image_height);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // A run that reaches this point has set no error text, so the result is TRUE.
    return pError->IsEmpty();
}
