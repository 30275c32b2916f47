/*
 * Gives the note editor's view window its own message handling by swapping in ServerProc as its
 * window procedure. ServerProc finds this wrapper through a window property and passes each
 * message to WindowProc. WindowProc shows the note menu for a context-menu request in edit state;
 * for every other message it calls the view's saved procedure first and then tells the editor
 * about timer ticks, focus loss, one WM_COMMAND id and key-ups. PreTranslateMessage turns
 * Ctrl+letter keys into document commands. A menu choice goes through RunMenuCommand, which ends
 * in ContentEdited. While m_pEditor is null, messages only pass through to the saved procedure.
 */
#include "notes/CHtmlEditorServerWnd.h"

#include "controls/CTitleMenu.h"
#include "framework/AfxMessageBox.h"
#include "notes/CHtmlEditor.h"
#include "notes/CHtmlTable.h"
#include "notes/HtmlDomHelpers.h"

namespace {

// The property links the window handle to its wrapper, so the static ServerProc can find the
// instance without any other lookup.
const char kServerProp[] = "QuillmereNoteServer";

// A function-local static, so one tracker is shared by every server window. It stays empty until
// SetMenuTracker sets one, and while it is empty ShowNoteMenu falls back to TrackPopupMenu.
NoteMenuTracker& Tracker()
{
    static NoteMenuTracker tracker;
    return tracker;
}

// A VT_I4 argument for commands whose argument carries no real value; it owns nothing.
VARIANT IntArgument(LONG n)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

// The VARIANT holds a fresh SysAllocString copy of text, not the literal itself.
VARIANT TextArgument(const wchar_t* text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(text);
    return v;
}

} // namespace

// Putting the view's own procedure back here stops the window from routing messages through a
// property that points at a destroyed wrapper.
CHtmlEditorServerWnd::~CHtmlEditorServerWnd()
{
    Unsubclass();
}

// Fails without changing anything when the window is already subclassed, hWnd is null or Attach
// fails. The wide flag picks SetWindowLongPtrW or SetWindowLongPtrA. CallServer and Unsubclass use
// the same flag later, so it has to match the window.
BOOL CHtmlEditorServerWnd::SubclassServer(HWND hWnd, BOOL wide)
{
    if (m_pfnServer != nullptr || hWnd == nullptr || !Attach(hWnd))
        return FALSE;
    m_bWide = wide;
    ::SetPropA(hWnd, kServerProp, this);
    m_pfnServer = reinterpret_cast<WNDPROC>(
        wide ? ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ServerProc))
             : ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ServerProc)));
    return m_pfnServer != nullptr;
}

// Runs from both the destructor and WM_NCDESTROY; the m_hWnd check turns the second call into a
// no-op. The procedure is restored only while the handle is still a window. m_pfnServer is always
// cleared, so SubclassServer can succeed again afterwards.
void CHtmlEditorServerWnd::Unsubclass()
{
    if (m_hWnd == nullptr)
        return;
    if (m_pfnServer != nullptr && ::IsWindow(m_hWnd)) {
        if (m_bWide)
            ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnServer));
        else
            ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnServer));
        ::RemovePropA(m_hWnd, kServerProp);
    }
    m_pfnServer = nullptr;
    Detach();
}

// A window with no property falls back to DefWindowProcW. On WM_NCDESTROY the saved procedure runs
// first and WindowProc is skipped. Unsubclass then restores the procedure and detaches before the
// handle disappears.
LRESULT CALLBACK CHtmlEditorServerWnd::ServerProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = static_cast<CHtmlEditorServerWnd*>(::GetPropA(hWnd, kServerProp));
    if (self == nullptr)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        LRESULT result = self->CallServer(message, wParam, lParam);
        self->Unsubclass();
        return result;
    }
    return self->WindowProc(message, wParam, lParam);
}

// Returns 0 when nothing is subclassed. Otherwise it uses the W or A call that matches how the
// procedure was installed.
LRESULT CHtmlEditorServerWnd::CallServer(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnServer == nullptr)
        return 0;
    return m_bWide ? ::CallWindowProcW(m_pfnServer, m_hWnd, message, wParam, lParam)
                   : ::CallWindowProcA(m_pfnServer, m_hWnd, message, wParam, lParam);
}

