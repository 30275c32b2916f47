// CGlassDialog: a top-most dialog that can fade in, as a layered window, from
// fully transparent to 70 % opacity and then stays translucent. The owner
// turns the fade on (EnableFade) before the dialog runs; each tick of timer 5
// is one fade step of one per cent, so the window settles at alpha 178 after
// 71 steps. Where the system has no SetLayeredWindowAttributes the dialog
// does not fade and stays opaque.
#pragma once

#include "framework/CDialog.h"

class CGlassDialog : public CDialog {
    DECLARE_DYNAMIC(CGlassDialog)
public:
    enum { FADE_TIMER = 5, FADE_LIMIT = 70 };
    using PFN_SetLayeredWindowAttributes = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

    CGlassDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    void EnableFade(BOOL bFade) { m_bFade = bFade; }
    BOOL IsFadeEnabled() const { return m_bFade; }
    int GetOpacityPercent() const { return m_nOpacity; }

    // Applies the current opacity and moves on by one step; the fade stops at 70 %.
    void FadeStep();
    void StopFade();

    // SetLayeredWindowAttributes of user32, looked up once per process (null when missing).
    static PFN_SetLayeredWindowAttributes LayeredAttributesFunction();

protected:
    virtual void DoDataExchange(void*) {}
    // Fades with this function instead (null: as on a system without it).
    void SetLayeredFunction(PFN_SetLayeredWindowAttributes pfn) { m_pfnSetLayered = pfn; }

    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bFade = FALSE;
    int m_nOpacity = 0;
    int m_nInterval = 10;
    int m_nStep = 1;
    PFN_SetLayeredWindowAttributes m_pfnSetLayered = nullptr;
};
