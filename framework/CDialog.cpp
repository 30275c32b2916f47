/*
 * Turns a dialog template resource into a window bound to this CDialog object and runs it either
 * modally (DoModal) or modelessly (Create). Both paths wrap the dialog manager's call in
 * AfxHookWindowCreate/AfxUnhookWindowCreate and pass DialogProc, which only forwards WM_INITDIALOG
 * to the object's OnInitDialog. m_bModal is TRUE only while DoModal runs. During that time
 * EndDialog ends the modal loop; otherwise it just hides the window, and PreTranslateMessage feeds
 * keys to IsDialogMessageA. The parent is m_pParentWnd, or the main window when that is null.
 */
#include "framework/CDialog.h"

#include "framework/AfxInstance.h"
#include "framework/CWinThread.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
}

// The dialog manager's own procedure: everything but WM_INITDIALOG already
// went through the object's message map (the window is subclassed), so it
// only runs OnInitDialog.
INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    // Returning FALSE for every other message lets the dialog manager do its default handling.
    if (message != WM_INITDIALOG)
        return FALSE;
    // DYNAMIC_DOWNCAST gives null when the handle has no permanent object or that object is not a
    // CDialog; TRUE then keeps the default focus.
    CDialog* pDlg = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(hWnd));
    return pDlg != nullptr ? pDlg->OnInitDialog() : TRUE;
}

HWND CDialog::ParentForDialog() const
{
    // An explicit parent wins; with neither parent nor main window the dialog gets a null owner.
    if (m_pParentWnd != nullptr)
        return m_pParentWnd->m_hWnd;
    CWnd* pMainWnd = AfxGetMainWnd();
    return pMainWnd != nullptr ? pMainWnd->m_hWnd : nullptr;
}

INT_PTR CDialog::DoModal()
{
    // A CDialog can hold only one window at a time, so it cannot run while its window still
    // exists.
    ASSERT(m_hWnd == nullptr);
    // Set before the window exists, so an EndDialog from OnInitDialog or an early command already
    // takes the modal path.
    m_bModal = TRUE;
    AfxHookWindowCreate(this);
    // DialogBoxParamA returns only after ::EndDialog, giving that call's value, or -1 when the
    // dialog could not be made.
    INT_PTR nResult = ::DialogBoxParamA(AfxGetResourceHandle(), m_lpszTemplateName, ParentForDialog(),
                                        &CDialog::DialogProc, 0);
    AfxUnhookWindowCreate();
    // Cleared after the modal loop so the object no longer counts as modal.
    m_bModal = FALSE;
    return nResult;
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    ASSERT(m_hWnd == nullptr);
    // A null pParentWnd keeps the parent given to the constructor.
    m_lpszTemplateName = lpszTemplateName;
    if (pParentWnd != nullptr)
        m_pParentWnd = pParentWnd;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogParamA(AfxGetResourceHandle(), lpszTemplateName, ParentForDialog(),
                                     &CDialog::DialogProc, 0);
    AfxUnhookWindowCreate();
    // A modeless dialog stays until its window is destroyed; EndDialog only hides it.
    return hWnd != nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    // m_nIDHelp follows the numeric template id, as in the id constructor; the string overload
    // leaves it unchanged.
    m_nIDHelp = nIDTemplate;
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

void CDialog::EndDialog(int nResult)
{
    // Without a window this does nothing, so OnOK/OnCancel are harmless before creation.
    if (m_hWnd == nullptr)
        return;
    if (m_bModal)
        ::EndDialog(m_hWnd, nResult);
    else
        ::ShowWindow(m_hWnd, SW_HIDE);
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // A modeless dialog needs the dialog manager's keyboard handling (Tab,
    // Enter, Esc) from the application's message loop.
    if (!m_bModal && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        ::IsDialogMessageA(m_hWnd, pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // lParam 1 makes wParam the handle of the control to focus; a null control does nothing.
    if (pWndCtrl != nullptr)
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}
