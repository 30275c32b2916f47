#include "controls/CCommandBar.h"

#include "framework/AfxMsgMap.h"
#include "framework/CWindowDC.h"

namespace {

const char* const kPageNames[CCommandBar::PAGES] = {"文件", "编辑", "插入", "格式", "标记", "视图", "帮助"};

} // namespace

BEGIN_MESSAGE_MAP(CCommandBar, CToolBar)
ON_WM_NCPAINT()
END_MESSAGE_MAP()

void CCommandBar::SetPage(int nPage)
{
    if (nPage < 0 || nPage >= PAGES)
        return;
    m_nPage = nPage;
    InvalidateBarRect(this);
}

void CCommandBar::SetBarRect(int left, int top, int right, int bottom)
{
    m_rcBar.SetRect(left, top, right, bottom);
    m_nBarHeight = bottom - top;
    InvalidateBarRect(this);
}

void CCommandBar::InvalidateBarRect(CWnd* pBar)
{
    if (pBar != nullptr && pBar->m_hWnd != nullptr)
        pBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void CCommandBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rc;
    GetWindowRect(&rc);
    rc.OffsetRect(-rc.left, -rc.top);
    dc.FillSolidRect(&rc, RGB(232, 238, 248));
    dc.FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, RGB(160, 170, 190));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(40, 64, 110));
    HGDIOBJ hOldFont = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    CRect rcText(12, 0, rc.right, rc.bottom);
    ::DrawTextA(dc.GetSafeHdc(), kPageNames[m_nPage], -1, &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    ::SelectObject(dc.GetSafeHdc(), hOldFont);
}
