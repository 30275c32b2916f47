// The map as one picture: the render shared by every output member, then
// print, the clipboard and the BMP file.
//
// A render lays the map out as the window shows it (for the window's
// client size), measures what it covers, and draws all of it with the
// origin moved so that the extent's left-top corner lands at (0, 0): the
// parts left of and above the window are in the picture, and nothing is
// padded on the other side.
#include "canvas/CMapView.h"

#include "canvas/CMapOutputPass.h"
#include "framework/AfxMessageBox.h"
#include "framework/CClientDC.h"
#include "framework/CSystemLibrary.h"
#include "imaging/CRasterImage.h"
#include "imaging/DDBToDIB.h"

#include <cderr.h>
#include <winspool.h>

#include <algorithm>
#include <vector>

namespace {

BOOL HasDefaultPrinter()
{
    static CSystemLibrary spooler("winspool.drv");
    auto* getDefault = spooler.Get<decltype(GetDefaultPrinterA)>("GetDefaultPrinterA");
    DWORD size = 0;
    if (getDefault != nullptr)
        getDefault(nullptr, &size);
    return size != 0;
}

BOOL DefaultPrintDialog(PRINTDLGA& pd, DWORD& dwError)
{
    // without any printer Wine's dialog has nothing to offer: say so at once
    if (!HasDefaultPrinter()) {
        dwError = PDERR_NODEFAULTPRN;
        return FALSE;
    }
    static CSystemLibrary dialogs("comdlg32.dll");
    auto* print = dialogs.Get<decltype(PrintDlgA)>("PrintDlgA");
    auto* error = dialogs.Get<decltype(CommDlgExtendedError)>("CommDlgExtendedError");
    if (print == nullptr || error == nullptr) {
        dwError = CDERR_INITIALIZATION;
        return FALSE;
    }
    const BOOL ok = print(&pd);
    dwError = ok ? 0 : error();
    return ok;
}

CMapView::PrintDialogProc& PrintDialog()
{
    static CMapView::PrintDialogProc proc = DefaultPrintDialog;
    return proc;
}

// The system palette of a palette-based display, else an empty palette.
void CopySystemPalette(CDC& dc, CPalette& palette)
{
    if (!(dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE))
        return;
    std::vector<BYTE> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    LOGPALETTE* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 256;
    ::GetSystemPaletteEntries(dc.m_hDC, 0, 256, logical->palPalEntry);
    palette.CreatePalette(logical);
}

} // namespace

void CMapView::SetRenderPixelLimit(long long nPixels)
{
    CMapOutputPass::SetPixelLimit(nPixels);
}

void CMapView::SetPrintDialog(PrintDialogProc proc)
{
    PrintDialog() = proc ? std::move(proc) : PrintDialogProc(DefaultPrintDialog);
}

CSize CMapView::FitToPage(int nWidth, int nHeight, int nPageWidth, int nPageHeight)
{
    if (nWidth <= 0 || nHeight <= 0 || nPageWidth <= 0 || nPageHeight <= 0)
        return CSize(0, 0);
    const double w = nWidth, h = nHeight, pw = nPageWidth, ph = nPageHeight;
    if (w / h > pw / ph)
        return CSize(nPageWidth, static_cast<int>(pw * h / w));
    return CSize(static_cast<int>(ph * w / h), nPageHeight);
}

