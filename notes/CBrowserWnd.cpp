/*
 * Makes a window that acts like a browser control around a read-only note view, and shows only the
 * blank page, local .htm, .html and .txt files, HTML resources, or a fixed page saying why
 * something cannot be shown. Navigate and NavigateTo first ask the parent through BeforeNavigate2,
 * and the parent may cancel. Otherwise they post WM_LOAD_PAGE with a raised m_nNavigation.
 * WindowProc runs LoadPage only for the newest request, so Stop, Refresh and resource loads make
 * older posted requests stale. LoadPage builds the HTML, shows it and raises the browser events,
 * each sent to the parent as WM_NOTIFY. Create waits for the blank page's DocumentComplete before
 * returning.
 */
#include "notes/CBrowserWnd.h"

#include "notes/CNoteParser.h"
#include "notes/HtmlDomHelpers.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace {

// The browser control's identity in its events.
class CBrowserControl : public IDispatch {
public:
    virtual ~CBrowserControl() = default;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        *ppv = nullptr;
        // Only IDispatch and IUnknown are offered, and *ppv is null on every refusal.
        if (!IsEqualIID(riid, IID_IDispatch) && !IsEqualIID(riid, IID_IUnknown))
            return E_NOINTERFACE;
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_nRefs); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG n = --m_nRefs;
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

private:
    LONG m_nRefs = 1;
};

// 16 MiB, that is 16,777,216 bytes; ReadLocalFile refuses larger files.
const size_t kMaxPageBytes = 16u << 20;

std::wstring Escape(const std::wstring& text)
{
    std::wstring out;
    // Each character is replaced on its own, so an & already in the text becomes &amp; and no
    // output is escaped twice in one call.
    for (wchar_t c : text) {
        if (c == L'&')
            out += L"&amp;";
        else if (c == L'<')
            out += L"&lt;";
        else if (c == L'>')
            out += L"&gt;";
        else if (c == L'"')
            out += L"&quot;";
        else
            out += c;
    }
    return out;
}

std::wstring Decode(const std::vector<BYTE>& bytes, UINT codePage)
{
    if (bytes.empty())
        return std::wstring();
    // The first call, with no buffer, gets the wide length; bytes that do not convert give length
    // 0 and so an empty result.
    int n = ::MultiByteToWideChar(codePage, 0, reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(std::max(0, n)), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(codePage, 0, reinterpret_cast<const char*>(bytes.data()),
                              static_cast<int>(bytes.size()), &out[0], n);
    return out;
}

// A local file's text: UTF-16 or UTF-8 by their marks or a UTF-8 declaration,
// else the ANSI code page.
std::wstring DecodeFile(std::vector<BYTE> bytes)
{
    // UTF-16 little-endian with its mark: the bytes after the mark are copied as they are, and an
    // odd last byte is dropped.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        std::wstring out((bytes.size() - 2) / 2, L'\0');
        if (!out.empty())
            memcpy(&out[0], bytes.data() + 2, out.size() * 2);
        return out;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return Decode(std::vector<BYTE>(bytes.begin() + 3, bytes.end()), CP_UTF8);
    // Only the first 1024 bytes are searched, lower-cased, for a UTF-8 charset declaration.
    std::string head(bytes.begin(),
                     bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size(), 1024)));
    std::transform(head.begin(), head.end(), head.begin(),
                   [](char c) { return static_cast<char>(tolower(c)); });
    return Decode(bytes, head.find("charset=utf-8") != std::string::npos ? CP_UTF8 : CP_ACP);
}

bool ReadLocalFile(const std::string& path, std::vector<BYTE>& bytes)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    // A file over kMaxPageBytes, or one whose size cannot be read, is refused before anything is
    // allocated; an empty file succeeds with no read.
    bool ok = ::GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
              static_cast<unsigned long long>(size.QuadPart) <= kMaxPageBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        // A short read counts as failure, so part of a file is never shown.
        ok = bytes.empty() ||
             (::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
              read == bytes.size());
    }
    ::CloseHandle(file);
    return ok;
}

