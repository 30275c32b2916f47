#include "framework/RegQueryDefaultValue.h"

#include "framework/CString.h"

#include <vector>

LONG RegQueryDefaultValue(HKEY hRoot, LPCSTR lpszSubKey, LPSTR lpszValue, DWORD cchValue)
{
    if (lpszValue == nullptr || cchValue == 0)
        return ERROR_INVALID_PARAMETER;
    lpszValue[0] = '\0';
    HKEY hKey = nullptr;
    LONG lResult = ::RegOpenKeyExA(hRoot, lpszSubKey, 0, KEY_QUERY_VALUE, &hKey);
    if (lResult != ERROR_SUCCESS)
        return lResult;
    // One byte more than the caller holds: a value stored without its zero
    // still gets one, and a value that would not fit is told apart.
    std::vector<BYTE> data(static_cast<size_t>(cchValue) + 2);
    DWORD dwType = REG_NONE;
    DWORD cbData = cchValue + 1;
    lResult = ::RegQueryValueExA(hKey, nullptr, nullptr, &dwType, data.data(), &cbData);
    ::RegCloseKey(hKey);
    if (lResult != ERROR_SUCCESS)
        return lResult;
    if (dwType != REG_SZ && dwType != REG_EXPAND_SZ)
        return ERROR_UNSUPPORTED_TYPE;
    data[cbData] = 0;
    size_t nLength = 0;
    while (nLength < cbData && data[nLength] != 0)
        ++nLength;
    if (nLength >= cchValue)
        return ERROR_MORE_DATA; // no room for the terminating zero
    for (size_t i = 0; i < nLength; ++i)
        lpszValue[i] = static_cast<char>(data[i]);
    lpszValue[nLength] = '\0';
    return ERROR_SUCCESS;
}

LONG RegQueryDefaultValue(HKEY hRoot, LPCSTR lpszSubKey, CString& strValue)
{
    char szValue[MAX_PATH] = {};
    LONG lResult = RegQueryDefaultValue(hRoot, lpszSubKey, szValue, MAX_PATH);
    strValue = lResult == ERROR_SUCCESS ? szValue : "";
    return lResult;
}
