// File commands of the main frame: new, open, save, close, the importers and
// exporters, the save question, and maps recovered after a crash.
#include "frame/CMainFrame.h"

#include "canvas/CLayoutAhead.h"
#include "document/CMapFileRead.h"
#include "document/ImportLimits.h"
#include "document/MapFileKind.h"
#include "document/formats/CFreeMindFormat.h"
#include "document/formats/CMindManagerFormat.h"
#include "document/formats/CMpxFormat.h"
#include "document/formats/CTabTextFormat.h"

#include "frame/ProcessLaunch.h"
#include "framework/AfxHostPath.h"
#include "framework/AfxMessageBox.h"
#include "framework/CFileDialog.h"
#include "framework/CPhaseClock.h"
#include "framework/CWinApp.h"

#include <memory>
#include <vector>

namespace {

const char kMapFilter[] = "Quillmere Map(*.qlmr)|*.qlmr||";
const char kUntitledLabel[] = "未命名";
const char kUntitledTooltip[] = "文件尚未命名";
const char kProgramCaption[] = "Quillmere";

// The program's own path, for the processes that New and Open start.
CString ProgramPath()
{
    return CString(ModulePath().c_str());
}

template <class Format> std::unique_ptr<CMapFormat> MakeReader()
{
    return std::make_unique<Format>();
}

} // namespace

// One reader of an interchange format and its dialog.
struct CMainFrame::ImportFormat {
    LPCSTR pszFilter;
    std::unique_ptr<CMapFormat> (*makeReader)();
    MapFileKind kind; // the files it reads, told by their content
};

// The importers, in the order of the commands above.
const CMainFrame::ImportFormat CMainFrame::kImportFormats[] = {
    {"FreeMind格式文件(*.mm)|*.mm||", &MakeReader<CFreeMindFormat>, MapFileKind::FreeMind},
    {"MindManager格式文件(*.mmap)|*.mmap||", &MakeReader<CMindManagerFormat>, MapFileKind::MindManager},
    {"MPX格式文件(*.mpx)|*.mpx||", &MakeReader<CMpxFormat>, MapFileKind::Mpx},
    {"TAB TXT格式文件(*.)|*.txt||", &MakeReader<CTabTextFormat>, MapFileKind::TabText},
};

struct CMainFrame::ExportFormat {
    LPCSTR pszFilter;
    LPCSTR pszExtension;
    LPCSTR pszFallback;
    bool (CMapBase::*write)(LPCSTR);
};

CString CMainFrame::FileFailureMessage(FileStatus status, LPCSTR pszWhat, const CString& strPath)
{
    LPCSTR pszReason;
    CString strDepth;
    switch (status) {
    case FileStatus::FolderMissing:
        pszReason = "文件夹不存在";
        break;
    case FileStatus::FileMissing:
        pszReason = "文件不存在";
        break;
    case FileStatus::AccessDenied:
        pszReason = "文件是只读的，或没有写入的权限";
        break;
    case FileStatus::DiskFull:
        pszReason = "磁盘空间不足";
        break;
    case FileStatus::FileLocked:
        pszReason = "文件正被其他程序使用";
        break;
    case FileStatus::TooLarge:
        pszReason = "文件太大";
        break;
    case FileStatus::ReadFailed:
        pszReason = "读取文件时出错";
        break;
    case FileStatus::EmptyFile:
        pszReason = "文件是空的";
        break;
    case FileStatus::NothingWritten:
        pszReason = "导图里没有可写的内容";
        break;
    case FileStatus::NotAMap:
        pszReason = "这不是导图文件，或文件已损坏";
        break;
    case FileStatus::CutShort:
        pszReason = "文件不完整，可能在写入时被截断了";
        break;
    case FileStatus::TooDeep:
        strDepth.Format("主题的层级超过了导图允许的 %d 层", MAX_TOPIC_DEPTH);
        pszReason = strDepth;
        break;
    case FileStatus::PicturesOverBudget: {
        // Not a failure either: the map is all there.
        CString strText;
        strText.Format("%s完成，但导图中的图片合起来太大，后面的图片只显示为方框。\n%s", pszWhat,
                       strPath.GetString());
        return strText;
    }
    case FileStatus::LevelsRepaired: {
        // Not a failure: the file was read, with some entries moved up.
        CString strText;
        strText.Format("%s完成，但文件中有的条目跳过了层级或超过了 %d 层：它们已接在前面最深的一层下。\n%s",
                       pszWhat, MAX_TOPIC_DEPTH, strPath.GetString());
        return strText;
    }
    default:
        pszReason = "写入文件时出错";
        break;
    }
    CString strText;
    strText.Format("%s失败：%s。\n%s", pszWhat, pszReason, strPath.GetString());
    return strText;
}