// The path of a local address ("file:///C:/a%20b.htm" or "C:\a b.htm"); empty when it is none.
std::string LocalPath(const std::string& url)
{
    std::string s = url;
    std::string lower = s;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(tolower(c)); });
    if (lower.compare(0, 8, "file:///") == 0)
        s = s.substr(8);
    else if (lower.compare(0, 7, "file://") == 0)
        s = "\\\\" + s.substr(7);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // %xx is decoded only when two hex digits follow, and a lone % stays. Forward slashes
        // become backslashes.
        if (s[i] == '%' && i + 2 < s.size() && isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i] == '/' ? '\\' : s[i];
        }
    }
    bool drive =
        out.size() >= 3 && isalpha(static_cast<unsigned char>(out[0])) && out[1] == ':' && out[2] == '\\';
    bool share = out.compare(0, 2, "\\\\") == 0;
    return drive || share ? out : std::string();
}

std::wstring FixedPage(const CString& url, const wchar_t* reason)
{
    // The reason goes in as markup, and the address is escaped.
    return L"<HTML><HEAD><TITLE>无法显示该网页</TITLE></HEAD><BODY><H3>无法显示该网页</H3><DIV>" +
           std::wstring(reason) + L"</DIV><DIV>地址：" + Escape(AnsiToWide(url.GetString())) +
           L"</DIV></BODY></HTML>";
}

VARIANT StringVariant(const CString& text)
{
    // The caller owns the BSTR and must VariantClear the result.
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(AnsiToWide(text.GetString()).c_str());
    return v;
}

CString BstrText(BSTR text)
{
    return text != nullptr ? WideToAnsi(std::wstring(text, ::SysStringLen(text))) : CString();
}

CString VariantString(const VARIANT* v)
{
    // A null variant or one that is not a BSTR gives an empty string.
    return v != nullptr && v->vt == VT_BSTR ? BstrText(v->bstrVal) : CString();
}

} // namespace

CBrowserWnd::CBrowserWnd() = default;

CBrowserWnd::~CBrowserWnd()
{
    // The view goes first, then the window. The dispatch object is released here only if
    // PostNcDestroy has not already done so.
    m_view.Destroy();
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
    if (m_pDispatch != nullptr)
        m_pDispatch->Release();
    m_pDispatch = nullptr;
}