LRESULT CHtmlEditorServerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CONTEXTMENU && m_pEditor != nullptr &&
        m_pEditor->GetEditState() == CHtmlEditor::EDIT_STATE_EDIT) {
        // The halves are read as signed 16-bit values, so points left of or above the primary
        // monitor come out negative rather than as large positive numbers.
        int x = static_cast<short>(LOWORD(lParam));
        int y = static_cast<short>(HIWORD(lParam));
        // An lParam of -1 marks a keyboard request. The caret rectangle is treated as client
        // coordinates of this window, and its bottom-left corner is turned into screen
        // coordinates.
        if (lParam == -1) {
            // from the keyboard: the menu opens at the caret
            RECT caret = m_pEditor->GetView().GetCaretRect();
            POINT pt = {caret.left, caret.bottom};
            ::ClientToScreen(m_hWnd, &pt);
            x = pt.x;
            y = pt.y;
        }
        // Returning here without calling the saved procedure means the view never sees this
        // context-menu message.
        ShowNoteMenu(x, y);
        return 0;
    }
    // Every other message reaches the view's own procedure first, so the editor hears about it
    // after the view has handled it. The view's result is returned unchanged.
    LRESULT result = CallServer(message, wParam, lParam);
    if (m_pEditor == nullptr)
        return result;
    switch (message) {
    case WM_TIMER:
        // Only timer id 4096 is reported, and it is posted (TRUE); focus loss is sent (FALSE).
        if (wParam == 4096)
            m_pEditor->NotifyOwnerUpdate(CHtmlEditor::NOTIFY_TIMER_TICK, TRUE);
        break;
    case WM_KILLFOCUS:
        m_pEditor->NotifyOwnerUpdate(CHtmlEditor::NOTIFY_FOCUS_LOST, FALSE);
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == 26)
            m_pEditor->StartCleanupTimer(); // pasted content passes the tag filter
        break;
    case WM_KEYUP:
        m_pEditor->OnEditorKeyUp(static_cast<UINT>(wParam));
        break;
    default:
        break;
    }
    return result;
}

// Acts only on WM_KEYDOWN in edit state with Ctrl down and Shift and Alt up; GetKeyState is
// negative while a key is down. So Ctrl+Shift+T passes on untouched. TRUE swallows the key.
BOOL CHtmlEditorServerWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || m_pEditor == nullptr ||
        m_pEditor->GetEditState() != CHtmlEditor::EDIT_STATE_EDIT)
        return FALSE;
    if (::GetKeyState(VK_CONTROL) >= 0 || ::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_MENU) < 0)
        return FALSE;
    CHtmlDocument& doc = m_pEditor->GetDocument();
    BOOL handled = TRUE;
    switch (pMsg->wParam) {
    case 'H':
        m_pEditor->ExecCommand(CHtmlDocument::CMD_HORIZONTAL_LINE, IntArgument(0), TRUE);
        break;
    case 'N':
        break; // swallowed: no new window
    case 'O':
        doc.InsertColumn(TRUE);
        break;
    case 'R':
        doc.InsertRow(TRUE);
        break;
    case 'S':
        m_pEditor->SaveToSampleFile();
        break;
    case 'T':
        doc.InsertTable(2, 2);
        break;
    default:
        handled = FALSE;
        break;
    }
    // Ctrl+N and Ctrl+S leave the note as it is, so they skip ContentEdited. Ctrl+N still returns
    // TRUE, which keeps the key from reaching anything else.
    if (handled && pMsg->wParam != 'N' && pMsg->wParam != 'S')
        m_pEditor->ContentEdited();
    return handled;
}

// A null text marks a separator: 20 commands and 4 separators. PAGE_GREY sits among the colour
// items even though its id comes after the table ids.
void CHtmlEditorServerWnd::AppendNoteMenuItems(CMenu& menu)
{
    static const struct {
        UINT id;
        const char* text;
    } kItems[] = {
        {ID_NOTE_CLEAR_ALL, "清空：删除所有内容"},
        {ID_NOTE_REMOVE_FORMAT, "清除：删除所有格式"},
        {0, nullptr},
        {ID_NOTE_RED, "文字颜色：红色"},
        {ID_NOTE_BLUE, "文字颜色：蓝色"},
        {ID_NOTE_TEXT_GREY, "文字背景：灰色"},
        {ID_NOTE_PAGE_GREY, "整体背景：灰色"},
        {0, nullptr},
        {ID_NOTE_BOLD, "文字字体：粗体/细体"},
        {ID_NOTE_ITALIC, "文字字体：斜体/正体"},
        {0, nullptr},
        {ID_NOTE_RULE, "插入：水平线"},
        {ID_NOTE_IMAGE, "插入：图像"},
        {0, nullptr},
        {ID_NOTE_TABLE, "插入：表格（2*2）"},
        {ID_NOTE_ROW_ABOVE, "插入：行上"},
        {ID_NOTE_ROW_BELOW, "插入：行下"},
        {ID_NOTE_COLUMN_LEFT, "插入：列左"},
        {ID_NOTE_COLUMN_RIGHT, "插入：列右"},
        {ID_NOTE_MERGE, "合并：单元格"},
        {ID_NOTE_SPLIT, "拆分：单元格"},
        {ID_NOTE_CELL_GREY, "单元格背景：灰色"},
        {ID_NOTE_DELETE_ROW, "删除：表格行"},
        {ID_NOTE_DELETE_COLUMN, "删除：表格列"},
    };
    for (const auto& item : kItems) {
        if (item.text == nullptr)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, item.id, item.text);
    }
}

