/*
 * Implements the process's single application object and the program entry: the constructor
 * registers the object for AfxGetApp and fixes its names, and AfxWinMain runs InitApplication,
 * InitInstance and Run. The profile methods keep settings as registry values under
 * HKCU\Software\<key>\<profile>. SetRegistryKey must come before them, or reads return their
 * defaults and writes fail.
 */
#include "framework/CWinApp.h"

#include "framework/AfxInstance.h"
#include "framework/AfxMessageBox.h"
#include "framework/CWnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

CWinApp* g_pApp = nullptr;

const char kRecentFileSection[] = "Recent File List";
const char kRecentFileEntry[] = "File%d";

CString ExeBaseName()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof(path));
    CString name(path);
    // ReverseFind gives -1 without a backslash, so Mid(0) keeps the whole path.
    name = name.Mid(name.ReverseFind('\\') + 1);
    int nDot = name.ReverseFind('.');
    // Cuts at the last dot only: Tool.v2.exe gives Tool.v2, and a name whose only dot is at
    // position 0 stays whole.
    return nDot > 0 ? name.Left(nDot) : name;
}

} // namespace

CWinApp* AfxGetApp()
{
    return g_pApp;
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    // Only one application object may exist; the assertion catches a second.
    ASSERT(g_pApp == nullptr);
    g_pApp = this;
    m_hInstance = AfxGetInstanceHandle();
    m_strExeName = ExeBaseName();
    m_strAppName = lpszAppName != nullptr ? CString(lpszAppName) : m_strExeName;
    m_pszExeName = m_strExeName;
    m_pszAppName = m_strAppName;
    AfxSetAppName(m_pszAppName);
}

CWinApp::~CWinApp()
{
    if (g_pApp == this)
        g_pApp = nullptr;
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey;
    // The profile key takes the application name, giving HKCU\Software\<key>\<application name>.
    m_pszProfileName = m_pszAppName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString strKey;
    strKey.LoadString(nIDRegistryKey);
    SetRegistryKey(strKey);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // Any earlier list is dropped first, so 0 leaves no list and the recent-file calls then do
    // nothing.
    m_pRecentFileList.reset();
    if (nMaxMRU == 0)
        return;
    m_pRecentFileList = std::make_unique<CRecentFileList>(ID_FILE_MRU_FILE1, kRecentFileSection,
                                                          kRecentFileEntry, static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
}

HKEY CWinApp::GetAppRegistryKey()
{
    if (m_pszRegistryKey == nullptr || m_pszProfileName == nullptr)
        return nullptr;
    CString strPath;
    strPath.Format("Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
    HKEY hKey = nullptr;
    // RegCreateKeyExA opens the key or creates it, so a first run needs no setup.
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, strPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_READ | KEY_WRITE, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}

HKEY CWinApp::GetSectionKey(LPCSTR lpszSection)
{
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == nullptr)
        return nullptr;
    HKEY hKey = nullptr;
    // The application key is closed either way; only the section key goes back to the caller.
    if (::RegCreateKeyExA(hAppKey, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                          nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        hKey = nullptr;
    ::RegCloseKey(hAppKey);
    return hKey;
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    CString strValue(lpszDefault != nullptr ? lpszDefault : "");
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == nullptr)
        return strValue;
    DWORD dwType = 0, dwSize = 0;
    // The first query passes no buffer, to learn the size in bytes; a value of any type other than
    // REG_SZ leaves the default.
    if (::RegQueryValueExA(hKey, lpszEntry, nullptr, &dwType, nullptr, &dwSize) == ERROR_SUCCESS &&
        dwType == REG_SZ) {
        // One byte more than reported, zero-filled, so a stored string without its terminator
        // still ends.
        std::string buffer(dwSize + 1, '\0');
        if (::RegQueryValueExA(hKey, lpszEntry, nullptr, &dwType, reinterpret_cast<BYTE*>(&buffer[0]),
                               &dwSize) == ERROR_SUCCESS)
            strValue = buffer.c_str();
    }
    ::RegCloseKey(hKey);
    return strValue;
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    // A null entry deletes the whole section key under the application key.
    if (lpszEntry == nullptr) {
        HKEY hAppKey = GetAppRegistryKey();
        if (hAppKey == nullptr)
            return FALSE;
        LONG lResult = ::RegDeleteKeyA(hAppKey, lpszSection);
        ::RegCloseKey(hAppKey);
        return lResult == ERROR_SUCCESS;
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == nullptr)
        return FALSE;
    LONG lResult;
    if (lpszValue == nullptr)
        lResult = ::RegDeleteValueA(hKey, lpszEntry);
    else
        lResult = ::RegSetValueExA(hKey, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                                   static_cast<DWORD>(lstrlenA(lpszValue) + 1));
    ::RegCloseKey(hKey);
    // Removing an entry that is not there also counts as success.
    return lResult == ERROR_SUCCESS || (lpszValue == nullptr && lResult == ERROR_FILE_NOT_FOUND);
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    // A negative default comes back as its unsigned bit pattern, for example -1 as 0xFFFFFFFF.
    UINT nValue = static_cast<UINT>(nDefault);
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == nullptr)
        return nValue;
    DWORD dwValue = 0, dwType = 0, dwSize = sizeof(dwValue);
    if (::RegQueryValueExA(hKey, lpszEntry, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &dwSize) ==
            ERROR_SUCCESS &&
        dwType == REG_DWORD)
        nValue = dwValue;
    ::RegCloseKey(hKey);
    return nValue;
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == nullptr)
        return FALSE;
    // Stored as REG_DWORD, so a negative value is read back by GetProfileInt as the same bits.
    DWORD dwValue = static_cast<DWORD>(nValue);
    LONG lResult = ::RegSetValueExA(hKey, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                                    sizeof(dwValue));
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR)
{
    return nullptr;
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList)
        return FALSE;
    // ID_FILE_MRU_FILE1 maps to entry 0; the size check bounds ids the list does not hold.
    int nIndex = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[nIndex].IsEmpty())
        return FALSE;
    CString strPath = (*m_pRecentFileList)[nIndex];
    // The base OpenDocumentFile returns null, so without an override the chosen entry is removed;
    // TRUE still marks the command as handled.
    if (OpenDocumentFile(strPath) == nullptr)
        m_pRecentFileList->Remove(nIndex);
    return TRUE;
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd != nullptr)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return -1;
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    // When either step fails, a main window already made is destroyed and ExitInstance, which
    // saves the recent-file list, gives the exit code.
    if (!pApp->InitApplication() || !pApp->InitInstance()) {
        if (pApp->m_pMainWnd != nullptr)
            pApp->m_pMainWnd->DestroyWindow();
        return pApp->ExitInstance();
    }
    return pApp->Run();
}
