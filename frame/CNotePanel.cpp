#include "frame/CNotePanel.h"

#include "notes/CNoteDocument.h"
#include "notes/CNoteNode.h"
#include "notes/HtmlDomHelpers.h"

#include <cwctype>

BEGIN_MESSAGE_MAP(CNotePanel, CStatic)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_WINDOWPOSCHANGED()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnEditorNotice)
END_MESSAGE_MAP()

CNotePanel::~CNotePanel()
{
    if (m_pEditor && m_pEditor->m_hWnd != nullptr)
        m_pEditor->DestroyWindow();
}

BOOL CNotePanel::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    return CStatic::PreCreateWindow(cs);
}

// The panel is made even when the editor is not: the page then stays empty.
int CNotePanel::OnCreate(LPCREATESTRUCTA)
{
    if (Default() == -1)
        return -1;
    if (!m_wndPlaceholder.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_NOTE_PLACEHOLDER))
        return 0;
    m_pEditor = std::make_unique<CHtmlEditor>();
    if (!m_pEditor->CreateFromStatic(&m_wndPlaceholder, this, 0, TRUE)) {
        if (m_pEditor->m_hWnd != nullptr)
            m_pEditor->DestroyWindow();
        m_pEditor.reset();
    }
    if (m_pEditor) {
        SetMapPath(m_strMapPath);
        if (!m_strSet.IsEmpty())
            m_pEditor->SetHTML(m_strSet);
    }
    return 0;
}

// The editor takes a size only once it is ready: a size that comes before
// (a panel made and shown at once) is given to it when it gets ready.
void CNotePanel::FitEditor()
{
    if (!m_pEditor || m_pEditor->m_hWnd == nullptr || !m_pEditor->IsReady())
        return;
    CRect rc;
    GetWindowRect(&rc);
    if (rc.Size() == m_szFitted)
        return;
    m_szFitted = rc.Size();
    m_pEditor->MoveEditor(0, 0, rc.Width(), rc.Height(), SWP_NOMOVE);
    Invalidate(FALSE);
}

void CNotePanel::OnSize(UINT, int, int)
{
    Default();
    FitEditor();
}

void CNotePanel::OnWindowPosChanged(WINDOWPOS*)
{
    Default();
    const int nZoomed = IsZoomed() ? 1 : 0;
    if (nZoomed != m_nZoomed && !IsIconic()) {
        m_nZoomed = nZoomed;
        FitEditor();
    }
}

// An edit reaches the map (and with it the recovery file) a moment after
// it was made, together with the edits made meanwhile: the first edit since
// the last store starts the timer and later ones leave it running. Typing
// makes one store (and one undo step of the map) a moment, not one a key,
// and a steady typist who never pauses is still stored.
LRESULT CNotePanel::OnEditorNotice(WPARAM wParam, LPARAM)
{
    if (wParam == CHtmlEditor::NOTIFY_READY) {
        FitEditor();
    } else if (wParam == CHtmlEditor::NOTIFY_EDITED) {
        m_bEdited = true;
        if (!m_bStorePending)
            m_bStorePending = SetTimer(TIMER_STORE, STORE_DELAY_MS, nullptr) != 0;
    } else if (wParam == CHtmlEditor::NOTIFY_FOCUS_LOST && m_bEdited && m_onStore) {
        m_onStore();
    }
    return 0;
}

void CNotePanel::OnTimer(UINT_PTR nId)
{
    if (nId != TIMER_STORE) {
        Default();
        return;
    }
    KillTimer(TIMER_STORE);
    m_bStorePending = false;
    if (m_bEdited && m_onStore)
        m_onStore();
}

bool CNotePanel::TakeEdited()
{
    const bool bEdited = m_bEdited;
    m_bEdited = false;
    if (m_hWnd != nullptr)
        KillTimer(TIMER_STORE);
    m_bStorePending = false;
    return bEdited;
}

void CNotePanel::SetMapPath(const CString& strPath)
{
    m_strMapPath = strPath;
    if (!m_pEditor)
        return;
    std::wstring folder = AnsiToWide(strPath.GetString());
    const size_t slash = folder.find_last_of(L"\\/");
    // A map at a drive's root lies in "C:\\", not in "C:" (the drive's current folder).
    const bool root = slash == 2 && folder[1] == L':';
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, root ? slash + 1 : slash);
    m_pEditor->GetView().SetPictureFolder(folder);
}

void CNotePanel::SetHtml(const CString& strHtml)
{
    TakeEdited();
    m_strSet = strHtml;
    if (!m_pEditor)
        return;
    if (strHtml.IsEmpty())
        m_pEditor->NewDocument();
    else
        m_pEditor->SetHTML(strHtml);
}

// A note with no text, picture, table or rule is no note: the map keeps an
// empty text rather than the blank document's markup.
bool CNotePanel::NoteIsEmpty() const
{
    if (!m_pEditor->IsReady())
        return m_strSet.IsEmpty();
    CNoteDocument* pDocument = m_pEditor->GetView().GetDocument();
    CNoteNode* pBody = pDocument != nullptr ? pDocument->GetBody() : nullptr;
    if (pBody == nullptr)
        return m_strSet.IsEmpty();
    for (CNoteNode* pNode = pBody->GetFirstChild(); pNode != nullptr; pNode = pNode->NextInTree(pBody)) {
        if (pNode->IsText()) {
            for (wchar_t ch : pNode->GetText())
                if (!std::iswspace(ch) && ch != 0xA0)
                    return false;
        } else if (pNode->IsElement(L"IMG") || pNode->IsElement(L"TABLE") || pNode->IsElement(L"HR")) {
            return false;
        }
    }
    return true;
}

CString CNotePanel::GetHtml() const
{
    if (!m_pEditor)
        return m_strSet;
    return NoteIsEmpty() ? CString() : m_pEditor->GetHTML();
}
