// CStringArray: an array of CString that also takes plain C strings.
#pragma once

#include "framework/CArray.h"
#include "framework/CString.h"

class CStringArray : public CArray<CString, const CString&> {
public:
    using CArray<CString, const CString&>::Add;
    using CArray<CString, const CString&>::SetAt;
    using CArray<CString, const CString&>::InsertAt;
    INT_PTR Add(LPCSTR psz) { return Add(CString(psz)); }
    void SetAt(INT_PTR nIndex, LPCSTR psz) { SetAt(nIndex, CString(psz)); }
    void InsertAt(INT_PTR nIndex, LPCSTR psz, INT_PTR nCount = 1) { InsertAt(nIndex, CString(psz), nCount); }
};
