// Encoding and decoding: picks the codec class by format number, runs it on a
// raster stream and moves the result into the caller's image.
#include "imaging/CRasterImage.h"
#include "imaging/CRasterImagePCX.h"
#include "imaging/CRasterImageTGA.h"
#include "imaging/CRasterImageWBMP.h"
#include "imaging/CRasterImageWMF.h"
#include "imaging/CRasterIOFile.h"
#include "imaging/CRasterMemFile.h"

#include <cstring>
#include <memory>

namespace {

const char kUnknownDecode[] = "Decode: Unknown or wrong format";
const char kUnknownEncode[] = "Encode: Unknown format";

// The order in which format detection tries the codecs.
const DWORD kProbeOrder[] = {RASTER_FORMAT_BMP, RASTER_FORMAT_ICO, RASTER_FORMAT_GIF, RASTER_FORMAT_PNG,
                             RASTER_FORMAT_TGA, RASTER_FORMAT_PCX, RASTER_FORMAT_WBMP, RASTER_FORMAT_WMF};

struct FileCloser {
    void operator()(FILE* fp) const { fclose(fp); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

// A codec object lives for one attempt: it gets the caller's settings (frame
// number, codec options, escape flag), decodes, and on success hands its
// image over.
template <class Codec>
bool CRasterImage::DecodeWith(CRasterImage& target, CRasterFile* stream, DWORD type)
{
    Codec codec(type);
    codec.CopyInfo(target);
    if (!codec.Decode(stream)) {
        target.SetLastError(codec.GetLastError());
        return false;
    }
    return target.Transfer(codec);
}

// Encoders work on a ghost of the caller's image: they see its pixels without
// copying them, and the ghost frees nothing when it goes away.
template <class Codec>
bool CRasterImage::EncodeWith(CRasterImage& source, CRasterFile* stream, DWORD type)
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
    static const CodecEntry kCodecs[RASTER_FORMAT_COUNT] = {
        {nullptr, nullptr},  // unknown: probe
        {nullptr, nullptr},  // BMP
        {nullptr, nullptr},  // GIF
        {nullptr, nullptr},  // PNG
        {nullptr, nullptr},  // ICO
        {&DecodeWith<CRasterImageTGA>, &EncodeWith<CRasterImageTGA>},    // TGA
        {&DecodeWith<CRasterImagePCX>, &EncodeWith<CRasterImagePCX>},    // PCX
        {&DecodeWith<CRasterImageWBMP>, &EncodeWith<CRasterImageWBMP>},  // WBMP
        {&DecodeWith<CRasterImageWMF>, &EncodeWith<CRasterImageWMF>},    // WMF / EMF
    };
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
        return false;  // the stream frees its block
    buffer = file.GetBuffer(true);
    size = file.Size();
    return true;
}
