/*
 * Keeps a prompt in an edit box, and the box reads as empty until the user first presses a key or
 * a mouse button in it. While m_bPromptShown is set, WindowProc filters WM_SETTEXT, WM_GETTEXT and
 * WM_GETTEXTLENGTH, so callers see no text and empty text cannot replace the prompt. Any key or
 * click runs FirstTouch, which clears the flag and empties the box. CtlColor draws the prompt in
 * its own colour on the same background brush used for normal text.
 */
#include "controls/CPromptEdit.h"

#include "controls/ControlMessages.h"

BEGIN_MESSAGE_MAP(CPromptEdit, CEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_MBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_SETFOCUS()
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

void CPromptEdit::PreSubclassWindow()
{
    if (m_brBackground.GetSafeHandle() == nullptr)
        m_brBackground.CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    CEdit::PreSubclassWindow();
}

void CPromptEdit::SetPrompt(LPCSTR lpszPrompt)
{
    m_strPrompt = lpszPrompt;
    // An empty prompt also ends prompt mode, so the box behaves as a plain edit.
    if (m_strPrompt.IsEmpty())
        m_bPromptShown = FALSE;
    if (m_bPromptShown)
        SetText(m_strPrompt);
}

void CPromptEdit::GetText(CString& rText) const
{
    if (m_bPromptShown)
        rText.Empty();
    else
        GetWindowText(rText);
}

void CPromptEdit::SetText(LPCSTR lpszText)
{
    CString strText(lpszText);
    // While the prompt shows, setting empty text is ignored so the prompt stays; any text other
    // than the prompt itself ends prompt mode.
    if (m_bPromptShown && strText.IsEmpty())
        return;
    if (strText != m_strPrompt)
        m_bPromptShown = FALSE;
    SetWindowText(strText);
}

LRESULT CPromptEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT) {
        LPCSTR psz = reinterpret_cast<LPCSTR>(lParam);
        // A null text is swallowed and reported as done (TRUE), as is empty text while the prompt
        // shows.
        if (psz == nullptr || (m_bPromptShown && *psz == '\0'))
            return TRUE;
        if (m_strPrompt != psz)
            m_bPromptShown = FALSE;
    } else if (message == WM_GETTEXT && m_bPromptShown) {
        // While the prompt shows, text reads return an empty string and a length of 0, so the
        // prompt never comes back as the box's content.
        LPSTR pszBuffer = reinterpret_cast<LPSTR>(lParam);
        if (pszBuffer != nullptr && wParam != 0)
            *pszBuffer = '\0';
        return 0;
    } else if (message == WM_GETTEXTLENGTH && m_bPromptShown) {
        return 0;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

void CPromptEdit::FirstTouch()
{
    if (!m_bPromptShown)
        return;
    m_bPromptShown = FALSE;
    // Once the flag is cleared, text reads reach the edit again; the empty text is sent straight
    // to the base window procedure.
    CEdit::WindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
}

void CPromptEdit::OnKeyDown(UINT, UINT, UINT)
{
    FirstTouch();
    Default();
}

void CPromptEdit::OnLButtonDown(UINT, CPoint)
{
    FirstTouch();
    Default();
}

void CPromptEdit::OnMButtonDown(UINT, CPoint)
{
    FirstTouch();
    Default();
}

void CPromptEdit::OnRButtonDown(UINT, CPoint)
{
    FirstTouch();
    Default();
}

void CPromptEdit::OnChar(UINT nChar, UINT, UINT)
{
    // Enter is not passed on to the edit; the parent gets WM_PROMPTEDIT_ENTER instead.
    if (nChar == VK_RETURN) {
        CWnd* pParent = GetParent();
        if (pParent != nullptr)
            pParent->SendMessage(WM_PROMPTEDIT_ENTER, 0, 0);
        return;
    }
    Default();
}

void CPromptEdit::OnSetFocus(CWnd*)
{
    Default();
    // When focus arrives with the prompt showing, the caret is placed at the prompt's end (start
    // and end of the selection both equal its length) and scrolled into view.
    if (m_bPromptShown) {
        int nLength = m_strPrompt.GetLength();
        SendMessage(EM_SETSEL, static_cast<WPARAM>(nLength), nLength);
        SendMessage(EM_SCROLLCARET);
    }
}

// Reflected colour message: the prompt colour applies only while the prompt shows, and the brush
// made in PreSubclassWindow paints the background in both states.
HBRUSH CPromptEdit::CtlColor(CDC* pDC, UINT)
{
    if (m_bPromptShown)
        pDC->SetTextColor(m_crPrompt);
    return m_brBackground;
}
