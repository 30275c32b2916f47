// CFileTypeAccess: writes the association of a file type with a program
// into the current user's classes (HKEY_CURRENT_USER\Software\Classes), so
// that the shell opens the type with the program and shows its icon. Writing
// there needs no administrator rights, and the shell merges it into the
// classes root. Nothing is ever removed.
//
// Keys written (all default values, REG_SZ):
//   .EXT                               the ProgID
//   .EXT\shell\open\command            the open command
//   PROGID                             the description
//   PROGID\DefaultIcon                 the default icon
//   PROGID\shell\open\command          the open command
#pragma once

#include "framework/CObject.h"
#include "framework/CString.h"

class CFileTypeAccess : public CObject {
    DECLARE_DYNAMIC(CFileTypeAccess)
public:
    CFileTypeAccess() = default;
    ~CFileTypeAccess() override = default;

    void SetExtension(LPCSTR lpszExtension) { m_strExtension = lpszExtension; }
    void SetShellOpenCommand(LPCSTR lpszCommand) { m_strShellOpenCommand = lpszCommand; }
    void SetProgId(LPCSTR lpszProgId) { m_strDocumentClassName = lpszProgId; }
    void SetDefaultIcon(LPCSTR lpszIcon) { m_strDocumentDefaultIcon = lpszIcon; }
    void SetDocumentShellOpenCommand(LPCSTR lpszCommand) { m_strDocumentShellOpenCommand = lpszCommand; }

    virtual void ClearAll();
    // Runs every writer; TRUE whatever they report (a user without the
    // right to write keeps a working program).
    virtual BOOL WriteAll();
    // The extension's key: its ProgID and its open command.
    virtual BOOL WriteShellOpenCommand();
    // The ProgID's key: description, icon and open command.
    virtual BOOL WriteDefaultIcon();
    virtual BOOL WriteDocumentShellNew() { return TRUE; }
    virtual BOOL WriteDocumentCommands() { return TRUE; }

    // Sets the named value of a sub-key of hRoot (created when missing) to
    // the text; FALSE with the last error E_INVALIDARG for a missing argument.
    BOOL SetRegistryValue(HKEY hRoot, LPCSTR lpszSubKey, LPCSTR lpszValueName, LPCSTR lpszValue);

    // The open command for a program: "program" "%1", both parts quoted so
    // that a path with blanks names one program and arrives as one argument.
    static CString MakeOpenCommand(LPCSTR lpszProgramPath);

    // Where the classes are written: the current user's classes.
    static const HKEY s_hClassesRoot;
    static const char s_szClassesKey[];

protected:
    // A key below the classes key.
    BOOL SetClassesValue(const CString& strSubKey, const CString& strValue);

    CString m_strExtension;
    CString m_strShellOpenCommand;
    CString m_strDocumentClassName;
    CString m_strDocumentDescription;
    CString m_strDocumentDefaultIcon;
    CString m_strDocumentShellOpenCommand;
    // Kept for the remaining writers; nothing fills them.
    CString m_strShellNewCommand;
    CString m_strShellNewFileName;
    CString m_strDocumentShellNewCommand;
    CString m_strDocumentShellNewFileName;
    CString m_strMimeType;
};

// Registers the program's map type: extension QLMR, ProgID
// "Quillmere.Document", the program's icon and its open command.
BOOL RegisterMapFileType(LPCSTR lpszProgramPath);
