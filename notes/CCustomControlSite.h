// CCustomControlSite: the program's host of every browser control. It answers
// the control's questions about its look (no 3-D border), shows a page's
// script messages in the program's own message box and hands every page the
// program's window.external object. Its two interfaces are nested objects
// that share the site's reference count; the site frees itself when the last
// reference goes.
#pragma once

#include "framework/COleControlSite.h"

#include <windows.h>

#include <mshtmhst.h>

class CCustomControlSite : public COleControlSite {
public:
    CCustomControlSite()
    {
        m_xDocHostShowUI.m_pSite = this;
        m_xDocHostUIHandler.m_pSite = this;
    }
    ~CCustomControlSite() override = default;
    CCustomControlSite(const CCustomControlSite&) = delete;
    CCustomControlSite& operator=(const CCustomControlSite&) = delete;

    // The window.external object that every site hands out (installed by the
    // application at start-up; not owned).
    static void SetExternalDispatch(IDispatch* external);
    static IDispatch* GetExternalDispatch();

    ULONG InternalAddRef();
    ULONG InternalRelease();
    // IUnknown, IDocHostShowUI and IDocHostUIHandler, resolved to the site's objects.
    HRESULT InternalQueryInterface(REFIID riid, void** ppv);

    class XDocHostShowUI : public IDocHostShowUI {
    public:
        CCustomControlSite* m_pSite = nullptr;
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
        STDMETHODIMP_(ULONG) AddRef() override;
        STDMETHODIMP_(ULONG) Release() override;
        STDMETHODIMP ShowMessage(HWND hwnd, LPOLESTR lpstrText, LPOLESTR lpstrCaption, DWORD dwType,
                                 LPOLESTR lpstrHelpFile, DWORD dwHelpContext, LRESULT* plResult) override;
        STDMETHODIMP ShowHelp(HWND hwnd, LPOLESTR pszHelpFile, UINT uCommand, DWORD dwData, POINT ptMouse,
                              IDispatch* pDispatchObjectHit) override;
    } m_xDocHostShowUI;

    class XDocHostUIHandler : public IDocHostUIHandler {
    public:
        CCustomControlSite* m_pSite = nullptr;
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
        STDMETHODIMP_(ULONG) AddRef() override;
        STDMETHODIMP_(ULONG) Release() override;
        STDMETHODIMP ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved,
                                     IDispatch* pdispReserved) override;
        STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* pInfo) override;
        STDMETHODIMP ShowUI(DWORD dwID, IOleInPlaceActiveObject* pActiveObject,
                            IOleCommandTarget* pCommandTarget, IOleInPlaceFrame* pFrame,
                            IOleInPlaceUIWindow* pDoc) override;
        STDMETHODIMP HideUI() override;
        STDMETHODIMP UpdateUI() override;
        STDMETHODIMP EnableModeless(BOOL fEnable) override;
        STDMETHODIMP OnDocWindowActivate(BOOL fActivate) override;
        STDMETHODIMP OnFrameWindowActivate(BOOL fActivate) override;
        STDMETHODIMP ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                                  BOOL fRameWindow) override;
        STDMETHODIMP TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) override;
        STDMETHODIMP GetOptionKeyPath(LPOLESTR* pchKey, DWORD dw) override;
        STDMETHODIMP GetDropTarget(IDropTarget* pDropTarget, IDropTarget** ppDropTarget) override;
        STDMETHODIMP GetExternal(IDispatch** ppDispatch) override;
        STDMETHODIMP TranslateUrl(DWORD dwTranslate, OLECHAR* pchURLIn, OLECHAR** ppchURLOut) override;
        STDMETHODIMP FilterDataObject(IDataObject* pDO, IDataObject** ppDORet) override;
    } m_xDocHostUIHandler;

private:
    LONG m_dwRef = 1; // the creator's reference
};
