/*
 * Shows a dialog top-most and, when fading is on, raises its opacity on a timer. OnCreate starts
 * the timer, shows the window and takes a first step. Each tick then calls FadeStep, which applies
 * the current opacity and advances it. StopFade ends the timer at the limit or when layering is
 * unavailable. EnableFade must be set before creation for any of this to happen.
 */
#include "controls/CGlassDialog.h"

#include "framework/AfxProc.h"

IMPLEMENT_DYNAMIC(CGlassDialog, CDialog)

BEGIN_MESSAGE_MAP(CGlassDialog, CDialog)
ON_WM_CREATE()
ON_WM_TIMER()
END_MESSAGE_MAP()

CGlassDialog::CGlassDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_pfnSetLayered(LayeredAttributesFunction())
{
}

CGlassDialog::PFN_SetLayeredWindowAttributes CGlassDialog::LayeredAttributesFunction()
{
    // The lookup runs once per process; every dialog copies the cached pointer in its constructor.
    static const PFN_SetLayeredWindowAttributes s_pfn = [] {
        HMODULE hUser = ::GetModuleHandleA("USER32.DLL");
        return AfxGetProc<PFN_SetLayeredWindowAttributes>(hUser, "SetLayeredWindowAttributes");
    }();
    return s_pfn;
}

int CGlassDialog::OnCreate(LPCREATESTRUCTA)
{
    // The timer runs whether the dialog fades or not; without a fade its ticks do nothing.
    ::SetTimer(m_hWnd, FADE_TIMER, static_cast<UINT>(m_nInterval), nullptr);
    if (Default() == -1)
        return -1;
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    if (m_bFade) {
        FadeStep();
        ::GdiFlush();
        ::Sleep(10);
    }
    return 0;
}

void CGlassDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (m_bFade)
        FadeStep();
    CDialog::OnTimer(nIDEvent);
}

void CGlassDialog::FadeStep()
{
    if (m_pfnSetLayered == nullptr) {
        // No layered windows here: the dialog simply stays opaque.
        StopFade();
        // Clearing the flag makes any tick still queued do nothing.
        m_bFade = FALSE;
        return;
    }
    ModifyStyleEx(0, WS_EX_LAYERED);
    // Converts the percentage to an alpha byte; 70 gives 70 * 255 / 100 = 178.
    m_pfnSetLayered(m_hWnd, 0, static_cast<BYTE>(m_nOpacity * 255 / 100), LWA_ALPHA);
    if (m_nOpacity < FADE_LIMIT)
        m_nOpacity += m_nStep;
    else
        StopFade();
}

void CGlassDialog::StopFade()
{
    ::KillTimer(m_hWnd, FADE_TIMER);
}
