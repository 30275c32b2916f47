// CHtmlStringStream: a read-only IStream over a private copy of one text's
// bytes, used to load a note into its document. It lives on the caller's
// stack: AddRef and Release return 1 and never free it.
#pragma once

#include "framework/CString.h"

#include <objidl.h>

#include <vector>

class CHtmlStringStream : public IStream {
public:
    CHtmlStringStream() = default;
    virtual ~CHtmlStringStream() = default;
    CHtmlStringStream(const CHtmlStringStream&) = delete;
    CHtmlStringStream& operator=(const CHtmlStringStream&) = delete;

    // Replaces the bytes with a copy of text's (no terminating zero), position 0.
    void SetText(const CString& text);
    ULONG GetLength() const { return static_cast<ULONG>(m_bytes.size()); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    std::vector<char> m_bytes;
    ULONG m_nPos = 0;
};
