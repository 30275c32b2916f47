// CThreadException: a worker thread (CThread) could not be started, told
// something or ended. Thrown by pointer; the catcher calls Delete().
#pragma once

#include "framework/CException.h"
#include "framework/CString.h"

class CThread;

class CThreadException : public CException {
    DECLARE_DYNAMIC(CThreadException)
public:
    enum {
        CREATE_FAILED = 1,   // CreateThread failed
        ALREADY_STARTED = 2, // the thread is already running
        STOP_FAILED = 3,     // the thread could not be ended
        EVENT_FAILED = 4,    // the command event could not be created
        POST_FAILED = 5,     // a command could not be posted
    };

    CThreadException(CThread* pThread, int nCode, const CString& strMessage)
        : m_pThread(pThread), m_nCode(nCode), m_strMessage(strMessage)
    {
    }
    // With the system's text for the last error as the message.
    static CThreadException* FromLastError(CThread* pThread, int nCode);
    // The system's text for the last error.
    static CString LastErrorText();

    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
    // Shows the message (formatted with nId when it is not 0) in a message
    // box of the type; the box's result.
    int ReportError(UINT nType = MB_OK, UINT nId = 0) const;

    CThread* m_pThread;
    int m_nCode;
    CString m_strMessage;
};
