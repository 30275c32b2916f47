// The map as a file: BMP, PNG, GIF, JPEG and PDF, each written through a
// temporary file so that a failed export keeps an earlier file as it was.
#include "canvas/CMapView.h"

#include "canvas/MapFileOutput.h"
#include "imaging/CRasterImage.h"
#include "imaging/CRasterMemFile.h"
#include "imaging/JpegWriter.h"
#include "imaging/TiffStream.h"
#include "imaging/pdf/PdfConv.h"

#include <cstdlib>

namespace {

const int JPEG_QUALITY = 100;

bool WriteBmp(const CString& strPath, const CMapRender& render)
{
    BITMAPFILEHEADER file = {};
    const SIZE_T packed = render.PackedSize();
    file.bfType = 0x4D42; // "BM"
    file.bfSize = static_cast<DWORD>(packed + sizeof(file));
    file.bfOffBits =
        static_cast<DWORD>(sizeof(file) + (render.Bits() - reinterpret_cast<BYTE*>(render.Header())));
    return WriteBlocks(strPath, {{&file, sizeof(file)}, {render.Header(), packed}});
}

// PNG and GIF through the image library, encoded in memory first.
bool WriteRaster(const CString& strPath, const CMapRender& render, DWORD nFormat, CString& strDetail)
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
    if (nFormat == RASTER_FORMAT_GIF && !image.DecreaseBpp(8, false, nullptr, 0)) {
        strDetail = image.GetLastError();
        return false;
    }
    BYTE* encoded = nullptr;
    long size = 0;
    if (!image.Encode(encoded, size, nFormat)) {
        strDetail = image.GetLastError();
        return false;
    }
    const bool written = WriteThroughTemporary(strPath, [&](const CString& temporary) {
        return WriteBlocks(temporary, {{encoded, static_cast<size_t>(size)}});
    });
    CRasterImage::FreeMemory(encoded);
    return written;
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

    switch (nFormat) {
    case RASTER_FORMAT_BMP:
        return WriteThroughTemporary(strPath,
                                     [&](const CString& temporary) { return WriteBmp(temporary, render); })
                   ? MAP_OUTPUT_OK
                   : MAP_OUTPUT_WRITE_FAILED;
    case RASTER_FORMAT_PNG:
    case RASTER_FORMAT_GIF:
        if (!WriteRaster(strPath, render, nFormat, *pDetail))
            return pDetail->IsEmpty() ? MAP_OUTPUT_WRITE_FAILED : MAP_OUTPUT_ENCODE_FAILED;
        return MAP_OUTPUT_OK;
    case EXPORT_JPEG:
        return WriteThroughTemporary(strPath,
                                     [&](const CString& temporary) {
                                         return WriteDibAsJpeg(render.Header(), JPEG_QUALITY, temporary,
                                                               pDetail) != FALSE;
                                     })
                   ? MAP_OUTPUT_OK
                   : MAP_OUTPUT_WRITE_FAILED;
    case EXPORT_PDF: {
        CRasterMemFile tiff;
        if (!tiff.Open() ||
            WriteDibAsTiff(&tiff, static_cast<unsigned>(render.Width()),
                           static_cast<unsigned>(render.Height()), static_cast<unsigned>(render.Width()), 32,
                           4, render.Bits()) == 0) {
            *pDetail = "TIFF";
            return MAP_OUTPUT_TOO_LARGE;
        }
        tiff.Seek(0, SEEK_SET);
        return WriteThroughTemporary(
                   strPath, [&](const CString& temporary) { return ConvertTiffToPdf(&tiff, temporary) == 0; })
                   ? MAP_OUTPUT_OK
                   : MAP_OUTPUT_WRITE_FAILED;
    }
    default:
        return MAP_OUTPUT_ENCODE_FAILED;
    }
}

void CMapView::ExportPng(CString strPath)
{
    CString detail;
    ShowOutputFailure(ExportMap(strPath, RASTER_FORMAT_PNG, &detail), strPath, detail);
}

void CMapView::ExportGif(CString strPath)
{
    CString detail;
    ShowOutputFailure(ExportMap(strPath, RASTER_FORMAT_GIF, &detail), strPath, detail);
}

void CMapView::ExportJpeg(CString strPath)
{
    CString detail;
    ShowOutputFailure(ExportMap(strPath, EXPORT_JPEG, &detail), strPath, detail);
}

void CMapView::ExportPdf(CString strPath)
{
    CString detail;
    ShowOutputFailure(ExportMap(strPath, EXPORT_PDF, &detail), strPath, detail);
}
