/*
 * Implements the browser host site: one reference count shared by its two nested interface
 * objects, a query that resolves IUnknown, IDocHostShowUI and IDocHostUIHandler to those objects,
 * and the handlers the control calls. Each nested object forwards QueryInterface, AddRef and
 * Release to the site through m_pSite, so the site is freed only when the last reference from
 * either interface goes. Script messages go to the program's message box, and the host info asks
 * for no 3-D border. GetExternal hands out the single window.external object stored by
 * SetExternalDispatch, which all sites share.
 */
#include "notes/CCustomControlSite.h"

#include "framework/AfxMessageBox.h"

#include <string>

// MinGW's uuid library lacks this interface id.
extern "C" const IID IID_IDocHostShowUI = {
    0xc4d244b0, 0xd43e, 0x11cf, {0x89, 0x3b, 0x00, 0xaa, 0x00, 0xbd, 0xce, 0x1a}};

namespace {

// Shared by every site and held without a reference of its own; GetExternal adds one for each
// caller it hands the object to.
IDispatch* g_pExternal = nullptr;

} // namespace

void CCustomControlSite::SetExternalDispatch(IDispatch* external)
{
    g_pExternal = external;
}

IDispatch* CCustomControlSite::GetExternalDispatch()
{
    return g_pExternal;
}

ULONG CCustomControlSite::InternalAddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_dwRef));
}

ULONG CCustomControlSite::InternalRelease()
{
    // Deleting at zero also frees both nested interface objects, since they are members; the
    // returned count comes from n, not from the freed object.
    LONG n = InterlockedDecrement(&m_dwRef);
    if (n == 0)
        delete this;
    return static_cast<ULONG>(n);
}

HRESULT CCustomControlSite::InternalQueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    // IUnknown resolves to the show-UI object, so every query for IUnknown gives the same pointer,
    // as COM identity requires.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDocHostShowUI))
        *ppv = static_cast<IDocHostShowUI*>(&m_xDocHostShowUI);
    else if (IsEqualIID(riid, IID_IDocHostUIHandler))
        *ppv = static_cast<IDocHostUIHandler*>(&m_xDocHostUIHandler);
    else
        return E_NOINTERFACE;
    // The caller gets its own reference, which it may release through either nested object.
    InternalAddRef();
    return S_OK;
}

// ---- IDocHostShowUI

STDMETHODIMP CCustomControlSite::XDocHostShowUI::QueryInterface(REFIID riid, void** ppv)
{
    return m_pSite->InternalQueryInterface(riid, ppv);
}

STDMETHODIMP_(ULONG) CCustomControlSite::XDocHostShowUI::AddRef()
{
    return m_pSite->InternalAddRef();
}

STDMETHODIMP_(ULONG) CCustomControlSite::XDocHostShowUI::Release()
{
    return m_pSite->InternalRelease();
}

STDMETHODIMP CCustomControlSite::XDocHostShowUI::ShowMessage(HWND hwnd, LPOLESTR lpstrText, LPOLESTR, DWORD,
                                                             LPOLESTR, DWORD, LRESULT* plResult)
{
    std::string text;
    if (lpstrText != nullptr) {
        // The first call sizes the buffer including the terminator. For example, L"Hi" gives 3,
        // the second call fills 3 bytes, and the resize to 2 drops the terminator from the
        // std::string.
        int size = ::WideCharToMultiByte(CP_ACP, 0, lpstrText, -1, nullptr, 0, nullptr, nullptr);
        if (size > 0) {
            text.resize(static_cast<size_t>(size));
            ::WideCharToMultiByte(CP_ACP, 0, lpstrText, -1, &text[0], size, nullptr, nullptr);
            text.resize(static_cast<size_t>(size - 1));
        }
    }
    // Returning S_OK tells the control that the host has shown the message, so it shows none of
    // its own; the caption, type and help arguments are ignored.
    int result = AfxShowMessageBox(hwnd, text.c_str(), "E2", MB_OK | MB_ICONHAND);
    if (plResult != nullptr)
        *plResult = result;
    return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostShowUI::ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch*)
{
    // S_OK tells the control that help was handled, so no help is shown.
    return S_OK;
}

// ---- IDocHostUIHandler

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::QueryInterface(REFIID riid, void** ppv)
{
    return m_pSite->InternalQueryInterface(riid, ppv);
}

STDMETHODIMP_(ULONG) CCustomControlSite::XDocHostUIHandler::AddRef()
{
    return m_pSite->InternalAddRef();
}

STDMETHODIMP_(ULONG) CCustomControlSite::XDocHostUIHandler::Release()
{
    return m_pSite->InternalRelease();
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*)
{
    // E_NOTIMPL leaves the control to show its default context menu.
    return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetHostInfo(DOCHOSTUIINFO* pInfo)
{
    if (pInfo == nullptr)
        return E_POINTER;
    // Only these two fields are set; the rest of the caller's structure is left as it came.
    pInfo->dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
    pInfo->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::ShowUI(DWORD, IOleInPlaceActiveObject*,
                                                           IOleCommandTarget*, IOleInPlaceFrame*,
                                                           IOleInPlaceUIWindow*)
{
    // S_OK tells the control that the host shows its own menus and toolbars, so the control shows
    // none.
    return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::HideUI()
{
    return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::UpdateUI()
{
    return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::EnableModeless(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::OnDocWindowActivate(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::OnFrameWindowActivate(BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::TranslateAccelerator(LPMSG, const GUID*, DWORD)
{
    // S_FALSE leaves every key for the control to handle itself.
    return S_FALSE;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetOptionKeyPath(LPOLESTR*, DWORD)
{
    return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetDropTarget(IDropTarget*, IDropTarget**)
{
    return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetExternal(IDispatch** ppDispatch)
{
    if (ppDispatch == nullptr)
        return E_POINTER;
    *ppDispatch = g_pExternal;
    if (g_pExternal == nullptr)
        return E_NOINTERFACE;
    // The reference added here belongs to the caller, who must release it.
    g_pExternal->AddRef();
    return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::TranslateUrl(DWORD, OLECHAR*, OLECHAR**)
{
    return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::FilterDataObject(IDataObject*, IDataObject**)
{
    return E_NOTIMPL;
}