// What the last paint covered, widened by what the topics' boxes leave
// out: the placed pictures, the floating topics (with their frames), the
// memos' bubbles and the boundaries round branches.
CRect CMapView::OutputExtent() const
{
    CRect extent = m_rcContent;
    auto widen = [&extent](int left, int top, int right, int bottom) {
        extent.left = std::min<LONG>(extent.left, left);
        extent.top = std::min<LONG>(extent.top, top);
        extent.right = std::max<LONG>(extent.right, right);
        extent.bottom = std::max<LONG>(extent.bottom, bottom);
    };
    GetPictureIndex().ForEachEntry([&](CMapNode* object, CLayoutRecord* /*record*/) {
        const auto* picture = static_cast<const CMapPicture*>(object);
        widen(picture->m_x, picture->m_y, picture->m_x + picture->m_nWidth,
              picture->m_y + picture->m_nHeight);
    });
    GetFloatIndex().ForEachEntry([&](CMapNode* object, CLayoutRecord* /*record*/) {
        const auto* topic = static_cast<const CMapFloatNode*>(object);
        widen(topic->m_x - 20, topic->m_y - 10, topic->m_x + topic->m_nWidth + 20,
              topic->m_y + topic->m_nHeight + 10);
    });
    WidenByTreeDrawing(extent, GetRightRoot());
    WidenByTreeDrawing(extent, GetLeftRoot());
    return extent;
}

