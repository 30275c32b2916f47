// CPromptEdit: an edit box that shows a grey prompt until it is first
// touched (a key or a mouse button), and tells its parent about Enter with
// WM_PROMPTEDIT_ENTER. While the prompt shows, the box's text reads as empty,
// also through WM_GETTEXT from outside.
#pragma once

#include "framework/CBrush.h"
#include "framework/CEdit.h"

class CPromptEdit : public CEdit {
public:
    CPromptEdit() = default;

    void SetPrompt(LPCSTR lpszPrompt);
    const CString& GetPrompt() const { return m_strPrompt; }
    void GetText(CString& rText) const;
    void SetText(LPCSTR lpszText);
    BOOL IsPromptShown() const { return m_bPromptShown; }
    COLORREF GetPromptColor() const { return m_crPrompt; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    // The first key or click: the prompt goes and the box is empty.
    void FirstTouch();

    BOOL m_bPromptShown = TRUE;
    CString m_strPrompt = "<Enter text here>";
    COLORREF m_crPrompt = RGB(0x77, 0x79, 0x76);
    CBrush m_brBackground;
};
