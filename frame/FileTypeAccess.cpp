/*
 * Writes a file type's registry keys under the current user's classes from fields that the setters
 * fill beforehand. WriteAll runs the writers in a fixed order and reports success whatever they
 * return. Each writer skips its key when the field it keys on is empty. Every value goes through
 * SetClassesValue, which puts the classes key in front and writes the default value through
 * SetRegistryValue. RegisterMapFileType fills one object for the program's map type and writes it.
 */
#include "frame/FileTypeAccess.h"

IMPLEMENT_DYNAMIC(CFileTypeAccess, CObject)

const HKEY CFileTypeAccess::s_hClassesRoot = HKEY_CURRENT_USER;
const char CFileTypeAccess::s_szClassesKey[] = "Software\\Classes\\";

void CFileTypeAccess::ClearAll()
{
    for (CString* field : {&m_strExtension, &m_strShellOpenCommand, &m_strDocumentClassName,
                           &m_strDocumentDescription, &m_strDocumentDefaultIcon,
                           &m_strDocumentShellOpenCommand, &m_strShellNewCommand, &m_strShellNewFileName,
                           &m_strDocumentShellNewCommand, &m_strDocumentShellNewFileName, &m_strMimeType})
        field->Empty();
}

BOOL CFileTypeAccess::WriteAll()
{
    WriteShellOpenCommand();
    WriteDefaultIcon();
    WriteDocumentShellNew();
    WriteDocumentCommands();
    return TRUE;
}

BOOL CFileTypeAccess::WriteShellOpenCommand()
{
    if (m_strExtension.IsEmpty())
        return TRUE;
    CString key = "." + m_strExtension;
    // For the extension QLMR this sets Software\Classes\.QLMR to the ProgID, and it does so even
    // when the ProgID is empty.
    SetClassesValue(key, m_strDocumentClassName);
    if (!m_strShellOpenCommand.IsEmpty())
        SetClassesValue(key + "\\shell\\open\\command", m_strShellOpenCommand);
    return TRUE;
}

BOOL CFileTypeAccess::WriteDefaultIcon()
{
    if (m_strDocumentClassName.IsEmpty())
        return TRUE;
    // The class has no setter for the description, so the ProgID's default value is written as
    // empty text unless a subclass fills it.
    SetClassesValue(m_strDocumentClassName, m_strDocumentDescription);
    if (!m_strDocumentDefaultIcon.IsEmpty())
        SetClassesValue(m_strDocumentClassName + "\\DefaultIcon", m_strDocumentDefaultIcon);
    // The class's command is the extension's command as well.
    if (!m_strShellOpenCommand.IsEmpty())
        SetClassesValue(m_strDocumentClassName + "\\shell\\open\\command", m_strShellOpenCommand);
    return TRUE;
}

BOOL CFileTypeAccess::SetClassesValue(const CString& strSubKey, const CString& strValue)
{
    return SetRegistryValue(s_hClassesRoot, CString(s_szClassesKey) + strSubKey, "", strValue);
}

BOOL CFileTypeAccess::SetRegistryValue(HKEY hRoot, LPCSTR lpszSubKey, LPCSTR lpszValueName, LPCSTR lpszValue)
{
    if (hRoot == nullptr || lpszSubKey == nullptr || *lpszSubKey == '\0' || lpszValueName == nullptr ||
        lpszValue == nullptr) {
        SetLastError(static_cast<DWORD>(E_INVALIDARG));
        return FALSE;
    }
    HKEY hKey = nullptr;
    if (RegCreateKeyExA(hRoot, lpszSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &hKey,
                        nullptr) != ERROR_SUCCESS)
        return FALSE;
    // The byte count includes the terminating zero, as REG_SZ data needs.
    LONG result = RegSetValueExA(hKey, lpszValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                                 static_cast<DWORD>(lstrlenA(lpszValue) + 1));
    RegCloseKey(hKey);
    return result == ERROR_SUCCESS;
}

CString CFileTypeAccess::MakeOpenCommand(LPCSTR lpszProgramPath)
{
    CString command;
    // The doubled percent sign gives a literal %1. For C:\Program Files\Q\q.exe the command is
    // "C:\Program Files\Q\q.exe" "%1".
    command.Format("\"%s\" \"%%1\"", lpszProgramPath);
    return command;
}

BOOL RegisterMapFileType(LPCSTR lpszProgramPath)
{
    CFileTypeAccess access;
    CString command = CFileTypeAccess::MakeOpenCommand(lpszProgramPath);
    access.SetExtension("QLMR");
    access.SetShellOpenCommand(command);
    access.SetProgId("Quillmere.Document");
    // Index 0 names the first icon in the program file.
    access.SetDefaultIcon(CString(lpszProgramPath) + ",0");
    access.SetDocumentShellOpenCommand(command);
    return access.WriteAll();
}