void CMapView::WidenByTreeDrawing(CRect& extent, CMapTreeNode* pRoot) const
{
    std::vector<CMapTreeNode*> pending{pRoot};
    while (!pending.empty()) {
        CMapTreeNode* topic = pending.back();
        pending.pop_back();
        if (topic->m_pMemo)
            extent.UnionRect(&extent, MemoBubbleReach(*topic->m_pMemo));
        if (topic->m_nBoundary && topic != pRoot && FindTopicEntry(topic) != nullptr) {
            // (the dashed line is drawn on the frame's edges)
            CRect frame = BoundaryFrame(topic);
            frame.InflateRect(1, 1);
            extent.UnionRect(&extent, frame);
        }
        if (topic->m_bExpanded) {
            for (CMapTreeNode* child = topic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
                pending.push_back(child);
        }
    }
}

MapOutputStatus CMapView::RenderMapBitmap(CMapRender& render, BOOL bPrinting)
{
    {
        CMapOutputPass pass(*this);
        if (pass.GetStatus() != MAP_OUTPUT_OK)
            return pass.GetStatus();
        if (static_cast<long long>(pass.Width()) * pass.Height() > CMapOutputPass::PixelLimit())
            return MAP_OUTPUT_TOO_LARGE;
        render.m_pSection = std::make_unique<CSectionBitmap>(pass.ReferenceDC(), pass.Width(), pass.Height());
        if (!render.m_pSection->IsValid()) {
            render.m_pSection.reset();
            return MAP_OUTPUT_TOO_LARGE;
        }
        render.m_nWidth = pass.Width();
        render.m_nHeight = pass.Height();
        pass.DrawBand(*render.m_pSection, 0);
    }

    CPalette palette;
    if (!bPrinting) {
        CDC screen;
        screen.Attach(::GetDC(nullptr));
        CopySystemPalette(screen, palette);
        ::ReleaseDC(nullptr, screen.Detach());
    }
    CBitmap bitmap;
    bitmap.Attach(render.m_pSection->Deselect());
    render.m_hPacked = DDBToDIB(bitmap, BI_RGB, &palette);
    bitmap.Detach(); // the section deletes it
    if (render.m_hPacked == nullptr) {
        render.m_pSection.reset();
        return MAP_OUTPUT_TOO_LARGE;
    }
    return MAP_OUTPUT_OK;
}

void CMapView::ShowOutputFailure(MapOutputStatus status, const CString& strPath, const CString& strDetail)
{
    CString text;
    switch (status) {
    case MAP_OUTPUT_OK:
        return;
    case MAP_OUTPUT_NO_PATH:
        text = "导出失败：没有指定文件名。";
        break;
    case MAP_OUTPUT_TOO_LARGE:
        text = "导图太大，无法生成图片。";
        break;
    case MAP_OUTPUT_ENCODE_FAILED:
        text = CString("导出失败：无法生成图片。\n") + strDetail;
        break;
    case MAP_OUTPUT_WRITE_FAILED:
        text = CString("导出失败：无法写入文件\n") + strPath + "\n" + strDetail;
        break;
    case MAP_OUTPUT_FORMAT_LIMIT:
        text = CString("导图太大，超出了这种文件格式的尺寸上限。\n") + strDetail;
        break;
    }
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

BOOL CMapView::CopyMapToClipboard()
{
    CMapRender render;
    if (RenderMapBitmap(render) != MAP_OUTPUT_OK)
        return FALSE;
    if (!::OpenClipboard(GetSafeHwnd()))
        return FALSE;
    ::EmptyClipboard();
    HGLOBAL packed = render.Release();
    // from here on the clipboard owns the block
    const BOOL set = ::SetClipboardData(CF_DIB, packed) != nullptr;
    if (!set)
        ::GlobalFree(packed);
    ::CloseClipboard();
    return set;
}

void CMapView::PrintMap()
{
    CMapRender render;
    const MapOutputStatus status = RenderMapBitmap(render, TRUE);
    if (status != MAP_OUTPUT_OK) {
        ShowOutputFailure(status, CString(), CString());
        return;
    }
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof(pd);
    pd.Flags = PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE;
    pd.nFromPage = pd.nToPage = pd.nMinPage = pd.nMaxPage = pd.nCopies = 1;
    DWORD error = 0;
    if (PrintDialog()(pd, error))
        PrintRender(render, pd);
    else if (error == PDERR_NODEFAULTPRN || error == PDERR_NODEVICES)
        AfxMessageBox("没有可用的打印机，无法打印。请先安装打印机。", MB_OK | MB_ICONERROR);
    else if (error != 0)
        AfxMessageBox("打印失败：无法打开打印对话框。", MB_OK | MB_ICONERROR);
    if (pd.hDC != nullptr)
        ::DeleteDC(pd.hDC);
    if (pd.hDevMode != nullptr)
        ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames != nullptr)
        ::GlobalFree(pd.hDevNames);
}

// One page: the render as large as fits, at the page's top-left corner.
void CMapView::PrintRender(CMapRender& render, PRINTDLGA& pd)
{
    HDC printer = pd.hDC;
    if (printer == nullptr || !(::GetDeviceCaps(printer, RASTERCAPS) & RC_STRETCHDIB)) {
        AfxMessageBox("打印失败：打印机不能打印图片。", MB_OK | MB_ICONERROR);
        return;
    }
    const int pageWidth = ::GetDeviceCaps(printer, HORZRES);
    const int pageHeight = ::GetDeviceCaps(printer, VERTRES);
    ::PatBlt(printer, 0, 0, pageWidth, pageHeight, WHITENESS);
    POINT fitted[2] = {{0, 0}, {0, 0}};
    const CSize size = FitToPage(render.Width(), render.Height(), pageWidth, pageHeight);
    fitted[1] = {size.cx, size.cy};
    ::LPtoDP(printer, fitted, 2);
    DOCINFOA doc = {};
    doc.cbSize = sizeof(doc);
    doc.lpszDocName = "Quillmere";
    if (::StartDocA(printer, &doc) <= 0) {
        AfxMessageBox("打印失败：打印机没有接受文档。", MB_OK | MB_ICONERROR);
        return;
    }
    bool printed = ::StartPage(printer) > 0;
    if (printed) {
        BITMAPINFOHEADER* header = render.Header();
        printed = ::StretchDIBits(printer, 0, 0, fitted[1].x - fitted[0].x, fitted[1].y - fitted[0].y, 0, 0,
                                  render.Width(), render.Height(), render.Bits(),
                                  reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY) > 0;
        // the page and the document are ended whatever happened on the page
        printed = ::EndPage(printer) > 0 && printed;
    }
    printed = ::EndDoc(printer) > 0 && printed;
    if (!printed)
        AfxMessageBox("打印失败：打印机没有完成打印。", MB_OK | MB_ICONERROR);
}
