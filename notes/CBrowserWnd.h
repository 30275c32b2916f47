// CBrowserWnd: a child window that shows pages in a read-only note view: the
// program's HTML resources (the manual), local HTML and text files, and a
// fixed page for any address it cannot show (there is no network). It raises
// the browser's navigation events through its dispatchers and sends each to
// its parent as a WM_NOTIFY with a CBrowserNotify record; a non-zero answer to
// the first (before navigation) cancels the navigation.
#pragma once

#include "framework/CString.h"
#include "framework/CWnd.h"
#include "notes/CNoteView.h"

#include <oaidl.h>

#include <string>

// The record of every notification; it lives on the sender's stack while the
// notification is sent.
struct CBrowserNotify {
    NMHDR hdr; // hwndFrom, idFrom, code
    CString url;
    CString frame;
    const BYTE* postData = nullptr;
    DWORD postDataSize = 0;
    CString headers;
    long progress = 0;
    long progressMax = 0;
    CString text;
};

class CBrowserWnd : public CWnd {
public:
    enum { IDC_BROWSER = 59648 };
    enum {
        NOTIFY_BEFORE_NAVIGATE = 0,
        NOTIFY_DOCUMENT_COMPLETE,
        NOTIFY_DOWNLOAD_BEGIN,
        NOTIFY_PROGRESS_CHANGE,
        NOTIFY_DOWNLOAD_COMPLETE,
        NOTIFY_NAVIGATE_COMPLETE,
        NOTIFY_STATUS_TEXT,
        NOTIFY_TITLE_CHANGE,
    };

    CBrowserWnd();
    ~CBrowserWnd() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void Navigate(LPCSTR url);
    void LoadHtmlResource(UINT id);
    void Refresh();
    void Stop();
    // The document shown (null before creation).
    CNoteDocument* GetHtmlDocument() const { return m_view.GetDocument(); }
    const CString& GetLocationURL() const { return m_strUrl; }
    CNoteView& GetView() { return m_view; }
    IDispatch* GetControlDispatch() const { return m_pDispatch; }

    // The text of an HTML resource: UTF-16 with a byte-order mark or starting
    // with "<HTML", else multibyte text in the ANSI code page.
    static std::wstring DecodeHtmlResource(const BYTE* data, size_t size);

    // The handlers, one per event; each sends its notification.
    virtual BOOL OnBeforeNavigate2(LPCSTR url, LPCSTR frame, const BYTE* postData, DWORD postDataSize,
                                   LPCSTR headers);
    virtual void OnDocumentComplete(LPCSTR url);
    virtual void OnDownloadBegin();
    virtual void OnProgressChange(long progress, long progressMax);
    virtual void OnDownloadComplete();
    virtual void OnNavigateComplete2(LPCSTR url);
    virtual void OnStatusTextChange(LPCSTR text);
    virtual void OnTitleChange(LPCSTR text);

    // The dispatchers of the browser's events: they read the events'
    // arguments and call the handlers. Events of other browser objects (the
    // frames of a page) are dropped.
    void BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT* flags, VARIANT* frame, VARIANT* postData,
                         VARIANT* headers, VARIANT_BOOL* cancel);
    void DocumentComplete(IDispatch* pDisp, VARIANT* url);
    void NavigateComplete2(IDispatch* pDisp, VARIANT* url);
    void DownloadBegin();
    void DownloadComplete();
    void ProgressChange(long progress, long progressMax);
    void StatusTextChange(BSTR text);
    void TitleChange(BSTR text);

protected:
    enum { WM_LOAD_PAGE = WM_APP + 0x126 };
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    LRESULT SendNotify(CBrowserNotify& notify, UINT code);
    void LoadPage(const CString& url);
    // path: the local file the page comes from (empty: none).
    void Show(const std::wstring& html, const std::string& path = std::string());

    // How long creation waits for the first document.
    DWORD m_dwReadyTimeout = 10000;

private:
    // bRemote: the address names another machine and is not fetched; the
    // page that says the program does not connect to the network is shown.
    void NavigateTo(LPCSTR url, bool bRemote);

    CNoteView m_view;
    IDispatch* m_pDispatch = nullptr; // the control's identity in its events
    CString m_strUrl;
    CString m_strPending;
    bool m_bPendingRemote = false;
    bool m_bRemote = false; // of the page shown
    UINT m_nNavigation = 0;
    bool m_bNavigating = false;
    bool m_bDocumentComplete = false;
};
