// Call order of one write: error manager with a jump back here, create the
// compressor, open the file, set the parameters, start, convert the whole
// picture into rows allocated for the image's lifetime, write them, finish.
// libjpeg's own error_exit ends the process (a full disk, a side above
// 65,500 pixels), so ours jumps back, and the partial file is removed.
#include "imaging/JpegWriter.h"

#include "imaging/OutputSpace.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace {

const char kInvalidInput[] = "Invalid input data";

struct JumpingErrorManager {
    jpeg_error_mgr pub; // first, so libjpeg's pointer is also ours
    jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

void JumpBack(j_common_ptr info)
{
    JumpingErrorManager* manager = reinterpret_cast<JumpingErrorManager*>(info->err);
    manager->pub.format_message(info, manager->message);
    longjmp(manager->back, 1);
}

void KeepQuiet(j_common_ptr) {}

// The file destination, with every write checked: a short write (a full
// disk) is libjpeg's write error, which comes back through JumpBack.
struct CheckedFileDestination {
    jpeg_destination_mgr pub; // first, so libjpeg's pointer is also ours
    FILE* file;
    unsigned long long written;
    JOCTET buffer[65536];
};

void PutOut(j_compress_ptr info, size_t count)
{
    CheckedFileDestination* dest = reinterpret_cast<CheckedFileDestination*>(info->dest);
    dest->written += count;
    if (!OutputSpaceAllows(dest->written) || fwrite(dest->buffer, 1, count, dest->file) != count)
        ERREXIT(info, JERR_FILE_WRITE);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = sizeof(dest->buffer);
}

void StartOutput(j_compress_ptr info)
{
    CheckedFileDestination* dest = reinterpret_cast<CheckedFileDestination*>(info->dest);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = sizeof(dest->buffer);
}

boolean EmptyOutput(j_compress_ptr info)
{
    PutOut(info, sizeof(CheckedFileDestination::buffer));
    return TRUE;
}

void EndOutput(j_compress_ptr info)
{
    CheckedFileDestination* dest = reinterpret_cast<CheckedFileDestination*>(info->dest);
    PutOut(info, sizeof(dest->buffer) - dest->pub.free_in_buffer);
    if (fflush(dest->file) != 0)
        ERREXIT(info, JERR_FILE_WRITE);
}

void UseCheckedFile(j_compress_ptr info, FILE* file)
{
    CheckedFileDestination* dest = static_cast<CheckedFileDestination*>((*info->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(CheckedFileDestination)));
    dest->pub.init_destination = StartOutput;
    dest->pub.empty_output_buffer = EmptyOutput;
    dest->pub.term_destination = EndOutput;
    dest->file = file;
    dest->written = 0;
    info->dest = &dest->pub;
}

DWORD ColourTableEntries(WORD bits)
{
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
            PutEntry(out, table, (src[x / 8] >> (7 - x % 8)) & 1);
            break;
        case 4:
            PutEntry(out, table, (x % 2 == 0) ? (src[x / 2] >> 4) : (src[x / 2] & 15));
            break;
        case 8:
            PutEntry(out, table, src[x]);
            break;
        case 16: {
            const DWORD rgb = Rgb555ToRgb(static_cast<WORD>(src[2 * x] | (src[2 * x + 1] << 8)));
            out[0] = static_cast<BYTE>(rgb >> 16);
            out[1] = static_cast<BYTE>(rgb >> 8);
            out[2] = static_cast<BYTE>(rgb);
            break;
        }
        default: {
            const DWORD step = bits / 8;
            out[0] = src[step * x + 2];
            out[1] = src[step * x + 1];
            out[2] = src[step * x];
            break;
        }
        }
    }
}

} // namespace

DWORD Rgb555ToRgb(WORD wPixel)
{
    // 0 stays 0, 31 becomes 255, and v in between becomes 8 (v + 1)
    auto expand = [](DWORD v) -> DWORD { return v == 0 ? 0 : v == 31 ? 255 : 8 * (v + 1); };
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
    if (pBitmap->biWidth <= 0 || static_cast<DWORD>(nRowBytes) < 3u * static_cast<DWORD>(pBitmap->biWidth)) {
        *pError = kInvalidInput;
        return FALSE;
    }
    const BYTE* base = reinterpret_cast<const BYTE*>(pBitmap);
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(base + pBitmap->biSize);
    const BYTE* rows = base + pBitmap->biSize + 4 * ColourTableEntries(bits);
    const DWORD stride = SourceRowBytes(pBitmap);
    const LONG height = pBitmap->biHeight;
    for (LONG y = 0; y < height; ++y)
        ConvertRow(rows + static_cast<size_t>(height - 1 - y) * stride, ppRows[y],
                   static_cast<DWORD>(pBitmap->biWidth), bits, table);
    return TRUE;
}

BOOL WriteDibAsJpeg(const BITMAPINFOHEADER* pBitmap, int nQuality, CString strPath, CString* pError)
{
    if (!pError)
        return FALSE;
    if (nQuality < 0 || nQuality > 100 || !pBitmap || strPath.IsEmpty() || pBitmap->biWidth <= 0 ||
        pBitmap->biHeight <= 0) {
        *pError = kInvalidInput;
        return FALSE;
    }
    pError->Empty();

    jpeg_compress_struct info;
    JumpingErrorManager errors;
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpBack;
    errors.pub.output_message = KeepQuiet;
    // volatile: read again after a jump back
    FILE* volatile file = nullptr;
    if (setjmp(errors.back)) {
        jpeg_destroy_compress(&info);
        if (file) {
            fclose(file);
            DeleteFileA(strPath);
        }
        *pError = errors.message;
        return FALSE;
    }
    jpeg_create_compress(&info);

    file = fopen(strPath, "wb");
    if (!file) {
        *pError = CString("Cannot open ") + strPath;
        jpeg_destroy_compress(&info);
        return FALSE;
    }
    UseCheckedFile(&info, file);
    info.image_width = static_cast<JDIMENSION>(pBitmap->biWidth);
    info.image_height = static_cast<JDIMENSION>(pBitmap->biHeight);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, nQuality, TRUE);
    jpeg_start_compress(&info, TRUE);

    const JDIMENSION rowBytes = info.image_width * 3;
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, rowBytes,
                                                info.image_height);
    if (!DibToRgbBuffer(pBitmap, static_cast<int>(rowBytes), &info, rows, pError)) {
        // finishing with fewer rows than announced is an error of its own: abandon instead
        jpeg_destroy_compress(&info);
        fclose(file);
        DeleteFileA(strPath);
        return FALSE;
    }
    jpeg_write_scanlines(&info, rows, info.image_height);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    FILE* done = file;
    file = nullptr;
    if (fclose(done) != 0) {
        *pError = CString("Cannot write ") + strPath;
        DeleteFileA(strPath);
        return FALSE;
    }
    return pError->IsEmpty();
}
