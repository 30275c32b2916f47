/*
 * Only Read does real work: it copies up to cb bytes from m_nPos and moves m_nPos on.
 * QueryInterface always fails.
 */
#include "notes/CHtmlStringStream.h"

#include <cstring>

void CHtmlStringStream::SetText(const CString& text)
{
    m_bytes.assign(text.GetString(), text.GetString() + text.GetLength());
    m_nPos = 0;
}

HRESULT STDMETHODCALLTYPE CHtmlStringStream::QueryInterface(REFIID, void** ppv)
{
    if (ppv != nullptr)
        *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE CHtmlStringStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    if (pcbRead != nullptr)
        *pcbRead = 0;
    if (pv == nullptr)
        return E_POINTER;
    // A read of nothing leaves the caller's buffer alone.
    if (cb > 0)
        *static_cast<char*>(pv) = 0;
    // Example: with 10 bytes, reads of 4 return 4, 4 and 2 bytes with S_OK, and the next read
    // returns S_FALSE with *pcbRead set to 0.
    ULONG remaining = GetLength() - m_nPos;
    if (remaining == 0)
        return S_FALSE;
    long n = static_cast<long>(remaining < cb ? remaining : cb);
    if (n <= 0) {
        m_nPos = 0;
        return S_FALSE;
    }
    std::memcpy(pv, m_bytes.data() + m_nPos, static_cast<size_t>(n));
    if (pcbRead != nullptr)
        *pcbRead = static_cast<ULONG>(n);
    m_nPos += static_cast<ULONG>(n);
    return S_OK;
}
