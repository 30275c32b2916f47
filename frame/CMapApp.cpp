#include "frame/CMapApp.h"

#include "document/CFileWriteOps.h"
#include "document/CMapFileRead.h"
#include "frame/CMainFrame.h"
#include "frame/FileTypeAccess.h"
#include "frame/FrameIds.h"
#include "framework/AfxInstance.h"
#include "framework/AfxMessageBox.h"
#include "framework/CPhaseClock.h"
#include "notes/CCustomControlSite.h"
#include "resources/resource.h"

#include <Scintilla.h>
#include <shlobj.h>

namespace {

const char kMutexName[] = "PreventSecondInstanceMutex";

const char kRecoveryQuestion[] =
    "发现可以恢复的文档。需要恢复吗？\n警告：如果不同意恢复，该文档将永久性不可恢复！";

} // namespace

void CreateDirectoryTree(LPCSTR pszPath)
{
    const CString strPath(pszPath);
    LPCSTR p = strPath;
    for (int i = 0; p[i] != '\0'; ++i) {
        if (::IsDBCSLeadByte(static_cast<BYTE>(p[i])) && p[i + 1] != '\0') {
            ++i;
            continue;
        }
        if ((p[i] == '\\' || p[i] == '/') && i > 0 && p[i - 1] != ':')
            ::CreateDirectoryA(strPath.Left(i), nullptr);
    }
    ::CreateDirectoryA(strPath, nullptr);
}

CMapApp::CMapApp() : CWinApp("Quillmere") {}

CMapApp::~CMapApp()
{
    if (m_hMutex != nullptr)
        ::CloseHandle(m_hMutex);
    if (m_pDispatchOM != nullptr) {
        if (CCustomControlSite::GetExternalDispatch() == m_pDispatchOM)
            CCustomControlSite::SetExternalDispatch(nullptr);
        m_pDispatchOM->Release();
    }
}

CString CMapApp::DefaultRecoveryFolder()
{
    char szFolder[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, szFolder)))
        return CString();
    return CString(szFolder) + "\\Brackenfold\\Quillmere\\2008";
}

CMainFrame* CMapApp::NewMainFrame()
{
    return new CMainFrame;
}

CMainFrame* CMapApp::GetMainFrame() const
{
    return static_cast<CMainFrame*>(m_pMainWnd);
}

BOOL CMapApp::InitInstance()
{
    QUILLMERE_PHASE("start");
    // The file named on the command line is read while the frame is made;
    // the open below takes the read. Every return waits for it first.
    const CString strPath = CommandLinePath(m_lpCmdLine);
    const std::unique_ptr<CMapFileRead> ahead =
        strPath.IsEmpty() ? nullptr : CMainFrame::ReadMapFileAhead(strPath);
    Enable3dControls();
    SetRegistryKey("Quillmere");
    LoadStdProfileSettings(4);
    RegisterFileType();
    // The notebook and the excerpt window make their editors from these classes.
    Scintilla_RegisterClasses(AfxGetInstanceHandle());
    if (m_pDispatchOM == nullptr) {
        m_pDispatchOM = new CExternalDispatch;
        m_pDispatchOM->AddRef();
    }
    EnableControlHosting();

    CMainFrame* pFrame = NewMainFrame();
    m_pMainWnd = pFrame;
    if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr)) {
        // A frame whose window was refused has deleted itself.
        m_pMainWnd = nullptr;
        return FALSE;
    }
    // The tab's label is there for the first paint: the strip is not drawn twice.
    pFrame->SetUntitledLabel();
    pFrame->CenterWindow();
    pFrame->ShowWindow(SW_SHOW);
    pFrame->UpdateWindow();
    if (ahead != nullptr)
        CMainFrame::FrameDrawnBeside(*ahead);

    m_hMutex = ::CreateMutexA(nullptr, TRUE, kMutexName);
    m_bFirstInstance = ::GetLastError() != ERROR_ALREADY_EXISTS;
    if (m_hMutex != nullptr)
        ::ReleaseMutex(m_hMutex);

    if (!m_bRecoveryFolderChosen)
        m_strRecoveryFolder = DefaultRecoveryFolder();
    if (!m_strRecoveryFolder.IsEmpty() &&
        ::GetFileAttributesA(m_strRecoveryFolder) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryTree(m_strRecoveryFolder);
    // The names are collected before the first map claims its own file there.
    std::vector<CString> leftovers;
    if (m_bFirstInstance && !m_strRecoveryFolder.IsEmpty())
        leftovers = CollectRecoveryFiles(m_strRecoveryFolder);
    pFrame->SetRecoveryDir(m_strRecoveryFolder);
    if (!leftovers.empty()) {
        // Owned by the frame, the question stands over it.
        const HWND hFrame = pFrame->m_hWnd;
        const int nAnswer = AfxShowMessageBox(hFrame, kRecoveryQuestion, "Quillmere", MB_YESNO);
        // A close of the program while the question was up (taskkill closes
        // every window) took the frame, and this object, with it: the start
        // ends here, and the leftovers wait for the next one.
        if (!::IsWindow(hFrame))
            return FALSE;
        // Only a No gives them up; a box closed without an answer keeps them.
        if (nAnswer == IDYES)
            pFrame->RestoreRecoveryFiles(leftovers);
        else if (nAnswer == IDNO)
            for (const CString& strFile : leftovers)
                ::DeleteFileA(strFile);
    }

    if (!strPath.IsEmpty()) {
        // A recovered map keeps its tab; the file opens beside it.
        if (!pFrame->GetActiveMapView()->GetFilePath().IsEmpty() ||
            pFrame->IsMapChanged(pFrame->GetActiveMapView()))
            pFrame->NewDraftTab();
        pFrame->OpenMapFile(strPath, ahead.get());
    }
    return TRUE;
}