BOOL CBrowserWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    m_bDocumentComplete = false;
    LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
    if (!CreateEx(0, cls, "", style, rect, parent, id))
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, ::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & ~WS_BORDER);
    // The view fills the client area, and WindowProc keeps it so on WM_SIZE.
    RECT client = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    if (!m_view.Create(m_hWnd, client, IDC_BROWSER, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL)) {
        DestroyWindow();
        return FALSE;
    }
    m_view.SetReadOnly(true);
    m_view.SetLinkHandler([this](const std::wstring& href) {
        CString target = WideToAnsi(href);
        std::string base = LocalPath(m_strUrl.GetString());
        // For example, "b.htm" linked from C:\notes\a.htm becomes C:\notes\b.htm; a relative link
        // from a page that is not local is used as it stands.
        if (href.find(L':') == std::wstring::npos && !base.empty()) {
            // a relative address: beside the page that links to it
            base = base.substr(0, base.find_last_of('\\') + 1);
            target = CString(base.c_str()) + target;
        }
        // A page's link to another machine ("file://host/share", "\\host")
        // is not followed there: opening a share hands the user's logon to
        // whoever serves it. The page that says why is shown instead.
        NavigateTo(target, CNoteParser::IsRemoteAddress(href) ||
                               CNoteParser::IsRemoteAddress(AnsiToWide(target.GetString())));
    });
    m_pDispatch = new CBrowserControl;
    // Navigate posts WM_LOAD_PAGE, and the loop below dispatches it. LoadPage then runs, and
    // DocumentComplete sets m_bDocumentComplete. If the parent cancels, nothing is posted.
    Navigate("about:blank");
    // Wait for the first document, with a bound, handling messages meanwhile.
    DWORD start = ::GetTickCount();
    while (m_bNavigating && !m_bDocumentComplete) {
        // Unsigned subtraction keeps the elapsed time right across a tick-count wraparound, and
        // each wait is at most what remains of m_dwReadyTimeout.
        DWORD spent = ::GetTickCount() - start;
        if (spent >= m_dwReadyTimeout)
            break;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, m_dwReadyTimeout - spent, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    // Without the first document the window is taken down and Create fails.
    if (!m_bDocumentComplete) {
        m_view.Destroy();
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void CBrowserWnd::PostNcDestroy()
{
    // With m_pDispatch cleared, later Navigate, Refresh and LoadHtmlResource calls return at once,
    // and the dispatchers ignore events from the old control.
    if (m_pDispatch != nullptr)
        m_pDispatch->Release();
    m_pDispatch = nullptr;
    m_bNavigating = false;
}

LRESULT CBrowserWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LOAD_PAGE) {
        // Only the newest request loads. Each Navigate, Refresh, Stop and resource load raises
        // m_nNavigation, so an older posted message carries a smaller number and is ignored.
        if (wParam == m_nNavigation && m_bNavigating)
            LoadPage(m_strPending);
        return 0;
    }
    LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    // The view is resized after the default handling, to the new client size in lParam.
    if (message == WM_SIZE && m_view.GetSafeHwnd() != nullptr) {
        ::MoveWindow(m_view.GetSafeHwnd(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    }
    return result;
}

void CBrowserWnd::Navigate(LPCSTR url)
{
    NavigateTo(url, false);
}

void CBrowserWnd::NavigateTo(LPCSTR url, bool bRemote)
{
    if (m_pDispatch == nullptr || url == nullptr)
        return;
    VARIANT vUrl = StringVariant(url), flags, frame, post, headers;
    VariantInit(&flags);
    VariantInit(&frame);
    VariantInit(&post);
    VariantInit(&headers);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // The parent sees the request first and may cancel it through its WM_NOTIFY reply, and then
    // nothing changes.
    BeforeNavigate2(m_pDispatch, &vUrl, &flags, &frame, &post, &headers, &cancel);
    VariantClear(&vUrl);
    if (cancel != VARIANT_FALSE || m_hWnd == nullptr)
        return;
    m_strPending = url;
    m_bPendingRemote = bRemote;
    m_bNavigating = true;
    // Loading is left to the message loop, and the counter in wParam identifies this request.
    PostMessage(WM_LOAD_PAGE, ++m_nNavigation);
}

void CBrowserWnd::Refresh()
{
    if (m_pDispatch == nullptr || m_strUrl.IsEmpty())
        return;
    // Reloads the current address with its remote flag, without asking the parent again.
    m_strPending = m_strUrl;
    m_bPendingRemote = m_bRemote;
    m_bNavigating = true;
    PostMessage(WM_LOAD_PAGE, ++m_nNavigation);
}

void CBrowserWnd::Stop()
{
    ++m_nNavigation; // a load still waiting is dropped
    m_bNavigating = false;
}

void CBrowserWnd::Show(const std::wstring& html, const std::string& path)
{
    auto doc = std::make_shared<CNoteDocument>();
    doc->Load(html);
    if (doc->GetBody() == nullptr) // an empty page still has a body
        doc->GetHtmlElement()->AppendChild(CNoteNode::CreateElement(L"BODY").get());
    doc->ClearSelection();
    // A page's pictures with relative addresses lie beside it.
    const size_t slash = path.find_last_of('\\');
    // A path with no backslash gives an empty base folder.
    m_view.SetDocument(doc, slash == std::string::npos ? std::wstring()
                                                       : AnsiToWide(path.substr(0, slash).c_str()));
}

void CBrowserWnd::LoadPage(const CString& url)
{
    DownloadBegin();
    ProgressChange(0, 100);
    std::wstring html;
    // A link judged remote gets no local path, so it shows the blank page or a fixed page and is
    // never read as a file.
    std::string path = m_bPendingRemote ? std::string() : LocalPath(url.GetString());
    std::string lowerUrl = url.GetString();
    std::transform(lowerUrl.begin(), lowerUrl.end(), lowerUrl.begin(),
                   [](char c) { return static_cast<char>(tolower(c)); });
    if (lowerUrl == "about:blank") {
        html = L"<HTML><BODY></BODY></HTML>";
    } else if (!path.empty()) {
        std::vector<BYTE> bytes;
        // The extension starts at the last dot anywhere in the path. "C:\notes\a.HTM" gives
        // ".htm", while "C:\v1.0\readme" gives ".0\readme", which matches nothing.
        std::string ext =
            path.substr(path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.'));
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](char c) { return static_cast<char>(tolower(c)); });
        // Only .htm, .html and .txt are shown. Text is escaped inside PRE so that its markup shows
        // as text.
        if (!ReadLocalFile(path, bytes))
            html = FixedPage(url, L"找不到这个文件，或者它无法读取。");
        else if (ext == ".htm" || ext == ".html")
            html = DecodeFile(std::move(bytes));
        else if (ext == ".txt")
            html = L"<HTML><BODY><PRE>" + Escape(DecodeFile(std::move(bytes))) + L"</PRE></BODY></HTML>";
        else
            html = FixedPage(url, L"这种文件不能在这里显示。");
    } else {
        html = FixedPage(url, L"本程序不连接网络，只能显示本机上的网页和文本文件。");
    }
    // The events follow in a fixed order: download begin, progress 0, progress 100, download
    // complete, navigate complete, status, title, document complete.
    Show(html, path);
    m_strUrl = url;
    m_bRemote = m_bPendingRemote;
    ProgressChange(100, 100);
    DownloadComplete();
    VARIANT vUrl = StringVariant(url);
    NavigateComplete2(m_pDispatch, &vUrl);
    BSTR status = ::SysAllocString(L"完成");
    StatusTextChange(status);
    ::SysFreeString(status);
    // The title is the first TITLE element's text, or the address when there is none or it is
    // empty.
    std::wstring title = AnsiToWide(url.GetString());
    std::vector<CNoteNodePtr> titles = m_view.GetDocument()->GetElementsByTagName(L"TITLE");
    if (!titles.empty() && !titles[0]->GetTextContent().empty())
        title = titles[0]->GetTextContent();
    BSTR bTitle = ::SysAllocString(title.c_str());
    TitleChange(bTitle);
    ::SysFreeString(bTitle);
    // The flag is cleared before DocumentComplete, so a handler that starts a new navigation there
    // keeps its own m_bNavigating set.
    m_bNavigating = false;
    DocumentComplete(m_pDispatch, &vUrl);
    VariantClear(&vUrl);
}

std::wstring CBrowserWnd::DecodeHtmlResource(const BYTE* data, size_t size)
{
    if (data == nullptr || size == 0)
        return std::wstring();
    // Bytes are read as little-endian 16-bit units, and an odd last byte is never part of one.
    auto wideAt = [data](size_t i) { return static_cast<wchar_t>(data[2 * i] | (data[2 * i + 1] << 8)); };
    size_t wide = size / 2;
    // A leading FEFF unit is a byte-order mark and is skipped.
    if (size >= 2 && wideAt(0) == 0xFEFF) {
        std::wstring out;
        for (size_t i = 1; i < wide; ++i)
            out += wideAt(i);
        return out;
    }
    // With no mark, text whose first five units read <HTML in any case is taken as UTF-16;
    // anything else is decoded with the ANSI code page.
    if (wide >= 5) {
        static const wchar_t kTag[] = L"<HTML";
        bool isWide = true;
        for (size_t i = 0; i < 5 && isWide; ++i)
            isWide = static_cast<wchar_t>(std::towupper(wideAt(i))) == kTag[i];
        if (isWide) {
            std::wstring out;
            for (size_t i = 0; i < wide; ++i)
                out += wideAt(i);
            return out;
        }
    }
    return Decode(std::vector<BYTE>(data, data + size), CP_ACP);
}

void CBrowserWnd::LoadHtmlResource(UINT id)
{
    if (m_pDispatch == nullptr)
        return;
    std::wstring text;
    HMODULE module = ::GetModuleHandleA(nullptr);
    // A missing or unloadable resource leaves the text empty, so an empty page is shown.
    if (HRSRC res = ::FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(23))) {
        HGLOBAL mem = ::LoadResource(module, res);
        const BYTE* data = mem ? static_cast<const BYTE*>(::LockResource(mem)) : nullptr;
        text = DecodeHtmlResource(data, data ? ::SizeofResource(module, res) : 0);
    }
    ++m_nNavigation; // what was loading gives way
    m_bNavigating = false;
    Show(text);
}

