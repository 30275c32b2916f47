// RegQueryDefaultValue: reads the default (unnamed) value of a registry key
// as text. The value must be a string (REG_SZ or REG_EXPAND_SZ, returned as
// stored) that fits the caller's buffer with its terminating zero; anything
// else is an error and leaves an empty string. The registry's own status is
// returned (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND...), ERROR_MORE_DATA for a
// value too long for the buffer, ERROR_UNSUPPORTED_TYPE for one that is not
// text.
#pragma once

#include "framework/AfxTypes.h"

class CString;

LONG RegQueryDefaultValue(HKEY hRoot, LPCSTR lpszSubKey, LPSTR lpszValue, DWORD cchValue);
LONG RegQueryDefaultValue(HKEY hRoot, LPCSTR lpszSubKey, CString& strValue);