// A double click on a map starts this program with the map's path; a
// program moved elsewhere writes its new path at its next start.
void CMapApp::RegisterFileType()
{
    char szProgram[520] = {};
    const DWORD nLength = ::GetModuleFileNameA(nullptr, szProgram, sizeof(szProgram));
    if (nLength == 0 || nLength >= sizeof(szProgram))
        return;
    RegisterMapFileType(szProgram);
}

CDocument* CMapApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    if (m_pMainWnd != nullptr && m_pMainWnd->m_hWnd != nullptr)
        m_pMainWnd->SendMessage(WM_OPEN_DOCUMENT_REQUEST, 0, reinterpret_cast<LPARAM>(lpszFileName));
    return reinterpret_cast<CDocument*>(1);
}

CString CMapApp::GetRecentFile(int nIndex) const
{
    if (!m_pRecentFileList || nIndex < 0 || nIndex >= m_pRecentFileList->GetSize())
        return CString();
    return (*m_pRecentFileList)[nIndex];
}

CString CMapApp::CommandLinePath(LPCSTR pszCommandLine)
{
    CString strPath(pszCommandLine != nullptr ? pszCommandLine : "");
    strPath.Trim();
    const int n = strPath.GetLength();
    if (n >= 2 && strPath[0] == '"' && strPath[n - 1] == '"')
        strPath = strPath.Mid(1, n - 2);
    else if (strPath == "\"")
        strPath.Empty();
    return strPath;
}

std::vector<CString> CMapApp::CollectRecoveryFiles(const CString& strFolder)
{
    std::vector<CString> files;
    WIN32_FIND_DATAA data = {};
    HANDLE hTemporary = ::FindFirstFileA(strFolder + "\\" + CFileWriteOps::TEMPORARY_PREFIX + "*.tmp", &data);
    if (hTemporary != INVALID_HANDLE_VALUE) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ::DeleteFileA(strFolder + "\\" + data.cFileName);
        } while (::FindNextFileA(hTemporary, &data));
        ::FindClose(hTemporary);
    }
    HANDLE hFind = ::FindFirstFileA(strFolder + "\\*.qxx", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return files;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const CString strFile = strFolder + "\\" + data.cFileName;
        if (data.nFileSizeHigh == 0 && data.nFileSizeLow == 0)
            ::DeleteFileA(strFile);
        else
            files.push_back(strFile);
    } while (::FindNextFileA(hFind, &data));
    ::FindClose(hFind);
    return files;
}
