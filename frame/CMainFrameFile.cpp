// File commands of the main frame: new, open, save, close, the importers and
// exporters, the save question, and maps recovered after a crash.
#include "frame/CMainFrame.h"

#include "framework/AfxMessageBox.h"
#include "framework/CFile.h"
#include "framework/CFileDialog.h"
#include "framework/CWinApp.h"

#include <vector>

namespace {

const char kMapFilter[] = "Quillmere Map(*.qlmr)|*.qlmr||";
const char kUntitledLabel[] = "未命名";
const char kUntitledTooltip[] = "文件尚未命名";
const char kProgramCaption[] = "Quillmere";

// A name the file system takes: not empty, none of the characters it
// refuses (checked by character, since a GBK trail byte may equal one of
// them), and not a device name.
bool IsUsableFileName(const CString& strName)
{
    if (strName.IsEmpty())
        return false;
    LPCSTR p = strName;
    for (; *p != '\0'; ++p) {
        if (::IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != '\0') {
            ++p;
            continue;
        }
        if (static_cast<BYTE>(*p) < 0x20 || strchr("\\/:*?\"<>|", *p) != nullptr)
            return false;
    }
    CString strBase = strName;
    const int nDot = strBase.Find('.');
    if (nDot >= 0)
        strBase = strBase.Left(nDot);
    strBase.MakeUpper();
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* device : kDevices)
        if (strBase == device)
            return false;
    return !((strBase.Left(3) == "COM" || strBase.Left(3) == "LPT") && strBase.GetLength() == 4 &&
             strBase[3] >= '1' && strBase[3] <= '9');
}

// The program's own path, for the processes that New and Open start.
CString ProgramPath()
{
    char path[1024] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof(path));
    return CString(path);
}

void LaunchProgram(const CString& strArgument)
{
    CString strCommand = CString("\"") + ProgramPath() + "\"";
    if (!strArgument.IsEmpty())
        strCommand += CString(" \"") + strArgument + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    std::vector<char> command(strCommand.GetString(), strCommand.GetString() + strCommand.GetLength() + 1);
    if (::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
}

} // namespace

// One reader or writer of an interchange format and its dialog.
struct CMainFrame::ImportFormat {
    LPCSTR pszFilter;
    bool (*read)(CMapBase& map, const CString& strPath);
    bool bReportsFailure; // the reader shows its own message
};

struct CMainFrame::ExportFormat {
    LPCSTR pszFilter;
    LPCSTR pszExtension;
    LPCSTR pszFallback;
    bool (CMapBase::*write)(LPCSTR);
};

CString CMainFrame::SaveFailureMessage(DWORD dwError, const CString& strPath)
{
    LPCSTR pszReason;
    switch (dwError) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        pszReason = "文件是只读的，或没有写入的权限";
        break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        pszReason = "文件正被其他程序使用";
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        pszReason = "磁盘空间不足";
        break;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
        pszReason = "保存位置不存在或文件名无效";
        break;
    default:
        pszReason = "写入文件时出错";
        break;
    }
    CString strText;
    strText.Format("保存失败：%s。\n%s\n文档没有保存，原来的文件保持不变。", pszReason, strPath.GetString());
    return strText;
}

CString CMainFrame::PathWithExtension(const CString& strPath, LPCSTR pszExtension)
{
    const CString strExt(pszExtension);
    if (strPath.GetLength() > strExt.GetLength()) {
        CString strTail = strPath.Right(strExt.GetLength());
        if (strTail.CompareNoCase(strExt) == 0)
            return strPath;
    }
    return strPath + strExt;
}

CString CMainFrame::DefaultFileName(LPCSTR pszExtension, LPCSTR pszFallback) const
{
    const CString strName = m_pActiveView->GetMapTitle() + pszExtension;
    return IsUsableFileName(strName) ? strName : CString(pszFallback);
}

