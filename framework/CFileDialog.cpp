/*
 * Builds the OPENFILENAMEA settings for the system's open or save dialog and reads the chosen path
 * back out of them. The constructor points m_ofn at buffers the object owns: the file-name vector,
 * the default extension and the converted filter. Those members must therefore stay unchanged for
 * as long as m_ofn is used. DoModal hands m_ofn to AfxRunFileDialog, and the name, extension and
 * title getters all work from the path left in lpstrFile.
 */
#include "framework/CFileDialog.h"

#include "framework/AfxMessageBox.h"
#include "framework/CWinThread.h"

IMPLEMENT_DYNAMIC(CFileDialog, CObject)

namespace {
// Room for a long path and, with OFN_ALLOWMULTISELECT, several names.
const size_t kFileBufferSize = 4096;
} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_szFileName(kFileBufferSize, '\0')
{
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    CWnd* pOwner = pParentWnd != nullptr ? pParentWnd : AfxGetMainWnd();
    m_ofn.hwndOwner = pOwner != nullptr ? pOwner->m_hWnd : nullptr;
    // A longer name is cut to fit the 4096-byte buffer, and lstrcpynA always leaves a terminating
    // zero.
    if (lpszFileName != nullptr)
        lstrcpynA(m_szFileName.data(), lpszFileName, static_cast<int>(m_szFileName.size()));
    m_ofn.lpstrFile = m_szFileName.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_szFileName.size());
    if (lpszDefExt != nullptr) {
        m_strDefExt = lpszDefExt;
        // m_ofn keeps a pointer into m_strDefExt, so the member must not be reassigned afterwards.
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (lpszFilter != nullptr) {
        // "a|b|c|d||" becomes "a\0b\0c\0d\0\0"; the string keeps a terminating zero of its own.
        // A '|' that is the trail byte of a double-byte character stays.
        m_strFilter = lpszFilter;
        for (size_t i = 0; i < m_strFilter.size(); ++i) {
            if (AfxIsLeadByte(static_cast<unsigned char>(m_strFilter[i])))
                ++i;
            else if (m_strFilter[i] == '|')
                m_strFilter[i] = '\0';
        }
        // This zero and the one from c_str() end the list with two zeros even when the filter
        // lacks the trailing "||". For example, "a|b" becomes "a\0b\0\0".
        m_strFilter.push_back('\0');
        m_ofn.lpstrFilter = m_strFilter.c_str();
    }
}

INT_PTR CFileDialog::DoModal()
{
    // Forcing a zero into the buffer's last byte keeps the path that GetPathName reads within
    // nMaxFile, even if the buffer was filled to its end.
    m_ofn.lpstrFile[m_ofn.nMaxFile - 1] = '\0';
    return AfxRunFileDialog(m_bOpenFileDialog != FALSE, &m_ofn) ? IDOK : IDCANCEL;
}

CString CFileDialog::GetFileName() const
{
    CString strPath = GetPathName();
    // With no backslash, ReverseFind gives -1 and Mid(0) returns the whole path. "C:\x\b.txt"
    // gives "b.txt". Only '\\' separates here, unlike CFile::GetFileName, which also splits on
    // '/'.
    return strPath.Mid(strPath.ReverseFind('\\') + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind('.');
    // The last dot wins, so "b.tar.gz" gives "gz". A name without a dot has an empty extension.
    return nDot >= 0 ? strName.Mid(nDot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind('.');
    // Left(nDot) keeps everything before the last dot, so "b.tar.gz" gives "b.tar". A name that
    // begins with its only dot gives an empty title.
    return nDot >= 0 ? strName.Left(nDot) : strName;
}
