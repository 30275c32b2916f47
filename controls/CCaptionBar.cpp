#include "controls/CCaptionBar.h"

#include "framework/AfxMsgMap.h"
#include "framework/CWindowDC.h"

namespace {

const char* const kMenuWords[CCaptionBar::MENU_WORDS] = {"文件", "编辑", "插入", "格式",
                                                         "标记", "视图", "帮助"};
const char kTitle[] = "Quillmere，让思想自由奔跑";
const COLORREF kBackground = RGB(40, 64, 110);
const int kWordWidth = 56;

} // namespace

BEGIN_MESSAGE_MAP(CCaptionBar, CToolBar)
ON_WM_NCPAINT()
ON_WM_NCHITTEST()
ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

CCaptionBar::CCaptionBar()
    : m_nCaptionHeight(::GetSystemMetrics(SM_CYCAPTION)), m_nMenuHeight(::GetSystemMetrics(SM_CYMENU))
{
}

void CCaptionBar::SetBarRect(int left, int top, int right, int bottom)
{
    m_rcBar.SetRect(left, top, right, bottom);
    m_nBarHeight = bottom - top;
    if (m_hWnd != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

CRect CCaptionBar::MenuWordRect(int nWord) const
{
    const int x = 8 + nWord * kWordWidth;
    return CRect(x, m_nCaptionHeight, x + kWordWidth, m_nCaptionHeight + m_nMenuHeight);
}

int CCaptionBar::HitTestMenuWord(CPoint point) const
{
    for (int i = 0; i < MENU_WORDS; ++i)
        if (MenuWordRect(i).PtInRect(point))
            return i;
    return -1;
}

void CCaptionBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rc;
    GetWindowRect(&rc);
    rc.OffsetRect(-rc.left, -rc.top);
    dc.FillSolidRect(&rc, kBackground);
    if (m_hIcon != nullptr)
        ::DrawIconEx(dc.GetSafeHdc(), 6, (m_nCaptionHeight - 16) / 2, m_hIcon, 16, 16, 0, nullptr, DI_NORMAL);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    HGDIOBJ hOldFont = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    CRect rcTitle(28, 0, rc.right, m_nCaptionHeight);
    ::DrawTextA(dc.GetSafeHdc(), kTitle, -1, &rcTitle, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    for (int i = 0; i < MENU_WORDS; ++i) {
        CRect rcWord = MenuWordRect(i);
        if (i == m_nShownPage)
            dc.FillSolidRect(&rcWord, RGB(70, 100, 160));
        ::DrawTextA(dc.GetSafeHdc(), kMenuWords[i], -1, &rcWord, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    ::SelectObject(dc.GetSafeHdc(), hOldFont);
}

LRESULT CCaptionBar::OnNcHitTest(CPoint)
{
    return HTBORDER; // the whole bar is non-client: its clicks arrive as WM_NCLBUTTONDOWN
}

void CCaptionBar::OnNcLButtonDown(UINT, CPoint point)
{
    CRect rc;
    GetWindowRect(&rc);
    const int nWord = HitTestMenuWord(CPoint(point.x - rc.left, point.y - rc.top));
    if (nWord < 0)
        return;
    const int nShown = m_nShownPage;
    m_nShownPage = nWord == nShown ? -1 : nWord;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    CWnd* pParent = GetParent();
    if (pParent != nullptr)
        pParent->SendMessage(WM_SELECT_BAR_PAGE, static_cast<WPARAM>(nWord), static_cast<LPARAM>(nShown));
}