// ---- dispatchers

void CBrowserWnd::BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT*, VARIANT* frame, VARIANT* postData,
                                  VARIANT*, VARIANT_BOOL* cancel)
{
    if (pDisp != m_pDispatch || pDisp == nullptr)
        return;
    std::vector<BYTE> post;
    // Post data arrives as a reference to a variant holding a one-dimensional byte array, and any
    // other shape means no post data.
    if (postData != nullptr && postData->vt == (VT_BYREF | VT_VARIANT) && postData->pvarVal != nullptr) {
        VARIANT* inner = postData->pvarVal;
        if ((inner->vt & VT_ARRAY) && (inner->vt & VT_TYPEMASK) == VT_UI1 && inner->parray != nullptr &&
            ::SafeArrayGetDim(inner->parray) == 1) {
            // hi starts below lo, so if the bounds cannot be read the loop copies nothing.
            LONG lo = 0, hi = -1;
            ::SafeArrayGetLBound(inner->parray, 1, &lo);
            ::SafeArrayGetUBound(inner->parray, 1, &hi);
            for (LONG i = lo; i <= hi; ++i) {
                BYTE b = 0;
                ::SafeArrayGetElement(inner->parray, &i, &b);
                post.push_back(b);
            }
        }
    }
    // The parent's nonzero answer becomes the cancel flag.
    BOOL result =
        OnBeforeNavigate2(VariantString(url), VariantString(frame), post.empty() ? nullptr : post.data(),
                          static_cast<DWORD>(post.size()), "");
    if (cancel != nullptr)
        *cancel = result ? VARIANT_TRUE : VARIANT_FALSE;
}

