/*
 * Lays out an address box and a Go button in a strip ADDRESS_HEIGHT pixels high above a browser
 * window. OnCreate makes the three children, OnSize places them and OnPaint draws the strip. Enter
 * in the box and a click on Go both go through GoToTypedAddress, which passes the box's text
 * straight to the browser. Navigate, called from outside, shows an address and loads it only when
 * IsValidUrl accepts it.
 */
#include "frame/CWebPanel.h"

#include "controls/ControlMessages.h"
#include "framework/AfxInstance.h"
#include "framework/CPaintDC.h"
#include "resources/resource.h"

#include <string>

BEGIN_MESSAGE_MAP(CWebPanel, CStatic)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_PROMPTEDIT_ENTER, OnAddressEnter)
ON_BN_CLICKED(CWebPanel::IDC_WEB_GO, OnGo)
END_MESSAGE_MAP()

int CWebPanel::OnCreate(LPCREATESTRUCTA)
{
    if (Default() == -1)
        return -1;
    CRect rc;
    GetClientRect(&rc);
    // The browser starts over the whole client area; the box and the button start empty and get
    // their places in the first OnSize.
    m_wndBrowser.Create(WS_CHILD | WS_VISIBLE, rc, this, IDC_WEB_BROWSER);
    if (m_wndAddress.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this,
                            IDC_WEB_ADDRESS)) {
        if (m_fontAddress.CreatePointFont(110, "宋体"))
            m_wndAddress.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontAddress.GetSafeHandle()),
                                     TRUE);
        m_wndAddress.SetPrompt("http://...");
    }
    if (m_wndGo.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_WEB_GO)) {
        for (int nSlot = CImageButton::COLOR_BK_OUT; nSlot <= CImageButton::COLOR_FG_FOCUS; ++nSlot)
            m_wndGo.SetColor(nSlot, RGB(255, 255, 255), TRUE);
        HICON hIcon = static_cast<HICON>(
            ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_GO), IMAGE_ICON, 16, 16, 0));
        m_wndGo.SetIcon(hIcon, nullptr);
    }
    return 0;
}

void CWebPanel::OnSize(UINT, int cx, int cy)
{
    Default();
    if (m_wndBrowser.m_hWnd == nullptr)
        return;
    if (m_wndGo.m_hWnd != nullptr)
        m_wndGo.MoveWindow(cx - 18, 2, 16, 16);
    if (m_wndAddress.m_hWnd != nullptr)
        m_wndAddress.MoveWindow(3, 3, cx - 20, 17);
    m_wndBrowser.MoveWindow(0, ADDRESS_HEIGHT, cx, cy - ADDRESS_HEIGHT);
}

// White under the address box, a grey rule below it.
void CWebPanel::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    // With ADDRESS_HEIGHT 22 the rule is the single row y = 21, just above the browser.
    // OnEraseBkgnd skips erasing, so the white fill has to cover the whole client area.
    dc.FillSolidRect(CRect(rc.left, ADDRESS_HEIGHT - 1, rc.right, ADDRESS_HEIGHT), RGB(0xC0, 0xC0, 0xC0));
}

void CWebPanel::GoToTypedAddress()
{
    CString strUrl;
    m_wndAddress.GetText(strUrl);
    m_wndBrowser.Navigate(strUrl);
}

LRESULT CWebPanel::OnAddressEnter(WPARAM, LPARAM)
{
    GoToTypedAddress();
    return 0;
}

void CWebPanel::OnGo()
{
    GoToTypedAddress();
}

bool CWebPanel::IsValidUrl(LPCSTR lpszUrl)
{
    typedef HRESULT(WINAPI * IsValidUrlFn)(LPBC, LPCWSTR, DWORD);
    // The function is looked up once, on the first call. When urlmon or its export is missing,
    // every address counts as invalid.
    static IsValidUrlFn pfnIsValidUrl = reinterpret_cast<IsValidUrlFn>(
        reinterpret_cast<void*>(::GetProcAddress(::LoadLibraryA("urlmon.dll"), "IsValidURL")));
    if (pfnIsValidUrl == nullptr || lpszUrl == nullptr)
        return false;
    const int nLength = ::MultiByteToWideChar(CP_ACP, 0, lpszUrl, -1, nullptr, 0);
    if (nLength <= 0)
        return false;
    std::wstring url(static_cast<size_t>(nLength), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, lpszUrl, -1, &url[0], nLength);
    return pfnIsValidUrl(nullptr, url.c_str(), 0) == S_OK;
}

// The page already shown stays shown while the new one loads.
void CWebPanel::Navigate(LPCSTR lpszUrl)
{
    m_wndAddress.SetText(lpszUrl);
    if (!IsValidUrl(lpszUrl))
        return;
    m_wndBrowser.Stop();
    m_wndBrowser.Navigate(lpszUrl);
}
