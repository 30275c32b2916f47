// CException: base of the framework's exception classes, for the few places
// that throw (threads, image codecs, resource and user errors).
#pragma once

#include "framework/CObject.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
    // Copies a description of the error into the buffer; false when there is none.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
    void Delete() { delete this; }
};

// A resource could not be loaded or created.
class CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
};

// An operation the user sees failed and was already reported.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
};

[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowUserException();
