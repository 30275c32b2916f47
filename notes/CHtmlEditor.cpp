/*
 * The editor control that shows one note. CreateFromStatic puts a source pane and a view window
 * where a placeholder was, then posts itself a navigate-complete message; only when it arrives is
 * the note document wrapper attached, design mode turned on and any HTML set before then loaded.
 * Loads and pastes start a 100 ms clean-up timer whose tick normalises the body, runs a pending
 * tag filter, puts the selection back and folds the filter's changes into undo. Commands pass
 * through ExecCommand, and key-ups after Enter turn paragraphs into DIVs and then drop blank
 * FONTs.
 */
#include "notes/CHtmlEditor.h"

#include "framework/AfxMessageBox.h"
#include "notes/HtmlDomHelpers.h"
#include "notes/NoteMessages.h"

namespace {

// The parent window of the most recently created editor, shared by every editor in the process;
// GetEditorParent returns it and the save dialog and error box use it as owner.
CWnd* g_pEditorParent = nullptr;

} // namespace

const char CHtmlEditor::kSettingsKey[] = "Software\\Quillmere\\NoteEditor";

CHtmlEditor::CHtmlEditor()
{
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // TRUE on NT-platform systems; it is only passed on to SubclassServer.
    m_bWideWindow = ::GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
#pragma GCC diagnostic pop
}

