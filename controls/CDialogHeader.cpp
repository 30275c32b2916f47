/*
 * Implements the dialog banner. The setters store text or the icon and repaint only once the
 * window exists. GetTextRects is the single layout that both measuring and painting go through, so
 * the height GetHeightForWidth computes matches what OnPaint draws. AttachToDialog uses that
 * height to grow the dialog and then creates the banner as its child. The two fonts are made
 * lazily, just once, before either measuring or painting needs them.
 */
#include "controls/CDialogHeader.h"

#include "framework/CPaintDC.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CDialogHeader, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
const UINT kTextFlags = DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS;
const DWORD kBannerStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
} // namespace

// The icon size and the bottom edge come from system metrics, and the background is the system
// window colour.
CDialogHeader::CDialogHeader()
    : m_nIconWidth(::GetSystemMetrics(SM_CXICON)), m_nIconHeight(::GetSystemMetrics(SM_CYICON)),
      m_nBottomEdge(::GetSystemMetrics(SM_CYEDGE)), m_crBackground(::GetSysColor(COLOR_WINDOW))
{
}

CDialogHeader::~CDialogHeader()
{
    m_fontTitle.DeleteObject();
    m_fontDesc.DeleteObject();
}

// Before AttachToDialog creates the window, the setters only store their values.
void CDialogHeader::Repaint()
{
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

void CDialogHeader::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    Repaint();
}

void CDialogHeader::SetDescription(LPCSTR lpszDescription)
{
    m_strDescription = lpszDescription;
    Repaint();
}

void CDialogHeader::SetIcon(HICON hIcon)
{
    m_hIcon = hIcon;
    Repaint();
}

int CDialogHeader::GetMinimumHeight() const
{
    // With a 32-pixel icon the icon needs 32 + 10 + 1 = 43 and the text needs 13 + 10 + 2 + 15 + 1
    // = 41, so the minimum is 43.
    int nForIcon = m_nIconHeight + 2 * m_nIconOffset + m_nRightMargin;
    int nForText = m_nDescFontHeight + 2 * m_nIconOffset + 2 + m_nTitleFontHeight + m_nRightMargin;
    return std::max(nForIcon, nForText);
}

void CDialogHeader::SetHeaderHeight(int nHeight)
{
    m_nHeaderHeight = std::max(nHeight, GetMinimumHeight());
    Repaint();
}

