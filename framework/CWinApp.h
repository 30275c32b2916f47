// CWinApp: the application object, one per process. AfxWinMain runs its
// InitInstance and then its message loop; ExitInstance writes the
// recent-file list back to the registry.
#pragma once

#include "framework/AfxInstance.h"
#include "framework/AfxRes.h"
#include "framework/CRecentFileList.h"
#include "framework/CWinThread.h"

#include <memory>

class CDocument;

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCSTR m_pszAppName = nullptr;     // the name shown in captions
    LPCSTR m_pszExeName = nullptr;     // the program file's name without extension
    LPCSTR m_pszRegistryKey = nullptr; // the company or product key under HKCU\Software
    LPCSTR m_pszProfileName = nullptr; // the application's key under that
    std::unique_ptr<CRecentFileList> m_pRecentFileList;

    virtual BOOL InitApplication() { return TRUE; }
    BOOL InitInstance() override { return TRUE; }
    int ExitInstance() override;

    // The settings of an older framework; nothing needs doing today.
    BOOL Enable3dControls() { return TRUE; }

    // Keeps the profile under HKCU\Software\<lpszRegistryKey>\<application name>.
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    // Reads the recent-file list (nMaxMRU entries, none for 0).
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    // The application's registry key, or the key of a section of it, created
    // when missing; null without a registry key. The caller closes it.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCSTR lpszSection);
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
    // A null lpszValue removes the entry; a null lpszEntry removes the section.
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);

    virtual void AddToRecentFileList(LPCSTR lpszPathName);
    // Opens a file for the framework's recent-file commands; null when it
    // could not (the entry then leaves the list).
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);

protected:
    afx_msg BOOL OnOpenRecentFile(UINT nID);
    afx_msg void OnAppExit();

    DECLARE_MESSAGE_MAP()

private:
    CString m_strAppName, m_strExeName, m_strRegistryKey;
};

CWinApp* AfxGetApp();

// The program's entry: the application object's InitApplication,
// InitInstance and Run. Call it from WinMain.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
