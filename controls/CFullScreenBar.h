// CFullScreenBar: the small trapezoid that hangs from the top edge of a
// full-screen map: the title in white on black and four icon buttons (pin,
// to the tray, leave full screen, close). With the pin in (auto-hide on) the
// bar slides up one second after the mouse leaves it, keeping one row of
// pixels on screen, and slides down again when the mouse touches that row.
//
// Sliding moves the window one pixel per 20 ms tick of timer 1; timer 2
// counts the 100 ms ticks that the cursor spends outside the bar. The buttons
// send WM_FULLSCREEN_TO_TRAY, WM_EXIT_FULLSCREEN and WM_CLOSE to the main
// window; so does a double click on the bar (WM_EXIT_FULLSCREEN).
#pragma once

#include "canvas/CMapViewServices.h"
#include "controls/CImageButton.h"
#include "framework/CString.h"
#include "framework/CWnd.h"

class CFullScreenBar : public CWnd, public CMapViewServices::FullScreenBar {
public:
    enum {
        IDC_FSBAR_AUTOHIDE = 2008,
        IDC_FSBAR_TO_TRAY = 2009,
        IDC_FSBAR_RESTORE = 2010,
        IDC_FSBAR_CLOSE = 2011,
    };
    enum { BAR_ID = 9999, BAR_WIDTH = 500, BAR_HEIGHT = 20, HIDDEN_TOP = -19 };
    enum { TIMER_SLIDE = 1, TIMER_AUTOHIDE = 2, SLIDE_MS = 20, AUTOHIDE_MS = 100, HIDE_AFTER_TICKS = 10 };
    enum { ICON_CLOSE = 408, ICON_RESTORE = 409, ICON_TO_TRAY = 410, ICON_PIN_OUT = 411, ICON_PIN_IN = 412 };

    CFullScreenBar();
    ~CFullScreenBar() override;

    using CWnd::Create;
    // Makes the bar a visible child of the parent, hidden above its top edge
    // but for one row, centred on the parent's width.
    BOOL Create(LPCSTR pszTitle, CWnd* pParent) override;
    // Show 1 puts the bar at the top position (and, with slide, starts it
    // sliding down); show 0 with slide slides it up and hides the window at
    // the end. Either way the slide timer starts and the auto-hide timer runs
    // while auto-hide is on.
    void ShowBar(BOOL bShow, BOOL bSlide) override;
    void HideBar() override;

    const CString& GetTitle() const { return m_strTitle; }
    BOOL IsAutoHide() const { return m_bAutoHide; }
    BOOL IsSlidingDown() const { return m_nSlideDirection == 1; }
    BOOL IsHideAtEnd() const { return m_bHideAtEnd; }
    int GetOutsideTicks() const { return m_nOutsideTicks; }
    int GetPinIcon() const { return m_nPinIcon; }
    const RECT& GetBarRect() const { return m_rcBar; }
    CImageButton& GetButton(UINT nId);

    // Paints the bar (black trapezoid on white, the title) into a device
    // context of the bar's size.
    void PaintTo(HDC hdc, int cx, int cy);

protected:
    // Where the cursor is, in the parent's client coordinates (tests place
    // it themselves).
    virtual CPoint GetCursorInParent();
    void InitState();
    void SendToMain(UINT message);
    void SetPinIcon(int nIcon);
    void GiveKeysBack();

    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnAutoHide();
    afx_msg void OnToTray();
    afx_msg void OnRestore();
    afx_msg void OnCloseProgram();
    DECLARE_MESSAGE_MAP()

private:
    CImageButton m_btnClose, m_btnRestore, m_btnTray, m_btnPin;
    CString m_strTitle;
    HFONT m_hFont = nullptr;
    BOOL m_bAutoHide = TRUE;
    int m_nSlideDirection = 1; // 1 down (showing), 0 up (hiding)
    BOOL m_bHideAtEnd = FALSE;
    int m_nOutsideTicks = 0;
    int m_nPinIcon = ICON_PIN_IN;
    RECT m_rcBar = {};
};