CString CMainFrame::UnkeptCharactersMessage(size_t nCount, const CString& strPath)
{
    CString strText;
    strText.Format("导入完成，但文件中有 %u 个字符不在中文字符集(GBK)里，已换成“?”。\n%s",
                   static_cast<unsigned>(nCount), strPath.GetString());
    return strText;
}

CString CMainFrame::DefaultFileName(LPCSTR pszExtension, LPCSTR pszFallback) const
{
    const CString strName = m_pActiveView->GetMapTitle() + pszExtension;
    return ValidateFileName(strName) == 0 ? strName : CString(pszFallback);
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

// Text typed into an open editor and not yet committed belongs to the map:
// a command that saves, exports, replaces or leaves the map stores it first.
void CMainFrame::StoreOpenEdit(CMapView* pView)
{
    if (pView != nullptr && pView->GetEditor() != nullptr)
        pView->EndEdit(TRUE);
}

bool CMainFrame::AskSaveChanges()
{
    StoreOpenEdit(m_pActiveView);
    StoreNoteEdits();
    if (!IsMapChanged(m_pActiveView))
        return true;
    switch (
        AfxShowMessageBox(m_hWnd, "当前文档未保存，是否保存?", "提示", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // A save that did not happen (dialog cancelled, write failed) stops
        // the command, or the map would be lost.
        return SaveActiveMap(false);
    case IDNO:
        // A recovered map's leftover goes when the map does: the command
        // may still be cancelled or fail and leave the map on screen.
        return true;
    default:
        return false;
    }
}

// Closing the program asks about every changed map, not only the one on screen.
bool CMainFrame::CloseAllowed()
{
    StoreNoteEdits();
    const std::vector<CMapView*> views(m_viewList);
    for (CMapView* pView : views)
        StoreOpenEdit(pView);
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
    const int nIndex = FindTab(TabIdOf(m_pActiveView));
    if (strPath.IsEmpty()) {
        m_wndTabCtrl.SetItemText(nIndex, kUntitledLabel);
        m_wndTabCtrl.SetItemTooltipText(nIndex, kUntitledTooltip);
    } else {
        const int nSlash = strPath.ReverseFind('\\');
        m_wndTabCtrl.SetItemText(nIndex, nSlash >= 0 ? strPath.Mid(nSlash + 1) : strPath);
        m_wndTabCtrl.SetItemTooltipText(nIndex, strPath);
    }
    ShowTabLabel();
}

bool CMainFrame::SaveActiveMap(bool bAlwaysAsk)
{
    CMapView* pView = m_pActiveView;
    StoreOpenEdit(pView);
    CString strPath = pView->GetFilePath();
    const bool bNewPath = bAlwaysAsk || strPath.IsEmpty();
    if (bNewPath &&
        !AskFilePath(false, kMapFilter, DefaultFileName(".qlmr", "我的思想导图.qlmr"), strPath, nullptr))
        return false;
    if (!pView->SaveMapFile(strPath)) {
        AfxShowMessageBox(
            m_hWnd, FileFailureMessage(pView->GetLastFileStatus(), "保存", strPath) + "\n文档没有保存。",
            kProgramCaption, MB_OK | MB_ICONERROR);
        return false;
    }
    pView->SetFilePath(strPath);
    if (pView == m_pPanelsView)
        m_wndNotePanel.SetMapPath(strPath); // the note's pictures are looked for beside it now
    if (bNewPath) {
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(strPath);
        SetTabTitle(strPath);
    }
    pView->ClearHistory();
    pView->PushSnapshot();
    ForgetRestoredMap(pView);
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
    LaunchProcess(ProgramPath(), nullptr, TRUE, FALSE, FALSE, FALSE, nullptr);
}

// A changed map stays: the file opens in a second process.
void CMainFrame::OnFileOpen()
{
    CString strPath;
    if (!AskFilePath(true, kMapFilter, CString(), strPath, nullptr))
        return;
    StoreNoteEdits();
    if (IsMapChanged(m_pActiveView))
        LaunchProcess(ProgramPath(), strPath, TRUE, FALSE, FALSE, FALSE, nullptr);
    else
        OpenMapFile(strPath);
}

// Empties the active map: no path, a new map, one snapshot, shown from the
// centre whatever the window showed before.
void CMainFrame::ResetActiveMap()
{
    m_pActiveView->SetFilePath(CString());
    m_pActiveView->ClearHistory();
    m_pActiveView->ResetMap();
    m_pActiveView->ScrollToCentre();
    RefillPanels();
}

// Every road a path comes by (the command line, the recent files, another
// process) ends here: a Unix path given to the program under Wine becomes
// the Windows path of its file, which the map keeps as its name.
bool CMainFrame::OpenMapFile(const CString& strPath, CMapFileRead* pAhead)
{
    const CString strWindowsPath = AfxWindowsPathOf(strPath);
    if (pAhead != nullptr && pAhead->GetPath() == strWindowsPath)
        return ReadNativeFile(*pAhead, true);
    CMapFileRead read(strWindowsPath, &ImportReaderOf);
    return ReadNativeFile(read, true);
}

std::unique_ptr<CMapFileRead> CMainFrame::ReadMapFileAhead(const CString& strPath)
{
    auto read = std::make_unique<CMapFileRead>(AfxWindowsPathOf(strPath), &ImportReaderOf);
    // The map built apart is laid out on the read's thread too, while the
    // frame is made and shown.
    read->SetFilledWork(std::make_unique<CLayoutAhead>());
    read->Start();
    return read;
}

void CMainFrame::FrameDrawnBeside(CMapFileRead& read)
{
    if (auto* layout = dynamic_cast<CLayoutAhead*>(read.GetWork()))
        layout->FrameDrawn();
}

std::unique_ptr<CMapFormat> CMainFrame::ImportReaderOf(MapFileKind kind)
{
    const ImportFormat* format = ImportFormatOf(kind);
    return format != nullptr ? format->makeReader() : nullptr;
}

// The file is read before the map is emptied: a file that does not read
// leaves the map, its name, its tab and its history as they were. A file of
// a format the program imports is imported, whatever its name says; its
// head tells, so such a file is not parsed as a map first.
bool CMainFrame::ReadNativeFile(CMapFileRead& read, bool bTitled)
{
    QUILLMERE_PHASE("open");
    {
        QUILLMERE_PHASE("open: read");
        read.Finish();
    }
    if (read.GetImportReader() != nullptr)
        return ShowImport(read);
    const CString& strPath = read.GetPath();
    CMapView* pView = m_pActiveView;
    const CMapXmlTree::Element* map = read.GetMapElement();
    if (map == nullptr) {
        AfxShowMessageBox(m_hWnd, FileFailureMessage(read.GetStatus(), "打开", strPath), kProgramCaption,
                          MB_OK | MB_ICONERROR);
        return false;
    }
    ForgetRestoredMap(pView);
    ResetActiveMap();
    {
        QUILLMERE_PHASE("open: build");
        pView->BuildMapFrom(map, read.GetBranches());
        if (CMapLayout* ahead = CLayoutAhead::MadeIn(read))
            pView->TakeLayoutAhead(*ahead);
        // The parse is done with: freed before the snapshot and the first
        // layout take their memory.
        read.FreeTree();
    }
    const FileStatus status = pView->GetLastFileStatus();
    if (bTitled) {
        pView->SetFilePath(strPath);
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(strPath);
    }
    ShowReadMap(bTitled ? strPath : CString());
    if (status == FileStatus::PicturesOverBudget)
        AfxShowMessageBox(m_hWnd, FileFailureMessage(status, "打开", strPath), kProgramCaption,
                          MB_OK | MB_ICONWARNING);
    return true;
}

// The last steps of every read into the emptied active map. The panels
// first take the read texts: every snapshot stores what the panels hold
// back into the map. The map's first snapshot is made once the window is
// idle, after the map and its tab are drawn and have reached the screen
// (under Wine that waits for the message loop), or before the first edit
// if that comes sooner.
void CMainFrame::ShowReadMap(const CString& strPath)
{
    m_customMarkers.AdvancePastIdsIn(*m_pActiveView);
    RefillPanels();
    SetTabTitle(strPath);
    {
        QUILLMERE_PHASE("open: first paint");
        m_wndTabCtrl.UpdateWindow();
        RedrawView();
    }
    m_pActiveView->PushFirstStateLater();
}

void CMainFrame::OnFileClose()
{
    if (!AskSaveChanges())
        return;
    ForgetRestoredMap(m_pActiveView);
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
    if (AskFilePath(true, format.pszFilter, CString(), strPath, nullptr))
        ImportUntitled(format, strPath);
}

// The whole file is read and checked before the map is emptied, as by
// ReadNativeFile.
bool CMainFrame::ImportUntitled(const ImportFormat& format, const CString& strPath)
{
    CMapFileRead read(strPath, format.makeReader());
    {
        QUILLMERE_PHASE("open: read");
        read.Finish();
    }
    return ShowImport(read);
}

bool CMainFrame::ShowImport(CMapFileRead& read)
{
    QUILLMERE_PHASE("open: import");
    const CString& strPath = read.GetPath();
    CMapFormat& reader = *read.GetImportReader();
    if (read.GetStatus() != FileStatus::Ok) {
        AfxShowMessageBox(m_hWnd, FileFailureMessage(read.GetStatus(), "导入", strPath), kProgramCaption,
                          MB_OK | MB_ICONERROR);
        return false;
    }
    CMapView* pView = m_pActiveView;
    ForgetRestoredMap(pView);
    ResetActiveMap();
    reader.SetMap(*pView);
    pView->BuildImport(reader);
    if (CMapLayout* ahead = CLayoutAhead::MadeIn(read))
        pView->TakeLayoutAhead(*ahead);
    const FileStatus status = pView->GetLastFileStatus();
    ShowReadMap(CString());
    if (status == FileStatus::LevelsRepaired)
        AfxShowMessageBox(m_hWnd, FileFailureMessage(status, "导入", strPath), kProgramCaption,
                          MB_OK | MB_ICONWARNING);
    if (reader.GetUnkeptCharacters() > 0)
        AfxShowMessageBox(m_hWnd, UnkeptCharactersMessage(reader.GetUnkeptCharacters(), strPath),
                          kProgramCaption, MB_OK | MB_ICONWARNING);
    return true;
}

// A new, untitled map that starts as a copy of a saved one.
void CMainFrame::OnFileNewFromTemplate()
{
    if (!AskSaveChanges())
        return;
    CString strPath;
    if (!AskFilePath(true, kMapFilter, CString(), strPath, nullptr))
        return;
    CMapFileRead read(strPath, &ImportReaderOf);
    ReadNativeFile(read, false);
}

void CMainFrame::OnFileImportMm()
{
    LoadUntitled(kImportFormats[0]);
}

void CMainFrame::OnFileImportMmap()
{
    LoadUntitled(kImportFormats[1]);
}

void CMainFrame::OnFileImportTabText()
{
    LoadUntitled(kImportFormats[3]);
}

void CMainFrame::OnFileImportMpx()
{
    LoadUntitled(kImportFormats[2]);
}

const CMainFrame::ImportFormat* CMainFrame::ImportFormatOf(MapFileKind kind)
{
    for (const ImportFormat& format : kImportFormats)
        if (format.kind == kind)
            return &format;
    return nullptr;
}

void CMainFrame::ExportWith(const ExportFormat& format)
{
    StoreOpenEdit(m_pActiveView);
    CString strPath;
    if (!AskFilePath(false, format.pszFilter, DefaultFileName(format.pszExtension, format.pszFallback),
                     strPath, nullptr))
        return;
    if (!(m_pActiveView->*format.write)(strPath))
        AfxShowMessageBox(m_hWnd, FileFailureMessage(m_pActiveView->GetLastFileStatus(), "导出", strPath),
                          kProgramCaption, MB_OK | MB_ICONERROR);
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

// The view renders the map and shows its own failures.
void CMainFrame::OnFileExportPdf()
{
    StoreOpenEdit(m_pActiveView);
    CString strPath;
    if (AskFilePath(false, "PDF文档(*.pdf)|*.pdf||", DefaultFileName("", "我的思想导图"), strPath, nullptr))
        m_pActiveView->ExportPdf(CMapView::WithExtension(strPath, ".pdf"));
}

// The type chosen in the dialog decides the format; its extension is added
// unless the name already ends with it.
void CMainFrame::OnFileExportImage()
{
    StoreOpenEdit(m_pActiveView);
    CString strPath;
    int nType = 1;
    if (!AskFilePath(false,
                     "JPEG图象文件(*.jpg)|*.jpg|PNG图像文件(*.png)|*.png|GIF图像文件(*.gif)|*.gif|"
                     "BMP位图文件(*.bmp)|*."
                     "bmp||",
                     DefaultFileName("", "我的思想导图"), strPath, &nType))
        return;
    switch (nType) {
    case 2:
        m_pActiveView->ExportPng(CMapView::WithExtension(strPath, ".png"));
        break;
    case 3:
        m_pActiveView->ExportGif(CMapView::WithExtension(strPath, ".gif"));
        break;
    case 4:
        m_pActiveView->ExportBmp(CMapView::WithExtension(strPath, ".bmp"));
        break;
    default:
        m_pActiveView->ExportJpeg(CMapView::WithExtension(strPath, ".jpg"));
        break;
    }
}

void CMainFrame::OnFileExportClipboardImage()
{
    StoreOpenEdit(m_pActiveView);
    m_pActiveView->CopyMapToClipboard();
}

void CMainFrame::OnFilePrint()
{
    StoreOpenEdit(m_pActiveView);
    m_pActiveView->PrintMap();
}

void CMainFrame::OnInsertMarker()
{
    CString strPath;
    if (!AskFilePath(true, "Windows ICO文件(*.ico)|*.ico||", CString(), strPath, nullptr))
        return;
    if (m_customMarkers.GetNextId() >= CCustomMarkers::END_ID)
        return;
    std::vector<BYTE> icon;
    CMarkerIconSet::ReadIconFile(strPath, icon);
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

// A recovered map that was saved, replaced, closed or given up needs its
// leftover no more.
void CMainFrame::ForgetRestoredMap(const CMapView* pView)
{
    auto it = m_restoredFrom.find(pView);
    if (it == m_restoredFrom.end())
        return;
    ::DeleteFileA(it->second);
    m_restoredFrom.erase(it);
}

void CMainFrame::RestoreRecoveryFiles(const std::vector<CString>& files)
{
    for (const CString& strFile : files) {
        // The first map takes the first tab while that holds nothing yet.
        const bool bFreshFirstTab =
            m_viewList.size() == 1 && m_pActiveView->GetFilePath().IsEmpty() && !IsMapChanged(m_pActiveView);
        const CMapView* pPrevious = m_pActiveView;
        if (!bFreshFirstTab) {
            NewDraftTab();
            SetTabTitle(CString());
        }
        CMapView* pView = m_pActiveView;
        ResetActiveMap();
        CString strSavedAs;
        if (!pView->LoadMapFile(strFile, &strSavedAs)) {
            pView->ResetMap();
            pView->PushSnapshot();
            if (pView != pPrevious && !bFreshFirstTab)
                CloseCurrentTab(); // the tab made for it would stay empty
            KeepUnreadableLeftover(strFile, pView->GetLastFileStatus());
            continue;
        }
        RefillPanels();
        // A recovered map keeps the file it was saved as, which Save writes
        // again; one never saved is untitled, and Save asks where it goes,
        // never writing into the recovery folder. The name comes from a file
        // on disk: it is only ever a name to save to, and only a plain path.
        if (!IsPlainFilePath(strSavedAs))
            strSavedAs.Empty();
        pView->SetFilePath(strSavedAs);
        if (pView == m_pPanelsView)
            m_wndNotePanel.SetMapPath(strSavedAs);
        m_customMarkers.AdvancePastIdsIn(*pView);
        pView->PushSnapshot();
        pView->SetReplacedRecoveryFile(strFile);
        m_restoredFrom[pView] = strFile;
        SetTabTitle(strSavedAs);
        RedrawView();
    }
}

// A leftover that does not load is never offered again: it is renamed out
// of the recovery files' pattern, next to them, and the user is told why
// and where, in one message.
void CMainFrame::KeepUnreadableLeftover(const CString& strFile, FileStatus status)
{
    CString strStem = strFile;
    if (strStem.Right(4).CompareNoCase(".qxx") == 0)
        strStem = strStem.Left(strStem.GetLength() - 4);
    CString strKept;
    for (int n = 1; n <= 100; ++n) {
        strKept = strStem;
        if (n > 1)
            strKept.AppendFormat(" (%d)", n);
        strKept += ".damaged";
        if (::MoveFileA(strFile, strKept))
            break;
        strKept.Empty();
        if (::GetLastError() != ERROR_ALREADY_EXISTS && ::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    CString strText = FileFailureMessage(status, "恢复", strFile) + "\n";
    if (!strKept.IsEmpty())
        strText += "无法读取的恢复文件已保留在：\n" + strKept;
    else
        strText += "无法读取的恢复文件仍在：\n" + strFile;
    AfxShowMessageBox(m_hWnd, strText, "Quillmere", MB_OK | MB_ICONWARNING);
}
