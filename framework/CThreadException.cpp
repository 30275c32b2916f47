/*
 * Builds and reports thread errors: the system text for the last error becomes the message, which
 * GetErrorMessage copies out and ReportError shows in a message box.
 */
#include "framework/CThreadException.h"

#include "framework/AfxMessageBox.h"

IMPLEMENT_DYNAMIC(CThreadException, CException)

CString CThreadException::LastErrorText()
{
    // Read first, before any other call can replace the last error.
    const DWORD error = ::GetLastError();
    char text[512] = "";
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                     sizeof(text), nullptr);
    return text;
}

CThreadException* CThreadException::FromLastError(CThread* pThread, int nCode)
{
    return new CThreadException(pThread, nCode, LastErrorText());
}

BOOL CThreadException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    ::lstrcpynA(lpszError, m_strMessage, static_cast<int>(nMaxError));
    return TRUE;
}

int CThreadException::ReportError(UINT nType, UINT nId) const
{
    CString text = m_strMessage;
    if (nId != 0)
        text.Format("%s (%u)", m_strMessage.GetString(), nId);
    return AfxMessageBox(text, nType);
}
