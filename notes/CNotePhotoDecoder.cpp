#include "notes/CNotePhotoDecoder.h"

#include "imaging/CRasterImage.h"
#include "imaging/CRasterMemFile.h"
#include "imaging/TiffStream.h"

#include <csetjmp>
#include <vector>

#include <jpeglib.h>

namespace {

// libjpeg's own error handler ends the process: a damaged file jumps back
// to the decoder instead, and warnings are not printed.
struct JpegErrors {
    jpeg_error_mgr pub; // first, so that libjpeg's pointer is also ours
    jmp_buf back;
};

void JumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->back, 1);
}

void Silent(j_common_ptr, int) {}

// Puts a pixel into a bottom-up 24-bit row (blue, green, red).
inline void Put(BYTE* p, unsigned r, unsigned g, unsigned b)
{
    p[0] = static_cast<BYTE>(b);
    p[1] = static_cast<BYTE>(g);
    p[2] = static_cast<BYTE>(r);
}

} // namespace

CNotePhotoDecoder::Kind CNotePhotoDecoder::KindOf(const BYTE* b, size_t size)
{
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return Jpeg;
    if (size >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                      (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42)))
        return Tiff;
    return NotAPhoto;
}

bool CNotePhotoDecoder::Decode(const BYTE* data, size_t size, unsigned long long displayPixels,
                               CRasterImage& image, SIZE& natural)
{
    switch (KindOf(data, size)) {
    case Jpeg:
        return DecodeJpeg(data, size, displayPixels, image, natural);
    case Tiff:
        return DecodeTiff(data, size, image, natural);
    default:
        return false;
    }
}

bool CNotePhotoDecoder::DecodeJpeg(const BYTE* data, size_t size, unsigned long long displayPixels,
                                   CRasterImage& image, SIZE& natural)
{
    if (size > 0xFFFFFFFFu)
        return false;
    jpeg_decompress_struct info = {};
    JpegErrors errors = {};
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpBack;
    errors.pub.emit_message = Silent;
    // Nothing that needs cleaning up past the jump lives in this frame's
    // automatic objects: the image is the caller's, the rest is libjpeg's.
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        image.Destroy();
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<BYTE*>(data), static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0 ||
        !CRasterImage::IsDecodableSize(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    natural = {static_cast<LONG>(info.image_width), static_cast<LONG>(info.image_height)};
    // The screen shows no more than displayPixels of it: an eighth, a
    // quarter or a half of its size is enough for a large one.
    const unsigned long long pixels = static_cast<unsigned long long>(info.image_width) * info.image_height;
    info.scale_num = 1;
    info.scale_denom = 1;
    while (info.scale_denom < 8 && pixels / (info.scale_denom * info.scale_denom) > 4 * displayPixels)
        info.scale_denom *= 2;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const unsigned width = info.output_width, height = info.output_height;
    const int components = info.output_components;
    if (image.Create(width, height, 24, RASTER_FORMAT_UNKNOWN) == nullptr || components != (cmyk ? 4 : 3)) {
        jpeg_destroy_decompress(&info);
        image.Destroy();
        return false;
    }
    // Adobe writes CMYK inverted, and says so with its marker.
    const bool inverted = cmyk && info.saw_Adobe_marker;
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               width * static_cast<unsigned>(components), 1);
    while (info.output_scanline < height) {
        const unsigned y = info.output_scanline;
        jpeg_read_scanlines(&info, row, 1);
        BYTE* out = image.GetBits(height - 1 - y);
        const JSAMPLE* in = row[0];
        for (unsigned x = 0; x < width; ++x, out += 3, in += components) {
            if (!cmyk) {
                Put(out, in[0], in[1], in[2]);
                continue;
            }
            unsigned c = in[0], m = in[1], ye = in[2], k = in[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                ye = 255 - ye;
                k = 255 - k;
            }
            Put(out, c * k / 255, m * k / 255, ye * k / 255);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool CNotePhotoDecoder::DecodeTiff(const BYTE* data, size_t size, CRasterImage& image, SIZE& natural)
{
    if (size > 0xFFFFFFFFu)
        return false;
    CRasterMemFile stream(const_cast<BYTE*>(data), static_cast<DWORD>(size));
    TIFF* tiff = _TIFFOpenEx(&stream, "r");
    if (tiff == nullptr)
        return false;
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    bool ok = width > 0 && height > 0 && static_cast<unsigned long long>(width) * height <= kMaxTiffPixels;
    std::vector<uint32_t> raster;
    if (ok) {
        raster.resize(static_cast<size_t>(width) * height);
        // bottom-up rows, as the image keeps them
        ok = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_BOTLEFT, 0) != 0;
    }
    TIFFClose(tiff);
    if (!ok || image.Create(width, height, 24, RASTER_FORMAT_UNKNOWN) == nullptr)
        return false;
    natural = {static_cast<LONG>(width), static_cast<LONG>(height)};
    for (uint32_t y = 0; y < height; ++y) {
        BYTE* out = image.GetBits(y);
        const uint32_t* in = raster.data() + static_cast<size_t>(y) * width;
        for (uint32_t x = 0; x < width; ++x, out += 3) {
            // transparent parts show the page's white (the reader premultiplies)
            const unsigned white = 255 - TIFFGetA(in[x]);
            Put(out, TIFFGetR(in[x]) + white, TIFFGetG(in[x]) + white, TIFFGetB(in[x]) + white);
        }
    }
    return true;
}