void CDialogHeader::AttachToDialog(CWnd* pDialog)
{
    if (pDialog == nullptr || pDialog->m_hWnd == nullptr)
        return;
    CRect rcDialog;
    pDialog->GetWindowRect(&rcDialog);
    // The banner grows, and never shrinks, to fit the whole wrapped description at the dialog's
    // width; the dialog then grows by that height without moving.
    SetHeaderHeight(std::max(m_nHeaderHeight, GetHeightForWidth(rcDialog.Width())));
    pDialog->SetWindowPos(nullptr, 0, 0, rcDialog.Width(), m_nHeaderHeight + rcDialog.Height(),
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The banner is a bordered child with id 0, placed one pixel up and to the left, spanning the
    // dialog's width.
    CreateEx(0, nullptr, nullptr, kBannerStyle, CRect(-1, -1, rcDialog.Width() - 1, m_nHeaderHeight - 1),
             pDialog, 0);
}

// The description wraps to as many lines as the width leaves it; below its
// last line the banner keeps the margin it has above the title.
int CDialogHeader::GetHeightForWidth(int nWidth)
{
    // The description font must exist before the text can be measured.
    MakeFonts();
    const int nBorder = 2 * ::GetSystemMetrics(SM_CYBORDER);
    // Only widths matter here: the client width is the window width minus the two borders, clamped
    // at zero, and the height is left at 0.
    const CRect rcClient(0, 0, std::max(0, nWidth - nBorder), 0);
    RECT rcTitle, rcDesc;
    GetTextRects(rcClient, rcTitle, rcDesc);
    CRect rcText(rcDesc.left, 0, rcDesc.right, 0);
    // With DT_CALCRECT and word breaks, DrawText keeps the width and moves the bottom to the
    // wrapped height; for an empty description or no room, the height stays 0.
    if (rcText.right > rcText.left && !m_strDescription.IsEmpty()) {
        HDC hdc = ::GetDC(nullptr);
        HGDIOBJ hOld = ::SelectObject(hdc, m_fontDesc.m_hObject);
        ::DrawTextA(hdc, m_strDescription, -1, &rcText,
                    static_cast<UINT>(m_nAlign) | DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
        ::SelectObject(hdc, hOld);
        ::ReleaseDC(nullptr, hdc);
    }
    // For example, the description starts at 5 + 15 = 20; three wrapped lines of 13 add 39, and
    // the offset 5, an edge of 2 and borders of 2 bring the total to 68.
    const int nNeeded = rcDesc.top + rcText.Height() + m_nIconOffset + m_nBottomEdge + nBorder;
    return std::max(nNeeded, GetMinimumHeight());
}

void CDialogHeader::MakeFont(CFont& font, int nHeight, int nWeight)
{
    font.DeleteObject();
    font.CreateFont(nHeight, 0, 0, 0, nWeight, FALSE, FALSE, FALSE, 0, 0, 0, PROOF_QUALITY, 6, "Tahoma");
}

void CDialogHeader::MakeFonts()
{
    // The heights never change after construction, so the fonts are made once.
    if (m_bFontsMade)
        return;
    MakeFont(m_fontDesc, m_nDescFontHeight, FW_NORMAL);
    MakeFont(m_fontTitle, m_nTitleFontHeight, FW_BOLD);
    m_bFontsMade = TRUE;
}

void CDialogHeader::GetTextRects(const RECT& rc, RECT& rcTitle, RECT& rcDescription) const
{
    // When there is an icon, or space is reserved for one, the title starts past it, so the text
    // does not move when an icon is set later.
    rcTitle.left = rc.left + m_nTitleLeftMargin;
    if (m_hIcon != nullptr || m_bReserveIconSpace)
        rcTitle.left += m_nIconOffset + m_nIconWidth;
    rcTitle.top = rc.top + m_nIconOffset;
    rcTitle.right = rc.right - m_nRightMargin - m_nIconOffset;
    rcTitle.bottom = rcTitle.top + m_nTitleFontHeight;
    // Centred text is centred over the whole width.
    if (m_nAlign == ALIGN_CENTER)
        rcTitle.right -= rcTitle.left - rc.left;

    // The description takes the title's horizontal span, indented 10 pixels on the aligned side,
    // and runs from just under the title to the bottom.
    rcDescription = rcTitle;
    if (m_nAlign == ALIGN_LEFT)
        rcDescription.left += m_nDescIndent;
    else if (m_nAlign == ALIGN_RIGHT)
        rcDescription.right -= m_nDescIndent;
    rcDescription.top = rcTitle.bottom;
    rcDescription.bottom = rc.bottom;
}

BOOL CDialogHeader::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole banner, so skipping the erase avoids flicker.
    return TRUE;
}

void CDialogHeader::OnPaint()
{
    CPaintDC dc(this);
    MakeFonts();
    CRect rc;
    GetClientRect(&rc);
    dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    // The fill covers everything but the bottom m_nBottomEdge rows, so only the bottom of the 3-D
    // frame stays visible.
    dc.FillSolidRect(rc.left, rc.top, rc.Width(), rc.Height() - m_nBottomEdge, m_crBackground);
    if (m_hIcon != nullptr)
        ::DrawIcon(dc.m_hDC, m_nIconOffset, m_nIconOffset, m_hIcon);

    RECT rcTitle, rcDesc;
    GetTextRects(rc, rcTitle, rcDesc);
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    CFont* pOld = dc.SelectObject(&m_fontTitle);
    // The alignment values 0, 1 and 2 are exactly DT_LEFT, DT_CENTER and DT_RIGHT, so they pass
    // straight into the DrawText flags.
    UINT nFlags = static_cast<UINT>(m_nAlign) | kTextFlags;
    dc.DrawText(m_strTitle, &rcTitle, nFlags);
    dc.SelectObject(&m_fontDesc);
    dc.DrawText(m_strDescription, &rcDesc, nFlags);
    dc.SelectObject(pOld);
    dc.SetBkMode(nOldMode);
}
