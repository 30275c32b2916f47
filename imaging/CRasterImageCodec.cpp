// Encoding and decoding: picks the codec class by format number, runs it on a
// raster stream and moves the result into the caller's image.
#include "imaging/CRasterIOFile.h"
#include "imaging/CRasterImage.h"
#include "imaging/CRasterImageBMP.h"
#include "imaging/CRasterImageGIF.h"
#include "imaging/CRasterImageICO.h"
#include "imaging/CRasterImagePCX.h"
#include "imaging/CRasterImagePNG.h"
#include "imaging/CRasterImageTGA.h"
#include "imaging/CRasterImageWBMP.h"
#include "imaging/CRasterImageWMF.h"
#include "imaging/CRasterMemFile.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kUnknownDecode[] = "Decode: Unknown or wrong format";
const char kUnknownEncode[] = "Encode: Unknown format";

// The order in which format detection tries the codecs.
const DWORD kProbeOrder[] = {RASTER_FORMAT_BMP, RASTER_FORMAT_ICO, RASTER_FORMAT_GIF,  RASTER_FORMAT_PNG,
                             RASTER_FORMAT_TGA, RASTER_FORMAT_PCX, RASTER_FORMAT_WBMP, RASTER_FORMAT_WMF};

struct FileCloser {
    void operator()(FILE* fp) const { fclose(fp); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

} // namespace

// A codec object lives for one attempt: it gets the caller's settings (frame
// number, codec options, escape flag), decodes, and on success hands its
// image over.
template <class Codec> bool CRasterImage::DecodeWith(CRasterImage& target, CRasterFile* stream, DWORD type)
{
    Codec codec(type);
    codec.CopyInfo(target);
    codec.ForgetPictureAttributes();
    if (!codec.Decode(stream)) {
        target.SetLastError(codec.GetLastError());
        return false;
    }
    return target.Transfer(codec);
}

// Encoders work on a ghost of the caller's image: they see its pixels without
// copying them, and the ghost frees nothing when it goes away.
template <class Codec> bool CRasterImage::EncodeWith(CRasterImage& source, CRasterFile* stream, DWORD type)
{
    Codec codec(type);
    codec.Ghost(&source);
    if (codec.Encode(stream))
        return true;
    source.SetLastError(codec.GetLastError());
    return false;
}

const CRasterImage::CodecEntry& CRasterImage::GetCodec(DWORD type)
{
    // Indexed by format number. A codec joins by filling its row, e.g.
    // {&DecodeWith<CRasterImageBMP>, &EncodeWith<CRasterImageBMP>}.
    // One row per codec, kept unaligned so that rows merge independently.
    // clang-format off
    static const CodecEntry kCodecs[RASTER_FORMAT_COUNT] = {
        {nullptr, nullptr},  // unknown: probe
        {&DecodeWith<CRasterImageBMP>, &EncodeWith<CRasterImageBMP>},  // BMP
        {&DecodeWith<CRasterImageGIF>, &EncodeWith<CRasterImageGIF>},  // GIF
        {&DecodeWith<CRasterImagePNG>, &EncodeWith<CRasterImagePNG>},  // PNG
        {&DecodeWith<CRasterImageICO>, &EncodeWith<CRasterImageICO>},  // ICO
        {&DecodeWith<CRasterImageTGA>, &EncodeWith<CRasterImageTGA>},  // TGA
        {&DecodeWith<CRasterImagePCX>, &EncodeWith<CRasterImagePCX>},  // PCX
        {&DecodeWith<CRasterImageWBMP>, &EncodeWith<CRasterImageWBMP>},  // WBMP
        {&DecodeWith<CRasterImageWMF>, &EncodeWith<CRasterImageWMF>},  // WMF / EMF
    };
    // clang-format on
    return kCodecs[type < RASTER_FORMAT_COUNT ? type : RASTER_FORMAT_UNKNOWN];
}

bool CRasterImage::DecodeAs(CRasterFile* stream, DWORD type)
{
    const CodecEntry& codec = GetCodec(type);
    if (!codec.decode) {
        SetLastError(kUnknownDecode);
        return false;
    }
    return codec.decode(*this, stream, type);
}

bool CRasterImage::Decode(CRasterFile* stream, DWORD imagetype)
{
    if (!stream) {
        SetLastError("null file handler");
        return false;
    }
    if (imagetype >= RASTER_FORMAT_COUNT) {
        SetLastError(kUnknownDecode);
        return false;
    }
    if (imagetype != RASTER_FORMAT_UNKNOWN)
        return DecodeAs(stream, imagetype);
    // every failed attempt rewinds, so the next codec and the caller start where the probe did
    const long start = stream->Tell();
    for (DWORD type : kProbeOrder) {
        if (DecodeAs(stream, type))
            return true;
        stream->Seek(start, SEEK_SET);
        // the picture is of this format, only too large for the caller
        if (strcmp(GetLastError(), kOverAllowance) == 0)
            return false;
    }
    SetLastError(kUnknownDecode);
    return false;
}

bool CRasterImage::Decode(FILE* stream, DWORD imagetype)
{
    CRasterIOFile file(stream);
    return Decode(&file, imagetype);
}

bool CRasterImage::Decode(BYTE* buffer, DWORD size, DWORD imagetype)
{
    CRasterMemFile file(buffer, size);
    return Decode(&file, imagetype);
}

bool CRasterImage::Load(const TCHAR* filename, DWORD imagetype)
{
    if (imagetype > RASTER_FORMAT_UNKNOWN && imagetype < RASTER_FORMAT_COUNT) {
        FilePtr fp(fopen(filename, "rb"));
        if (!fp)
            return false;
        if (Decode(fp.get(), imagetype))
            return true;
    }
    // the error of the format the caller asked for wins over the probe's generic text
    char asked[sizeof(m_info.lastError)];
    memcpy(asked, m_info.lastError, sizeof(asked));
    FilePtr fp(fopen(filename, "rb"));
    if (!fp)
        return false;
    const bool ok = Decode(fp.get(), RASTER_FORMAT_UNKNOWN);
    if (!ok && imagetype != RASTER_FORMAT_UNKNOWN)
        SetLastError(asked);
    return ok;
}

bool CRasterImage::Encode(CRasterFile* stream, DWORD imagetype)
{
    const CodecEntry& codec = GetCodec(imagetype);
    if (imagetype == RASTER_FORMAT_UNKNOWN || !codec.encode) {
        SetLastError(kUnknownEncode);
        return false;
    }
    return codec.encode(*this, stream, imagetype);
}

bool CRasterImage::Encode(FILE* stream, DWORD imagetype)
{
    CRasterIOFile file(stream);
    return Encode(&file, imagetype);
}

bool CRasterImage::Encode(BYTE*& buffer, long& size, DWORD imagetype)
{
    if (buffer) {
        SetLastError("the buffer must be empty");
        return false;
    }
    CRasterMemFile file;
    if (!file.Open() || !Encode(&file, imagetype))
        return false; // the stream frees its block
    buffer = file.GetBuffer(true);
    size = file.Size();
    return true;
}

// The caller's settings reach the codec, but what described its old picture
// (transparency, resolution, frame layout) must not pass for the new one's.
void CRasterImage::ForgetPictureAttributes()
{
    m_info.transIndex = -1;
    m_info.transColor = RGBQUAD{0, 0, 0, 0};
    m_info.alphaPaletteEnabled = false;
    m_info.xOffset = m_info.yOffset = 0;
    m_info.numFrames = 0;
    m_info.frameDelay = 0;
    m_info.lastError[0] = '\0';
    SetXDPI(96);
    SetYDPI(96);
}

bool CRasterImage::EncodeSafeCheck(CRasterFile* stream)
{
    if (!stream) {
        SetLastError("null file handler");
        return true;
    }
    if (!m_dib) {
        SetLastError("null image!!!");
        return true;
    }
    return false;
}

bool CRasterImage::Save(const TCHAR* filename, DWORD imagetype)
{
    if (!filename)
        return false;
    // the temporary file lives in the target's folder, so that replacing is a rename
    std::string folder = filename;
    const size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
    char temporary[MAX_PATH];
    if (GetTempFileNameA(folder.c_str(), "qri", 0, temporary) == 0)
        return false;
    FilePtr fp(fopen(temporary, "wb"));
    if (!fp) {
        DeleteFileA(temporary);
        return false;
    }
    bool ok = Encode(fp.get(), imagetype);
    if (fclose(fp.release()) != 0 && ok) {
        SetLastError("Write Error");
        ok = false;
    }
    if (ok && !MoveFileExA(temporary, filename, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        SetLastError("can't replace the file");
        ok = false;
    }
    if (!ok)
        DeleteFileA(temporary);
    return ok;
}

bool CRasterImage::LoadResource(HRSRC resource, DWORD imagetype, HMODULE module)
{
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL handle = ::LoadResource(module, resource);
    if (!handle) {
        SetLastError("Unable to load resource!");
        return false;
    }
    BYTE* bytes = static_cast<BYTE*>(LockResource(handle));
    if (!bytes)
        return false;
    return Decode(bytes, size, imagetype);
}

bool CRasterImage::Encode(CRasterFile* stream, CRasterImage** images, int count, DWORD imagetype)
{
    if (imagetype != RASTER_FORMAT_GIF) {
        SetLastError("Multipage Encode, Unsupported operation for this format");
        return false;
    }
    CRasterImageGIF gif;
    gif.Ghost(this);
    if (gif.Encode(stream, images, count, false))
        return true;
    SetLastError(gif.GetLastError());
    return false;
}

bool CRasterImage::Encode(FILE* stream, CRasterImage** images, int count, DWORD imagetype)
{
    CRasterIOFile file(stream);
    return Encode(&file, images, count, imagetype);
}

bool CRasterImage::Encode2RGBA(CRasterFile* stream)
{
    if (EncodeSafeCheck(stream))
        return false;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    std::vector<BYTE> row(static_cast<size_t>(width) * 4);
    for (long y = 0; y < height; ++y) {
        for (long x = 0; x < width; ++x) {
            const RGBQUAD c = GetPixelColor(x, y, true);
            BYTE* p = &row[static_cast<size_t>(x) * 4];
            p[0] = c.rgbRed;
            p[1] = c.rgbGreen;
            p[2] = c.rgbBlue;
            p[3] = c.rgbReserved;
        }
        if (stream->Write(row.data(), 1, static_cast<DWORD>(row.size())) != row.size()) {
            SetLastError("Write Error");
            return false;
        }
    }
    return true;
}

bool CRasterImage::Encode2RGBA(BYTE*& buffer, long& size)
{
    if (buffer) {
        SetLastError("the buffer must be empty");
        return false;
    }
    CRasterMemFile file;
    if (!file.Open() || !Encode2RGBA(&file))
        return false;
    buffer = file.GetBuffer(true);
    size = file.Size();
    return true;
}