bool CMainFrame::AskFilePath(bool bOpen, LPCSTR pszFilter, const CString& strDefault, CString& strPath,
                             int* pTypeIndex)
{
    CFileDialog dlg(bOpen ? TRUE : FALSE, nullptr, strDefault.IsEmpty() ? nullptr : strDefault.GetString(),
                    OFN_NOCHANGEDIR, pszFilter, this);
    if (dlg.DoModal() != IDOK)
        return false;
    strPath = dlg.GetPathName();
    if (pTypeIndex != nullptr)
        *pTypeIndex = static_cast<int>(dlg.m_ofn.nFilterIndex);
    return !strPath.IsEmpty();
}

bool CMainFrame::IsMapChanged(const CMapView* pView) const
{
    return pView != nullptr && (pView->IsModified() || m_restoredFrom.count(pView) != 0);
}

bool CMainFrame::AskSaveChanges()
{
    if (!IsMapChanged(m_pActiveView))
        return true;
    switch (
        AfxShowMessageBox(m_hWnd, "当前文档未保存，是否保存?", "提示", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // A save that did not happen (dialog cancelled, write failed) stops
        // the command, or the map would be lost.
        return SaveActiveMap(false);
    case IDNO:
        ClearRestoredFrom(m_pActiveView, true);
        return true;
    default:
        return false;
    }
}

// Closing the program asks about every changed map, not only the one on screen.
bool CMainFrame::CloseAllowed()
{
    const std::vector<CMapView*> views(m_viewList);
    for (CMapView* pView : views) {
        if (!IsMapChanged(pView))
            continue;
        ActivateView(TabIdOf(pView));
        if (!AskSaveChanges())
            return false;
    }
    return true;
}

void CMainFrame::SetTabTitle(const CString& strPath)
{
    const int nIndex = m_wndTabCtrl.FindData(TabIdOf(m_pActiveView));
    if (strPath.IsEmpty()) {
        m_wndTabCtrl.SetLabel(nIndex, kUntitledLabel);
        m_wndTabCtrl.SetTooltip(nIndex, kUntitledTooltip);
        return;
    }
    const int nSlash = strPath.ReverseFind('\\');
    m_wndTabCtrl.SetLabel(nIndex, nSlash >= 0 ? strPath.Mid(nSlash + 1) : strPath);
    m_wndTabCtrl.SetTooltip(nIndex, strPath);
}

bool CMainFrame::SaveActiveMap(bool bAlwaysAsk)
{
    CMapView* pView = m_pActiveView;
    CString strPath = pView->GetFilePath();
    const bool bNewPath = bAlwaysAsk || strPath.IsEmpty();
    if (bNewPath &&
        !AskFilePath(false, kMapFilter, DefaultFileName(".qlmr", "我的思想导图.qlmr"), strPath, nullptr))
        return false;
    ::SetLastError(ERROR_SUCCESS);
    if (!pView->SaveMapFile(strPath)) {
        const DWORD dwError = ::GetLastError();
        AfxShowMessageBox(m_hWnd, SaveFailureMessage(dwError, strPath), kProgramCaption,
                          MB_OK | MB_ICONERROR);
        return false;
    }
    pView->SetFilePath(strPath);
    if (bNewPath) {
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(strPath);
        SetTabTitle(strPath);
    }
    pView->ClearHistory();
    pView->PushSnapshot();
    ClearRestoredFrom(pView, true);
    return true;
}

void CMainFrame::OnFileSave()
{
    SaveActiveMap(false);
}

void CMainFrame::OnFileSaveAs()
{
    SaveActiveMap(true);
}

void CMainFrame::OnFileNew()
{
    LaunchProgram(CString());
}

// A changed map stays: the file opens in a second process.
void CMainFrame::OnFileOpen()
{
    CString strPath;
    if (!AskFilePath(true, kMapFilter, CString(), strPath, nullptr))
        return;
    if (IsMapChanged(m_pActiveView))
        LaunchProgram(strPath);
    else
        OpenMapFile(strPath);
}

// Empties the active map: no path, a new map, one snapshot.
void CMainFrame::ResetActiveMap()
{
    m_pActiveView->SetFilePath(CString());
    m_pActiveView->ClearHistory();
    m_pActiveView->ResetMap();
    RefillPanels();
}

bool CMainFrame::OpenMapFile(const CString& strPath)
{
    CMapView* pView = m_pActiveView;
    ResetActiveMap();
    // A map that does not read leaves no name behind: a later Save must
    // not write over the unreadable file.
    const bool bLoaded = pView->LoadMapFile(strPath);
    if (!bLoaded) {
        pView->ResetMap();
    } else {
        pView->SetFilePath(strPath);
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(strPath);
        m_customMarkers.AdvancePastIdsIn(*pView);
    }
    // The panels first take the loaded texts: every snapshot stores what
    // the panels hold back into the map.
    RefillPanels();
    pView->PushSnapshot();
    SetTabTitle(bLoaded ? strPath : CString());
    RedrawView();
    return bLoaded;
}

void CMainFrame::OnFileClose()
{
    if (!AskSaveChanges())
        return;
    ResetActiveMap();
    m_pActiveView->PushSnapshot();
    SetTabTitle(CString());
    RedrawView();
}

void CMainFrame::LoadUntitled(const ImportFormat& format)
{
    if (!AskSaveChanges())
        return;
    CString strPath;
    if (!AskFilePath(true, format.pszFilter, CString(), strPath, nullptr))
        return;
    ClearRestoredFrom(m_pActiveView, false);
    ResetActiveMap();
    const bool bRead = format.read(*m_pActiveView, strPath);
    if (!bRead)
        m_pActiveView->ResetMap();
    else
        m_customMarkers.AdvancePastIdsIn(*m_pActiveView);
    RefillPanels();
    m_pActiveView->PushSnapshot();
    SetTabTitle(CString());
    RedrawView();
    if (!bRead && !format.bReportsFailure)
        AfxShowMessageBox(m_hWnd, CString("无法读取文件：") + strPath, kProgramCaption, MB_OK | MB_ICONERROR);
}

void CMainFrame::OnFileNewFromTemplate()
{
    LoadUntitled(
        {kMapFilter, [](CMapBase& map, const CString& path) { return map.LoadMapFile(path); }, true});
}

void CMainFrame::OnFileImportMm()
{
    LoadUntitled({"FreeMind格式文件(*.mm)|*.mm||",
                  [](CMapBase& map, const CString& path) { return map.ImportFreeMind(path); }, false});
}

void CMainFrame::OnFileImportMmap()
{
    LoadUntitled({"MindManager格式文件(*.mmap)|*.mmap||",
                  [](CMapBase& map, const CString& path) { return map.ImportMindManager(path); }, false});
}

void CMainFrame::OnFileImportTabText()
{
    LoadUntitled({"TAB TXT格式文件(*.)|*.txt||",
                  [](CMapBase& map, const CString& path) { return map.ImportTabText(path); }, false});
}

void CMainFrame::OnFileImportMpx()
{
    LoadUntitled({"MPX格式文件(*.mpx)|*.mpx||",
                  [](CMapBase& map, const CString& path) { return map.ImportMpx(path); }, false});
}

void CMainFrame::ExportWith(const ExportFormat& format)
{
    CString strPath;
    if (!AskFilePath(false, format.pszFilter, DefaultFileName(format.pszExtension, format.pszFallback),
                     strPath, nullptr))
        return;
    if (!(m_pActiveView->*format.write)(strPath))
        AfxShowMessageBox(m_hWnd, CString("导出失败，文件没有写入：") + strPath, kProgramCaption,
                          MB_OK | MB_ICONERROR);
}

void CMainFrame::OnFileExportText()
{
    ExportWith({"文本文件 (*.txt)|*.txt||", ".txt", "我的思想导图.txt", &CMapBase::ExportText});
}

void CMainFrame::OnFileExportMpx()
{
    ExportWith({"MPX 格式文件 (*.mpx)|*.mpx||", ".mpx", "我的思想导图.mpx", &CMapBase::ExportMpx});
}

void CMainFrame::OnFileExportMmap()
{
    ExportWith(
        {"mmap 格式文件 (*.mmap)|*.mmap||", ".mmap", "我的思想导图.mmap", &CMapBase::ExportMindManager});
}

void CMainFrame::OnFileExportMm()
{
    ExportWith({"freemind 格式文件 (*.mm)|*.mm||", ".mm", "我的思想导图.mm", &CMapBase::ExportFreeMind});
}

// TODO: the picture, PDF, print and clipboard renderings of the map are not
// there yet; the commands say so instead of pretending to have written.
void CMainFrame::OnFileExportPdf()
{
    CString strPath;
    if (!AskFilePath(false, "PDF文档(*.pdf)|*.pdf||", DefaultFileName("", "我的思想导图"), strPath, nullptr))
        return;
    AfxShowMessageBox(m_hWnd, CString("此版本还不能导出 PDF：") + PathWithExtension(strPath, ".pdf"),
                      kProgramCaption, MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnFileExportImage()
{
    static const char* const kExtensions[] = {".jpg", ".png", ".gif", ".bmp"};
    CString strPath;
    int nType = 1;
    if (!AskFilePath(false,
                     "JPEG图象文件(*.jpg)|*.jpg|PNG图像文件(*.png)|*.png|GIF图像文件(*.gif)|*.gif|"
                     "BMP位图文件(*.bmp)|*."
                     "bmp||",
                     DefaultFileName("", "我的思想导图"), strPath, &nType))
        return;
    if (nType < 1 || nType > 4)
        nType = 1;
    AfxShowMessageBox(m_hWnd,
                      CString("此版本还不能导出图片：") + PathWithExtension(strPath, kExtensions[nType - 1]),
                      kProgramCaption, MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnFileExportClipboardImage()
{
    AfxShowMessageBox(m_hWnd, "此版本还不能把导图复制为图片。", kProgramCaption, MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnFilePrint()
{
    AfxShowMessageBox(m_hWnd, "此版本还不能打印。", kProgramCaption, MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnInsertMarker()
{
    CString strPath;
    if (!AskFilePath(true, "Windows ICO文件(*.ico)|*.ico||", CString(), strPath, nullptr))
        return;
    if (m_customMarkers.GetNextId() >= CCustomMarkers::END_ID)
        return;
    std::vector<BYTE> icon;
    CFile file;
    if (file.Open(strPath, CFile::modeRead)) {
        const ULONGLONG nLength = file.GetLength();
        if (nLength > 0 && nLength < 1024 * 1024) {
            icon.resize(static_cast<size_t>(nLength));
            if (file.Read(icon.data(), static_cast<UINT>(icon.size())) != icon.size())
                icon.clear();
        }
        file.Close();
    }
    ApplyMarkerIcon(m_customMarkers.AddIcon(icon));
}

// ---- Recovered maps.

void CMainFrame::SetRecoveryDir(const CString& strDir)
{
    m_strRecoveryDir = strDir;
    if (m_pActiveView != nullptr)
        m_pActiveView->SetRecoveryFolder(strDir);
}

CString CMainFrame::GetRestoredFrom(const CMapView* pView) const
{
    auto it = m_restoredFrom.find(pView);
    return it != m_restoredFrom.end() ? it->second : CString();
}

void CMainFrame::ClearRestoredFrom(const CMapView* pView, bool bDeleteFile)
{
    auto it = m_restoredFrom.find(pView);
    if (it == m_restoredFrom.end())
        return;
    if (bDeleteFile)
        ::DeleteFileA(it->second);
    m_restoredFrom.erase(it);
}

void CMainFrame::RestoreRecoveryFiles(const std::vector<CString>& files)
{
    for (const CString& strFile : files) {
        // The first map takes the first tab while that holds nothing yet.
        const bool bFreshFirstTab =
            m_viewList.size() == 1 && m_pActiveView->GetFilePath().IsEmpty() && !IsMapChanged(m_pActiveView);
        if (!bFreshFirstTab) {
            NewDraftTab();
            SetTabTitle(CString());
        }
        CMapView* pView = m_pActiveView;
        ResetActiveMap();
        if (!pView->LoadMapFile(strFile)) {
            pView->ResetMap();
            pView->PushSnapshot();
            continue;
        }
        RefillPanels();
        // A recovered map is untitled: Save must ask where it goes, never
        // write into the recovery folder.
        m_customMarkers.AdvancePastIdsIn(*pView);
        pView->PushSnapshot();
        m_restoredFrom[pView] = strFile;
        SetTabTitle(CString());
        RedrawView();
    }
}
