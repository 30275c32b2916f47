// CExternalDispatch: the window.external object of hosted pages. It knows the
// seven method names (dispatch ids 1 to 7, looked up with case) and does
// nothing when they are called. One instance lives for the whole run; its
// reference count has no effect on its life.
#pragma once

#include <windows.h>

#include <oaidl.h>

class CExternalDispatch : public IDispatch {
public:
    CExternalDispatch() = default;
    virtual ~CExternalDispatch() = default;

    // The method names, in the order of their dispatch ids (1 to 7).
    static const char* const kMethodNames[7];

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                               DISPID* rgDispId) override;
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    LONG GetRefCount() const { return m_nRefs; }

private:
    LONG m_nRefs = 0;
};
