// The map as a file: BMP, PNG, GIF, JPEG and PDF, each written through a
// temporary file so that a failed export keeps an earlier file as it was.
#include "canvas/CMapView.h"

#include "canvas/CSafeWriterStream.h"
#include "document/CSafeFileWriter.h"
#include "imaging/CRasterImage.h"
#include "imaging/CRasterMemFile.h"
#include "imaging/JpegWriter.h"
#include "imaging/TiffStream.h"
#include "imaging/pdf/PdfConv.h"

namespace {

const int JPEG_QUALITY = 100;

void WriteBmp(CSafeFileWriter& writer, const CMapRender& render)
{
    BITMAPFILEHEADER file = {};
    const SIZE_T packed = render.PackedSize();
    file.bfType = 0x4D42; // "BM"
    file.bfSize = static_cast<DWORD>(packed + sizeof(file));
    file.bfOffBits =
        static_cast<DWORD>(sizeof(file) + (render.Bits() - reinterpret_cast<BYTE*>(render.Header())));
    writer.Write(&file, sizeof(file));
    writer.Write(render.Header(), packed);
}

// PNG and GIF through the image library, encoded in memory first.
bool WriteRaster(CSafeFileWriter& writer, const CMapRender& render, DWORD nFormat, CString& strDetail)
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
    if ((nFormat == RASTER_FORMAT_GIF && !image.DecreaseBpp(8, false, nullptr, 0)) ||
        !image.Encode(encoded, size, nFormat)) {
        strDetail = image.GetLastError();
        return false;
    }
    writer.Write(encoded, static_cast<size_t>(size));
    CRasterImage::FreeMemory(encoded);
    return true;
}

bool WritePdf(CSafeFileWriter& writer, const CMapRender& render, const CString& strPath)
{
    CRasterMemFile tiff;
    if (!tiff.Open() ||
        WriteDibAsTiff(&tiff, static_cast<unsigned>(render.Width()), static_cast<unsigned>(render.Height()),
                       static_cast<unsigned>(render.Width()), 32, 4, render.Bits()) == 0)
        return false;
    tiff.Seek(0, SEEK_SET);
    CSafeWriterStream out(writer);
    return ConvertTiffToPdf(&tiff, &out, strPath) == 0;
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
    CMapRender render;
    const MapOutputStatus rendered = RenderMapBitmap(render);
    if (rendered != MAP_OUTPUT_OK)
        return rendered;

    CSafeFileWriter writer;
    if (writer.Open(strPath) != FileStatus::Ok) {
        *pDetail = WriteFailureReason(writer.GetStatus());
        return MAP_OUTPUT_WRITE_FAILED;
    }
    bool encoded = true;
    switch (nFormat) {
    case RASTER_FORMAT_BMP:
        WriteBmp(writer, render);
        break;
    case RASTER_FORMAT_PNG:
    case RASTER_FORMAT_GIF:
        encoded = WriteRaster(writer, render, nFormat, *pDetail);
        break;
    case EXPORT_JPEG: {
        CSafeWriterStream out(writer);
        encoded = WriteDibAsJpeg(render.Header(), JPEG_QUALITY, &out, pDetail) != FALSE ||
                  writer.GetStatus() != FileStatus::Ok;
        break;
    }
    case EXPORT_PDF:
        encoded = WritePdf(writer, render, strPath) || writer.GetStatus() != FileStatus::Ok;
        break;
    default:
        encoded = false;
        break;
    }
    if (!encoded) {
        writer.Discard();
        return MAP_OUTPUT_ENCODE_FAILED;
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
