/*
 * Implements the window.external dispatch object. QueryInterface answers only IDispatch and
 * IUnknown, and the reference count is kept but never frees the object. GetIDsOfNames maps the
 * names in kMethodNames to ids 1 to 7, and Invoke accepts every call without acting on it.
 */
#include "notes/CExternalDispatch.h"

#include <cstring>
#include <string>

const char* const CExternalDispatch::kMethodNames[7] = {
    "CB_IsOurCustomBrowser", "CB_Close",           "CB_CustomFunction",    "CB_CustomFunctionWithParams",
    "CB_OpenWindow",         "CB_ShowModalDialog", "CB_ShowModelessDialog"};

STDMETHODIMP CExternalDispatch::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    // IUnknown too: COM identity needs it
    if (!IsEqualIID(riid, IID_IDispatch) && !IsEqualIID(riid, IID_IUnknown))
        return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CExternalDispatch::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_nRefs));
}

STDMETHODIMP_(ULONG) CExternalDispatch::Release()
{
    return static_cast<ULONG>(InterlockedDecrement(&m_nRefs)); // never freed: it lives for the run
}

STDMETHODIMP CExternalDispatch::GetTypeInfoCount(UINT*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CExternalDispatch::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

STDMETHODIMP CExternalDispatch::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID,
                                              DISPID* rgDispId)
{
    // With no names there is nothing to look up, so the call succeeds without touching either
    // array.
    if (cNames == 0)
        return S_OK;
    if (rgszNames == nullptr || rgDispId == nullptr)
        return E_INVALIDARG;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < cNames; ++i) {
        rgDispId[i] = DISPID_UNKNOWN;
        if (rgszNames[i] == nullptr) {
            hr = DISP_E_UNKNOWNNAME;
            continue;
        }
        // Each name is converted to the ANSI code page and compared exactly, with case; a name
        // that converts to nothing stays an empty string and matches none.
        int size = ::WideCharToMultiByte(CP_ACP, 0, rgszNames[i], -1, nullptr, 0, nullptr, nullptr);
        std::string name(size > 0 ? static_cast<size_t>(size) : 1u, '\0');
        if (size > 0)
            ::WideCharToMultiByte(CP_ACP, 0, rgszNames[i], -1, &name[0], size, nullptr, nullptr);
        for (int k = 0; k < 7; ++k) {
            if (std::strcmp(name.c_str(), kMethodNames[k]) == 0) {
                // Ids start at 1: "CB_Close", at index 1, gets id 2.
                rgDispId[i] = k + 1;
                break;
            }
        }
        // One unknown name makes the whole call return DISP_E_UNKNOWNNAME, but the other names are
        // still resolved.
        if (rgDispId[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

STDMETHODIMP CExternalDispatch::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    // Every id, known or not, succeeds with no result written.
    return S_OK;
}
