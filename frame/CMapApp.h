// CMapApp: the application object. InitInstance brings the program up: the
// profile and its recent-file list, the main frame with its first map, the
// single-instance mutex, the recovery folder with the offer to restore maps
// left over from a run that did not end cleanly, and the file named on the
// command line.
#pragma once

#include "framework/CWinApp.h"
#include "notes/CExternalDispatch.h"

#include <vector>

class CMainFrame;

// Creates every directory along a path (a bare drive name is never
// created); existing directories and failures are ignored.
void CreateDirectoryTree(LPCSTR pszPath);

class CMapApp : public CWinApp {
public:
    CMapApp();
    ~CMapApp() override;

    BOOL InitInstance() override;
    // The framework's recent-file commands: the frame opens the path (after
    // the save question); the entry always stays in the list.
    CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;
    // Entry i of the recent-file list, or an empty text.
    CString GetRecentFile(int nIndex) const;
    CMainFrame* GetMainFrame() const;

    // The recovery folder: the user's local application-data folder and
    // "\Brackenfold\Quillmere\2008", looked up by InitInstance after the
    // first paint (the lookup loads the shell's library); a caller may
    // choose another before InitInstance (tests do).
    static CString DefaultRecoveryFolder();
    void SetRecoveryFolder(const CString& strFolder)
    {
        m_strRecoveryFolder = strFolder;
        m_bRecoveryFolderChosen = TRUE;
    }
    const CString& GetRecoveryFolder() const { return m_strRecoveryFolder; }
    BOOL IsFirstInstance() const { return m_bFirstInstance; }
    // The object hosted pages reach as window.external; it lives as long
    // as the application.
    CExternalDispatch* GetExternalDispatch() const { return m_pDispatchOM; }

    // The path on a command line: all of it, without the double quotes
    // around it; empty when there is none.
    static CString CommandLinePath(LPCSTR pszCommandLine);
    // The leftover maps in the folder, in the order the search returns them.
    // Empty files hold nothing to restore and are deleted quietly, as are
    // the temporary files of writes that never finished there (a recovery
    // checkpoint written ahead of a first edit that never came).
    static std::vector<CString> CollectRecoveryFiles(const CString& strFolder);

protected:
    // The frame to load; tests give one of their own.
    virtual CMainFrame* NewMainFrame();
    void OfferRecovery(CMainFrame* pFrame);
    // Associates .qlmr files with this program (under the user's classes).
    void RegisterFileType();
    // Every hosted control gets the program's own site, which hands pages
    // the window.external object (CMapAppHosting.cpp).
    void EnableControlHosting();

private:
    CString m_strRecoveryFolder;
    BOOL m_bRecoveryFolderChosen = FALSE;
    HANDLE m_hMutex = nullptr;
    BOOL m_bFirstInstance = TRUE;
    CExternalDispatch* m_pDispatchOM = nullptr; // one reference held
};
