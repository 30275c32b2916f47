// CFileDialog: the system's open or save dialog, run through the
// framework's file-dialog hook (AfxRunFileDialog) so that tests answer it.
// Filters are given in the framework's form: "Text (*.txt)|*.txt|All (*.*)|*.*||".
#pragma once

#include "framework/CWnd.h"

#include <commdlg.h>

#include <string>
#include <vector>

class CFileDialog : public CObject {
    DECLARE_DYNAMIC(CFileDialog)
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // The settings given to the system; callers may change them before DoModal.
    OPENFILENAMEA m_ofn = {};

    // IDOK when a file was chosen, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    CString GetPathName() const { return CString(m_ofn.lpstrFile); }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

protected:
    BOOL m_bOpenFileDialog;
    std::string m_strFilter; // the filter with its '|' turned into the system's '\0'
    CString m_strDefExt;
    std::vector<char> m_szFileName;
};