void CBrowserWnd::DocumentComplete(IDispatch* pDisp, VARIANT* url)
{
    if (pDisp != m_pDispatch || pDisp == nullptr)
        return;
    // Create waits for this flag.
    m_bDocumentComplete = true;
    OnDocumentComplete(VariantString(url));
}

void CBrowserWnd::NavigateComplete2(IDispatch* pDisp, VARIANT* url)
{
    if (pDisp != m_pDispatch || pDisp == nullptr)
        return;
    OnNavigateComplete2(VariantString(url));
}

void CBrowserWnd::DownloadBegin()
{
    OnDownloadBegin();
}

void CBrowserWnd::DownloadComplete()
{
    OnDownloadComplete();
}

void CBrowserWnd::ProgressChange(long progress, long progressMax)
{
    OnProgressChange(progress, progressMax);
}

void CBrowserWnd::StatusTextChange(BSTR text)
{
    OnStatusTextChange(BstrText(text));
}

void CBrowserWnd::TitleChange(BSTR text)
{
    OnTitleChange(BstrText(text));
}

// ---- handlers

LRESULT CBrowserWnd::SendNotify(CBrowserNotify& notify, UINT code)
{
    // With no window or no parent nothing is sent and 0 is returned, which OnBeforeNavigate2 reads
    // as "do not cancel".
    HWND parent = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
    if (parent == nullptr)
        return 0;
    UINT id = static_cast<UINT>(::GetDlgCtrlID(m_hWnd));
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = id;
    notify.hdr.code = code;
    // This window's control id goes in both wParam and idFrom, and the parent's reply is returned.
    return ::SendMessageA(parent, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&notify));
}

BOOL CBrowserWnd::OnBeforeNavigate2(LPCSTR url, LPCSTR frame, const BYTE* postData, DWORD postDataSize,
                                    LPCSTR headers)
{
    CBrowserNotify n;
    n.url = url;
    n.frame = frame;
    n.postData = postData;
    n.postDataSize = postDataSize;
    n.headers = headers;
    // A nonzero reply from the parent cancels the navigation.
    return SendNotify(n, NOTIFY_BEFORE_NAVIGATE) != 0;
}

void CBrowserWnd::OnDocumentComplete(LPCSTR url)
{
    CBrowserNotify n;
    n.url = url;
    SendNotify(n, NOTIFY_DOCUMENT_COMPLETE);
}

void CBrowserWnd::OnDownloadBegin()
{
    CBrowserNotify n;
    SendNotify(n, NOTIFY_DOWNLOAD_BEGIN);
}

void CBrowserWnd::OnProgressChange(long progress, long progressMax)
{
    CBrowserNotify n;
    n.progress = progress;
    n.progressMax = progressMax;
    SendNotify(n, NOTIFY_PROGRESS_CHANGE);
}

void CBrowserWnd::OnDownloadComplete()
{
    CBrowserNotify n;
    SendNotify(n, NOTIFY_DOWNLOAD_COMPLETE);
}

void CBrowserWnd::OnNavigateComplete2(LPCSTR url)
{
    CBrowserNotify n;
    n.url = url;
    SendNotify(n, NOTIFY_NAVIGATE_COMPLETE);
}

void CBrowserWnd::OnStatusTextChange(LPCSTR text)
{
    CBrowserNotify n;
    n.text = text;
    SendNotify(n, NOTIFY_STATUS_TEXT);
}

void CBrowserWnd::OnTitleChange(LPCSTR text)
{
    CBrowserNotify n;
    n.text = text;
    SendNotify(n, NOTIFY_TITLE_CHANGE);
}
