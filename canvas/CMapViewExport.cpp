// The map as a file: BMP, PNG, GIF, JPEG and PDF, each written through a
// temporary file so that a failed export keeps an earlier file as it was.
// BMP, PNG, JPEG and PDF are drawn in bands of bounded size and streamed
// into their encoders, so a map of any size leaves in the memory of a band;
// only a format's own limit on the picture's size refuses a map.
#include "canvas/CMapView.h"

#include "canvas/CBandEncoder.h"
#include "canvas/CMapOutputPass.h"
#include "canvas/CSafeWriterStream.h"
#include "document/CSafeFileWriter.h"
#include "imaging/CJpegRowWriter.h"
#include "imaging/CPngRowWriter.h"
#include "imaging/CRasterImage.h"
#include "imaging/pdf/CPdfRowWriter.h"

#include <memory>

namespace {

const int JPEG_QUALITY = 100;

// A BMP file's header and bitmap header for a 32-bit picture whose rows
// follow bottom-up.
void WriteBmpHeaders(CSafeFileWriter& writer, int nWidth, int nHeight)
{
    const unsigned long long pixelBytes =
        4ull * static_cast<unsigned>(nWidth) * static_cast<unsigned>(nHeight);
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixelBytes);
    info.biSize = sizeof(info);
    info.biWidth = nWidth;
    info.biHeight = nHeight;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(pixelBytes);
    writer.Write(&file, sizeof(file));
    writer.Write(&info, sizeof(info));
}

// The BMP's rows are bottom-up, as a section holds them: the bands go
// bottom band first, each in one piece.
MapOutputStatus WriteBmp(CMapOutputPass& pass, CSafeFileWriter& writer)
{
    WriteBmpHeaders(writer, pass.Width(), pass.Height());
    return pass.DrawBands(pass.BandRows(), true, [&](CSectionBitmap& band, int) {
        writer.Write(band.GetBits(), static_cast<size_t>(band.GetWidth()) * 4 * band.GetHeight());
        return writer.GetStatus() == FileStatus::Ok;
    });
}

// The picture through a row writer into the stream, top band first. When
// the caller draws the bands itself the encoder works on one band on a
// thread of its own while the next band is drawn; when they are drawn on
// threads of their own the caller encodes each as it comes, and its section
// may be drawn over as soon as its rows are read.
MapOutputStatus WriteRows(CMapOutputPass& pass, CPictureRowWriter& rows, CRasterFile* pStream, bool& bEncoded,
                          CString& strDetail)
{
    bEncoded = rows.Start(pStream, pass.Width(), pass.Height());
    MapOutputStatus status = MAP_OUTPUT_OK;
    if (bEncoded) {
        CBandEncoder encoder(rows, !pass.DrawsAtOnce(pass.BandRows()));
        pass.SetOpaque(false); // the encoders drop the fourth byte
        const std::function<void()> release = [&] { encoder.Wait(); };
        status = pass.DrawBands(
            pass.BandRows(), false,
            [&](CSectionBitmap& band, int) {
                if (!encoder.Wait())
                    return false;
                encoder.Encode(band);
                return true;
            },
            encoder.HasThread() ? release : nullptr);
        bEncoded = encoder.Wait();
    }
    if (bEncoded && status == MAP_OUTPUT_OK)
        bEncoded = rows.Finish();
    if (!bEncoded)
        strDetail = rows.GetError();
    return status;
}

// GIF through the image library, encoded in memory from one render.
bool WriteGif(CSafeFileWriter& writer, const CMapRender& render, CString& strDetail)
{
    CRasterImage image(0);
    const DWORD rowBytes = static_cast<DWORD>(render.Width()) * 4;
    if (!image.CreateFromArray(render.Bits(), static_cast<DWORD>(render.Width()),
                               static_cast<DWORD>(render.Height()), 32, rowBytes, false)) {
        strDetail = image.GetLastError();
        return false;
    }
    // the render's fourth byte is no alpha: GDI leaves it 0 where it draws
    image.AlphaDelete();
    BYTE* encoded = nullptr;
    long size = 0;
    if (!image.DecreaseBpp(8, false, nullptr, 0) || !image.Encode(encoded, size, RASTER_FORMAT_GIF)) {
        strDetail = image.GetLastError();
        return false;
    }
    writer.Write(encoded, static_cast<size_t>(size));
    CRasterImage::FreeMemory(encoded);
    return true;
}

// Whether the format can hold a picture of this size; if not, why.
bool FitsTheFormat(DWORD nFormat, int nWidth, int nHeight, CString& strDetail)
{
    switch (nFormat) {
    case CMapView::EXPORT_JPEG:
        if (nWidth > CJpegRowWriter::MAX_SIDE || nHeight > CJpegRowWriter::MAX_SIDE) {
            strDetail.Format("JPEG 图片的宽和高最多 %d 像素，这张图是 %d x %d 像素。",
                             CJpegRowWriter::MAX_SIDE, nWidth, nHeight);
            return false;
        }
        return true;
    case RASTER_FORMAT_GIF:
        if (nWidth > 0xFFFF || nHeight > 0xFFFF) {
            strDetail.Format("GIF 图片的宽和高最多 %d 像素，这张图是 %d x %d 像素。", 0xFFFF, nWidth,
                             nHeight);
            return false;
        }
        return true;
    case RASTER_FORMAT_BMP:
        if (54ull + 4ull * static_cast<unsigned>(nWidth) * static_cast<unsigned>(nHeight) > 0xFFFFFFFFull) {
            strDetail.Format("BMP 文件最大 4 GB，这张图是 %d x %d 像素。", nWidth, nHeight);
            return false;
        }
        return true;
    default:
        return true;
    }
}