CHtmlEditor::~CHtmlEditor()
{
    // Teardown goes from the source pane and its libraries to the view, then detaches the wrapper
    // before the editor's own window goes.
    if (m_wndSource.m_hWnd != nullptr && ::IsWindow(m_wndSource.m_hWnd))
        m_wndSource.DestroyWindow();
    m_wndSource.FreeLibraries();
    m_view.Destroy();
    m_doc.Attach(nullptr, nullptr);
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

CWnd* CHtmlEditor::GetEditorParent()
{
    return g_pEditorParent;
}

BOOL CHtmlEditor::CreateFromStatic(CWnd* placeholder, CWnd* owner, int reserved, BOOL themed)
{
    if (placeholder == nullptr || placeholder->m_hWnd == nullptr)
        return FALSE;
    m_pOwner = owner;
    m_pPlaceholder = placeholder;
    m_nReserved = reserved;
    m_bThemed = themed;
    // With m_bNavigated reset, the next navigate completion runs the first-time setup again.
    m_bReady = m_bFilterPending = m_bNavigated = FALSE;

    RECT rc;
    ::GetWindowRect(placeholder->m_hWnd, &rc);
    HWND hParent = ::GetParent(placeholder->m_hWnd);
    g_pEditorParent = CWnd::FromHandle(hParent);
    // The editor's message boxes and picture dialog are owned by its
    // parent's window, so that they are modal in the program's frame.
    SetNoteMessageOwner(hParent);
    placeholder->ShowWindow(SW_HIDE);
    ::MapWindowPoints(nullptr, hParent, reinterpret_cast<POINT*>(&rc), 2);

    if (!m_wndSource.CreatePane(rc, g_pEditorParent, IDC_HTMLEDITOR_SOURCE))
        return FALSE;
    HFONT font = ::CreateFontA(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Courier New");
    if (font == nullptr)
        return FALSE;
    m_wndSource.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    m_wndSource.m_pEditor = this;
    WriteSettings();
    BOOL ok = Create(nullptr, "DHtmlEditor", WS_CHILD | WS_VISIBLE, rc, g_pEditorParent, IDC_HTMLEDITOR_VIEW);
    ::DeleteObject(font);
    if (!ok)
        return FALSE;
    // the view loads "about:blank" at once; its completion arrives as a message
    PostMessage(WM_NAVIGATE_COMPLETE);
    return TRUE;
}

void CHtmlEditor::WriteSettings()
{
    // The engine's look settings are the editor's own: they live under the
    // program's key and leave the user's browser settings alone.
    HKEY key = nullptr;
    // When the key can be neither opened nor created, nothing is written and no error is reported.
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    static const char* const kZeroValues[] = {"Use My Stylesheet", "Always Use My Colors",
                                              "Always Use My Font Face", "Always Use My Font Size"};
    DWORD zero = 0;
    for (const char* name : kZeroValues)
        ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof(zero));
    // Whether pictures show is the user's choice: the default is written
    // only where no choice is stored yet.
    static const char kYes[] = "yes";
    // A query with no buffers only tests whether the value exists.
    if (::RegQueryValueExA(key, "Display Inline Images", nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        ::RegSetValueExA(key, "Display Inline Images", 0, REG_SZ, reinterpret_cast<const BYTE*>(kYes),
                         sizeof(kYes));
    ::RegCloseKey(key);
}

BOOL CHtmlEditor::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // Without a class name, a class with no styles and the arrow cursor is registered.
    if (lpszClassName == nullptr)
        lpszClassName = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
        return FALSE;
    RECT client;
    GetClientRect(&client);
    // The view fills the client area; when it cannot be made, the window is destroyed so Create
    // leaves nothing half built.
    if (!m_view.Create(m_hWnd, client, IDC_BROWSER)) {
        DestroyWindow();
        return FALSE;
    }
    // The editor owns the note document; the view shares it now and the wrapper from the first
    // navigate completion on.
    m_document = std::make_shared<CNoteDocument>();
    m_view.SetDocument(m_document);
    // Runs on each user edit: with m_bLoadPending cleared, GetHTML reads the live document and a
    // pending clean-up amends undo instead of resetting it.
    m_view.SetEditHandler([this]() {
        // What the user edits is the note now, even before a load's clean-up.
        m_bLoadPending = FALSE;
        NotifyOwnerUpdate(NOTIFY_EDITED, FALSE);
    });
    return TRUE;
}

void CHtmlEditor::OnNavigateComplete2(LPCSTR)
{
    // Attach runs on every completion; the setup below runs only on the first.
    m_doc.Attach(m_document, this);
    if (!m_bNavigated) {
        m_bNavigated = TRUE;
        m_doc.SetDesignMode(TRUE);
        NewDocument();
        VARIANT on;
        VariantInit(&on);
        on.vt = VT_BOOL;
        on.boolVal = VARIANT_TRUE;
        // arg is taken by value, so the clearing inside ExecCommand leaves on as VT_BOOL TRUE for
        // the second command.
        ExecCommand(CHtmlDocument::CMD_KEEP_SELECTION, on, TRUE);
        ExecCommand(CHtmlDocument::CMD_AUTO_URL_DETECT, on, TRUE);
        m_wndServer.m_pEditor = this;
        m_wndServer.SubclassServer(m_view.GetSafeHwnd(), m_bWideWindow);
        // HTML set before the first completion was only queued; now that m_bNavigated is TRUE,
        // SetHTML loads it at once.
        if (m_bQueued) {
            m_bQueued = FALSE;
            CString queued = m_strQueued;
            m_strQueued.Empty();
            SetHTML(queued);
        }
    }
    SetTimer(TIMER_CLEANUP, 100, nullptr);
}

BOOL CHtmlEditor::OnBeforeNavigate2(LPCSTR)
{
    return FALSE;
}

void CHtmlEditor::NewDocument()
{
    CString html;
    // A blank note is a body holding one empty DIV; m_bThemed chooses the meta content.
    html.Format(
        "<HTML><HEAD><META http-equiv=MSThemeCompatible content=%s></HEAD><BODY><DIV></DIV></BODY></HTML>",
        m_bThemed ? "yes" : "no");
    SetHTML(html);
}

void CHtmlEditor::Load(const CString& html)
{
    // The wrapper decodes and loads the text, and, being attached with this editor as host, starts
    // the clean-up timer.
    m_doc.SetHTML(html);
    m_document->ClearSelection();
    if (CNoteNode* body = m_document->GetBody()) {
        CNoteNode* first = body;
        // The caret goes down through first children until one is text: BODY>DIV>"abc" puts it in
        // "abc" at offset 0, while an empty DIV gets it at offset 0 itself.
        while (first->GetFirstChild() != nullptr && !first->GetFirstChild()->IsText())
            first = first->GetFirstChild();
        m_document->SetCaret(first->GetFirstChild() ? first->GetFirstChild() : first, 0);
    }
    m_view.SetDocument(m_document);
}

BOOL CHtmlEditor::SetHTML(CString html)
{
    // Kept so GetHTML returns exactly this text until the clean-up tick or a user edit clears
    // m_bLoadPending.
    m_strLastSet = html;
    m_bLoadPending = TRUE;
    if (!m_bNavigated) {
        // no document yet: the text waits for the first one
        m_bQueued = TRUE;
        m_strQueued = html;
        return TRUE;
    }
    Load(html);
    return TRUE;
}

CString CHtmlEditor::GetHTML() const
{
    // While a load is pending, or before a document is attached, the last text set is the answer,
    // not a document still waiting for its filter.
    if (m_bLoadPending || !m_doc.IsValid())
        return m_strLastSet;
    return m_doc.GetHTML();
}

int CHtmlEditor::GetEditState() const
{
    // The source view wins over the document's design mode.
    if (m_bSourceView)
        return EDIT_STATE_SOURCE;
    return m_doc.IsValid() && m_doc.IsDesignMode() ? EDIT_STATE_EDIT : EDIT_STATE_BROWSE;
}

BOOL CHtmlEditor::ExecCommand(UINT cmd, VARIANT arg, BOOL showUI)
{
    VARIANT copy;
    VariantInit(&copy);
    // VariantCopy duplicates a BSTR, so clearing arg frees the caller's string, such as the path
    // SaveToSampleFile allocates; the wrapper then clears copy.
    VariantCopy(&copy, &arg);
    VariantClear(&arg);
    BOOL ok = m_doc.ExecCommand(cmd, copy, showUI);
    // Save as and the two setting commands leave the note unchanged, as does a failing command, so
    // these only refresh the view.
    if (ok && cmd != CHtmlDocument::CMD_SAVE_AS && cmd != CHtmlDocument::CMD_AUTO_URL_DETECT &&
        cmd != CHtmlDocument::CMD_KEEP_SELECTION)
        ContentEdited();
    else
        m_view.DocumentChanged();
    return ok;
}

void CHtmlEditor::ContentEdited()
{
    m_view.DocumentChanged();
    m_view.NoteEdited();
}

void CHtmlEditor::StartCleanupTimer()
{
    // The flag is set even without a window; the first navigate completion starts the timer in any
    // case.
    m_bFilterPending = TRUE;
    if (m_hWnd != nullptr)
        SetTimer(TIMER_CLEANUP, 100, nullptr);
}

void CHtmlEditor::NotifyOwnerUpdate(WPARAM code, BOOL post)
{
    if (m_pOwner == nullptr || m_pOwner->m_hWnd == nullptr)
        return;
    if (post)
        m_pOwner->PostMessage(WM_IDLEUPDATECMDUI, code, 0);
    else
        m_pOwner->SendMessage(WM_IDLEUPDATECMDUI, code, 0);
}

BOOL CHtmlEditor::IsEditable() const
{
    return m_wndServer.IsSubclassed() && m_doc.IsValid() && m_wndSource.m_hWnd != nullptr &&
           ::IsWindow(m_wndSource.m_hWnd);
}

void CHtmlEditor::MoveEditor(int x, int y, int cx, int cy, UINT flags)
{
    // Moves are ignored until the first clean-up tick has set m_bReady.
    if (!m_bReady)
        return;
    flags |= SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(nullptr, x, y, cx, cy, flags);
    m_wndSource.SetWindowPos(nullptr, x, y, cx, cy, flags);
    if (m_pPlaceholder != nullptr && m_pPlaceholder->m_hWnd != nullptr)
        m_pPlaceholder->SetWindowPos(nullptr, x, y, cx, cy, flags);
    ::SetWindowPos(m_view.GetSafeHwnd(), nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CHtmlEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NAVIGATE_COMPLETE) {
        OnNavigateComplete2("about:blank");
        return 0;
    }
    // Size changes go only to the view and are not passed on to CWnd.
    if (message == WM_SIZE && m_view.GetSafeHwnd() != nullptr) {
        ::SetWindowPos(m_view.GetSafeHwnd(), nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    if (message != WM_TIMER || wParam != TIMER_CLEANUP)
        return CWnd::WindowProc(message, wParam, lParam);
    // The timer keeps ticking while there is no document or body; each tick just returns.
    if (!m_doc.IsValid())
        return 0;
    CHtmlElement body = m_doc.NormalizeBody(FALSE);
    if (!body.IsValid())
        return 0; // the next tick tries again
    KillTimer(TIMER_CLEANUP);
    // The ready and filtered notifications go out once, on the first tick that finds a body.
    if (!m_bReady) {
        m_bReady = TRUE;
        NotifyOwnerUpdate(NOTIFY_READY, FALSE);
        NotifyOwnerUpdate(NOTIFY_FILTERED, FALSE);
    }
    const BOOL filtered = m_bFilterPending;
    if (m_bFilterPending) {
        m_bFilterPending = FALSE;
        // A selection the user made since the paste stays when the filter
        // left its nodes in the note; else the caret goes back to its text.
        CNoteDocument::TextMark mark = m_document->MarkCaret();
        const CNoteSelection selection = m_document->Selection();
        m_doc.FilterTags();
        CNoteNode* root = m_document->GetRoot();
        // Both ends of a text selection must still be in the tree; a control selection or a
        // removed node falls back to the marked caret.
        if (!selection.IsControl() && selection.start.node && selection.end.node &&
            selection.start.node->IsInside(root) && selection.end.node->IsInside(root))
            m_document->Selection() = selection;
        else
            m_document->RestoreCaret(mark);
    }
    m_view.DocumentChanged();
    // What the filter changed is part of the paste, or of the load.
    if (filtered && !m_bLoadPending)
        m_view.NoteEdited(CNoteUndo::Edit::Amend);
    else if (filtered)
        m_view.ResetUndo();
    m_bLoadPending = FALSE;
    // Posted, so the owner handles it after this tick has returned.
    NotifyOwnerUpdate(NOTIFY_CLEANED, TRUE);
    return 0;
}

void CHtmlEditor::OnEditorKeyUp(UINT key)
{
    if (!m_doc.IsValid())
        return;
    if (key == VK_RETURN) {
        CNoteDocument::TextMark mark = m_document->MarkCaret();
        // FALSE means the note had no P, and the key falls through to the after-Enter check.
        if (m_doc.ConvertParagraphsAfterEnter()) {
            // The blocks were rebuilt from their HTML: the caret goes back to
            // the same place in the text instead of being nudged by a key.
            m_document->RestoreCaret(mark);
            m_bAfterEnter = TRUE;
            ContentEdited();
            return;
        }
    }
    // The key after an Enter conversion removes blank FONTs, once.
    if (m_bAfterEnter) {
        m_bAfterEnter = FALSE;
        CNoteDocument::TextMark mark = m_document->MarkCaret();
        m_doc.RemoveBlankFonts();
        m_document->RestoreCaret(mark);
        ContentEdited();
    }
}

void CHtmlEditor::SaveToSampleFile()
{
    char path[MAX_PATH] = "note.htm";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = g_pEditorParent != nullptr ? g_pEditorParent->m_hWnd : nullptr;
    // The filter is a list of NUL-separated pairs ending in two NULs.
    ofn.lpstrFilter = "HTML (*.htm;*.html)\0*.htm;*.html\0\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof(path);
    ofn.lpstrDefExt = "htm";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!AfxRunFileDialog(false, &ofn))
        return; // nothing chosen: nothing written
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = ::SysAllocString(AnsiToWide(path).c_str());
    // A failed save shows an error box owned by the editor's parent.
    if (!ExecCommand(CHtmlDocument::CMD_SAVE_AS, arg, TRUE))
        AfxShowMessageBox(g_pEditorParent != nullptr ? g_pEditorParent->m_hWnd : nullptr, "保存时有错误发生.",
                          "有错误发生", MB_OK | MB_ICONHAND);
}