// Moves the new tracker in and hands back the previous one, so a test can put it back. An empty
// function brings back TrackPopupMenu.
NoteMenuTracker CHtmlEditorServerWnd::SetMenuTracker(NoteMenuTracker tracker)
{
    NoteMenuTracker old = std::move(Tracker());
    Tracker() = std::move(tracker);
    return old;
}

void CHtmlEditorServerWnd::ShowNoteMenu(int x, int y)
{
    CTitleMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    AppendNoteMenuItems(menu);
    // TPM_RETURNCMD makes the chosen id the return value and TPM_NONOTIFY suppresses the menu's
    // notifications, so the command runs here rather than through a posted WM_COMMAND. Zero means
    // the menu was dismissed.
    UINT id = Tracker() ? Tracker()(menu, x, y, this)
                        : static_cast<UINT>(menu.TrackPopupMenu(
                              TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, x, y, this));
    menu.DestroyMenu();
    if (id != 0)
        RunMenuCommand(id);
}

// An unknown id returns before ContentEdited. Every id the switch handles ends in ContentEdited,
// including a cell command that found no table.
void CHtmlEditorServerWnd::RunMenuCommand(UINT id)
{
    if (m_pEditor == nullptr)
        return;
    CHtmlDocument& doc = m_pEditor->GetDocument();
    switch (id) {
    case ID_NOTE_CLEAR_ALL:
        m_pEditor->NewDocument();
        break;
    case ID_NOTE_REMOVE_FORMAT:
        m_pEditor->ExecCommand(CHtmlDocument::CMD_REMOVE_FORMAT, IntArgument(0), TRUE);
        break;
    case ID_NOTE_RED:
        m_pEditor->ExecCommand(CHtmlDocument::CMD_FORE_COLOR, TextArgument(L"red"), TRUE);
        break;
    case ID_NOTE_BLUE:
        m_pEditor->ExecCommand(CHtmlDocument::CMD_FORE_COLOR, TextArgument(L"blue"), TRUE);
        break;
    case ID_NOTE_TEXT_GREY:
        m_pEditor->ExecCommand(CHtmlDocument::CMD_BACK_COLOR, TextArgument(L"#808080"), TRUE);
        break;
    case ID_NOTE_PAGE_GREY: {
        // The page colour is set as a bgcolor attribute on the body that NormalizeBody(TRUE)
        // returns; nothing happens when no valid body comes back.
        CHtmlElement body = doc.NormalizeBody(TRUE);
        if (body.IsValid())
            body.SetAttribute("bgcolor", "#808080");
        break;
    }
    case ID_NOTE_BOLD:
        m_pEditor->ExecCommand(CHtmlDocument::CMD_BOLD, IntArgument(0), TRUE);
        break;
    case ID_NOTE_ITALIC:
        m_pEditor->ExecCommand(CHtmlDocument::CMD_ITALIC, IntArgument(0), TRUE);
        break;
    case ID_NOTE_RULE:
        m_pEditor->ExecCommand(CHtmlDocument::CMD_HORIZONTAL_LINE, IntArgument(0), TRUE);
        break;
    case ID_NOTE_IMAGE:
        m_pEditor->ExecCommand(CHtmlDocument::CMD_IMAGE, IntArgument(0), TRUE);
        break;
    case ID_NOTE_TABLE:
        doc.InsertTable(2, 2);
        break;
    case ID_NOTE_ROW_ABOVE:
    case ID_NOTE_ROW_BELOW:
        // TRUE means below (or right, for columns), the same way Ctrl+R inserts a row below and
        // Ctrl+O a column to the right.
        doc.InsertRow(id == ID_NOTE_ROW_BELOW);
        break;
    case ID_NOTE_COLUMN_LEFT:
    case ID_NOTE_COLUMN_RIGHT:
        doc.InsertColumn(id == ID_NOTE_COLUMN_RIGHT);
        break;
    case ID_NOTE_MERGE:
    case ID_NOTE_SPLIT:
    case ID_NOTE_CELL_GREY:
    case ID_NOTE_DELETE_ROW:
    case ID_NOTE_DELETE_COLUMN: {
        // These commands act on the cell holding the caret and need both that cell and its table.
        // With the caret outside a table, nothing changes.
        CHtmlTableCell cell = doc.GetCaretCell();
        CHtmlTable table = cell.IsValid() ? cell.GetTable() : CHtmlTable();
        if (!cell.IsValid() || !table.IsValid())
            break;
        if (id == ID_NOTE_MERGE)
            cell.MergeRight();
        else if (id == ID_NOTE_SPLIT)
            cell.Split();
        else if (id == ID_NOTE_CELL_GREY)
            cell.SetBgColor("#808080");
        else if (id == ID_NOTE_DELETE_ROW)
            table.DeleteRow(cell.GetRowIndex());
        else
            table.DeleteColumn(cell.GetColumnPosition());
        break;
    }
    default:
        return;
    }
    m_pEditor->ContentEdited();
}