// Why a file could not be written, for the message.
CString WriteFailureReason(FileStatus status)
{
    switch (status) {
    case FileStatus::FolderMissing:
        return "文件夹不存在。";
    case FileStatus::AccessDenied:
        return "文件是只读的，或没有写入的权限。";
    case FileStatus::DiskFull:
        return "磁盘空间不足。";
    case FileStatus::FileLocked:
        return "文件正被其他程序使用。";
    case FileStatus::TooLarge:
        return "文件太大。";
    default:
        return "写入时出错。";
    }
}

} // namespace

CString CMapView::WithExtension(const CString& strPath, LPCSTR pszExtension)
{
    const CString extension = pszExtension;
    if (strPath.GetLength() >= extension.GetLength() &&
        strPath.Right(extension.GetLength()).CompareNoCase(extension) == 0)
        return strPath;
    return strPath + extension;
}

MapOutputStatus CMapView::ExportMap(const CString& strPath, DWORD nFormat, CString* pDetail)
{
    CString detail;
    if (pDetail == nullptr)
        pDetail = &detail;
    if (strPath.IsEmpty())
        return MAP_OUTPUT_NO_PATH;
    if (nFormat != RASTER_FORMAT_BMP && nFormat != RASTER_FORMAT_PNG && nFormat != RASTER_FORMAT_GIF &&
        nFormat != EXPORT_JPEG && nFormat != EXPORT_PDF)
        return MAP_OUTPUT_ENCODE_FAILED;

    // GIF is encoded from one render; the others take the map band by band
    auto pass = std::make_unique<CMapOutputPass>(*this);
    if (pass->GetStatus() != MAP_OUTPUT_OK)
        return pass->GetStatus();
    if (!FitsTheFormat(nFormat, pass->Width(), pass->Height(), *pDetail))
        return MAP_OUTPUT_FORMAT_LIMIT;
    // the PDF keeps every pixel in three bytes: one past the largest file
    // the program writes is refused before a byte of it is written
    if (nFormat == EXPORT_PDF &&
        3ull * static_cast<unsigned>(pass->Width()) * static_cast<unsigned>(pass->Height()) >
            CSafeFileWriter::MAX_FILE_BYTES) {
        *pDetail = WriteFailureReason(FileStatus::TooLarge);
        return MAP_OUTPUT_WRITE_FAILED;
    }
    CMapRender render;
    if (nFormat == RASTER_FORMAT_GIF) {
        pass.reset();
        const MapOutputStatus rendered = RenderMapBitmap(render);
        if (rendered != MAP_OUTPUT_OK)
            return rendered;
    }

    CSafeFileWriter writer;
    if (writer.Open(strPath) != FileStatus::Ok) {
        *pDetail = WriteFailureReason(writer.GetStatus());
        return MAP_OUTPUT_WRITE_FAILED;
    }
    // a picture's file runs to tens of megabytes: the disk takes it as it
    // comes rather than all at the end
    writer.FlushInStages();
    bool encoded = true;
    MapOutputStatus drawn = MAP_OUTPUT_OK;
    // kept past the commit: its threads end, and free its memory, while the
    // file is flushed
    CPngRowWriter pngRows;
    switch (nFormat) {
    case RASTER_FORMAT_BMP:
        drawn = WriteBmp(*pass, writer);
        break;
    case RASTER_FORMAT_PNG: {
        CSafeWriterStream out(writer);
        drawn = WriteRows(*pass, pngRows, &out, encoded, *pDetail);
        break;
    }
    case RASTER_FORMAT_GIF:
        encoded = WriteGif(writer, render, *pDetail);
        break;
    case EXPORT_JPEG: {
        CSafeWriterStream out(writer);
        CJpegRowWriter rows(JPEG_QUALITY);
        drawn = WriteRows(*pass, rows, &out, encoded, *pDetail);
        break;
    }
    case EXPORT_PDF: {
        CSafeWriterStream out(writer);
        CPdfRowWriter rows(strPath);
        drawn = WriteRows(*pass, rows, &out, encoded, *pDetail);
        break;
    }
    }
    // a failed write is the writer's to report, not the encoder's
    if (drawn != MAP_OUTPUT_OK || (!encoded && writer.GetStatus() == FileStatus::Ok)) {
        writer.Discard();
        return drawn != MAP_OUTPUT_OK ? drawn : MAP_OUTPUT_ENCODE_FAILED;
    }
    const FileStatus status = writer.Commit();
    if (status != FileStatus::Ok) {
        *pDetail = WriteFailureReason(status);
        return MAP_OUTPUT_WRITE_FAILED;
    }
    return MAP_OUTPUT_OK;
}

BOOL CMapView::ExportAndShow(const CString& strPath, DWORD nFormat)
{
    CString detail;
    const MapOutputStatus status = ExportMap(strPath, nFormat, &detail);
    ShowOutputFailure(status, strPath, detail);
    return status == MAP_OUTPUT_OK;
}

BOOL CMapView::ExportBmp(CString strPath)
{
    return ExportAndShow(strPath, RASTER_FORMAT_BMP);
}

void CMapView::ExportPng(CString strPath)
{
    ExportAndShow(strPath, RASTER_FORMAT_PNG);
}

void CMapView::ExportGif(CString strPath)
{
    ExportAndShow(strPath, RASTER_FORMAT_GIF);
}

void CMapView::ExportJpeg(CString strPath)
{
    ExportAndShow(strPath, EXPORT_JPEG);
}

void CMapView::ExportPdf(CString strPath)
{
    ExportAndShow(strPath, EXPORT_PDF);
}
