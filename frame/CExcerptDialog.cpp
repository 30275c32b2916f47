#include "frame/CExcerptDialog.h"

#include "frame/CNotebookPanel.h"
#include "framework/AfxInstance.h"
#include "framework/AfxMsgMap.h"

#include <SciLexer.h>

#include <algorithm>

BEGIN_MESSAGE_MAP(CExcerptDialog, CGlassDialog)
ON_WM_CLOSE()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

const char kTitle[] = "Quillmere进入摘录模式";
const char kDescription[] = "摘录模式是一个顶层窗口，可以让您方便地从其他界面摘录所需的思考信息。关闭窗口，"
                            "Quillmere会回到思考模式，您摘录的信息会出现在“查看->工具->笔记本”中。";

} // namespace

CExcerptDialog::CExcerptDialog(CWnd* pParentWnd)
    : CGlassDialog(IDD, pParentWnd),
      m_hIcon(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME)))
{
}

BOOL CExcerptDialog::OnInitDialog()
{
    CGlassDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    CRect rc;
    GetClientRect(&rc);
    if (CNotebookPanel::SetUpEditor(m_editor, this, rc, CNotebookPanel::IDC_NOTEBOOK_EDITOR)) {
        m_editor.MarkerDefine(CExcerptEditCtrl::LINE_MARKER, SC_MARK_CIRCLE);
        m_editor.SetText(m_strText);
    }
    m_header.SetIcon(m_hIcon);
    m_header.SetTitle(kTitle);
    m_header.SetDescription(kDescription);
    m_header.AttachToDialog(this);
    GetClientRect(&rc);
    LayoutChildren(rc.Width(), rc.Height());
    CenterWindow();
    if (m_editor.m_hWnd != nullptr)
        m_editor.SetFocus();
    return FALSE; // the focus is set
}

void CExcerptDialog::OnSize(UINT nType, int cx, int cy)
{
    CGlassDialog::OnSize(nType, cx, cy);
    LayoutChildren(cx, cy);
}

// The banner across the top, the editor in the rest.
void CExcerptDialog::LayoutChildren(int cx, int cy)
{
    if (m_editor.m_hWnd == nullptr)
        return;
    // A narrower window wraps the banner's description to more lines.
    const int nHeader =
        m_header.m_hWnd != nullptr ? std::max(m_header.GetHeaderHeight(), m_header.GetHeightForWidth(cx)) : 0;
    if (m_header.m_hWnd != nullptr)
        m_header.MoveWindow(0, 0, cx, nHeader);
    m_editor.MoveWindow(0, nHeader, cx, std::max(0, cy - nHeader));
}

// The edited text is handed back whether the window is closed or ended
// with Esc or Enter, so no way out loses the user's work.
void CExcerptDialog::TakeEditorText()
{
    if (m_editor.m_hWnd != nullptr)
        m_strText = m_editor.GetText();
}

void CExcerptDialog::OnClose()
{
    TakeEditorText();
    Default();
}

void CExcerptDialog::OnOK()
{
    TakeEditorText();
    CGlassDialog::OnOK();
}

void CExcerptDialog::OnCancel()
{
    TakeEditorText();
    CGlassDialog::OnCancel();
}
