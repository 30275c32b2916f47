// The note editor and its view under Xvfb: drawing a note, typing, Enter and
// Backspace, the selection and the clipboard, the note menu and the Ctrl keys,
// the load queue and where the editor keeps its settings.
#include "framework/AfxMessageBox.h"
#include "notes/CHtmlEditor.h"
#include "notes/CHtmlTable.h"
#include "notes/CNoteClipboard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testing_support::PixelCanvas;

namespace {

// Holds Ctrl (and Shift, Alt) down in this thread's key state while alive.
class KeysDown {
public:
    KeysDown(bool ctrl, bool shift = false, bool alt = false)
    {
        ::GetKeyboardState(m_saved);
        BYTE state[256];
        memcpy(state, m_saved, sizeof(state));
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        state[VK_SHIFT] = shift ? 0x80 : 0;
        state[VK_MENU] = alt ? 0x80 : 0;
        ::SetKeyboardState(state);
    }
    ~KeysDown() { ::SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

class NoteEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = ::CreateWindowExA(0, "STATIC", "note", WS_POPUP | WS_VISIBLE, 0, 0, 640, 420, nullptr,
                                    nullptr, nullptr, nullptr);
        ASSERT_NE(m_frame, nullptr);
        m_parent.Attach(m_frame);
        HWND hStatic = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 640, 420, m_frame,
                                         nullptr, nullptr, nullptr);
        m_placeholder.Attach(hStatic);
    }
    void TearDown() override
    {
        delete m_editor;
        m_placeholder.Detach();
        m_parent.Detach();
        ::DestroyWindow(m_frame);
        testing_support::TakeMessageBoxes();
    }

    // Creates the editor and lets it become ready (the first load and its clean-up).
    void MakeReadyEditor()
    {
        m_editor = new CHtmlEditor;
        ASSERT_TRUE(m_editor->CreateFromStatic(&m_placeholder, &m_parent, 0, TRUE));
        testing_support::PumpMessages();
        Cleanup();
        ASSERT_TRUE(m_editor->IsReady());
    }
    void Cleanup() { ::SendMessageA(m_editor->m_hWnd, WM_TIMER, CHtmlEditor::TIMER_CLEANUP, 0); }
    void Load(const char* html)
    {
        m_editor->SetHTML(html);
        Cleanup();
    }
    HWND View() { return m_editor->GetView().GetSafeHwnd(); }
    CNoteDocument& Doc() { return *m_editor->GetDocument().GetNoteDocument(); }
    std::wstring BodyText() { return Doc().GetBody()->GetTextContent(); }
    void Key(UINT vk) { testing_support::PressKey(View(), vk, testing_support::KEY_RELEASED); }
    // Runs a key-down the way the program's message loop does: first the
    // windows' PreTranslateMessage, then the view.
    void LoopKey(UINT vk)
    {
        MSG msg{View(), WM_KEYDOWN, vk, 1, 0, {0, 0}};
        if (!CWnd::WalkPreTranslateTree(m_frame, &msg))
            ::SendMessageW(View(), WM_KEYDOWN, vk, 1);
    }
    int Count(const wchar_t* tag) { return static_cast<int>(Doc().GetElementsByTagName(tag).size()); }
    std::string Html() { return std::string(m_editor->GetHTML().GetString()); }

    HWND m_frame = nullptr;
    CWnd m_parent, m_placeholder;
    CHtmlEditor* m_editor = nullptr;
};

const char kShowcase[] = "<HTML><BODY><DIV>思维导图的备注：<B>粗体</B>和<FONT color=#ff0000>红色文字</FONT>"
                         "，还有<U>下划线</U>与<A href=\"http://example.com/\">链接</A>。</DIV>"
                         "<DIV><FONT size=5>大字标题</FONT></DIV>"
                         "<TABLE border=1 cellpadding=3><TR><TD>甲</TD><TD>乙</TD><TD>丙</TD></TR>"
                         "<TR><TD>一</TD><TD bgcolor=#c0ffc0>二</TD><TD>三</TD></TR>"
                         "<TR><TD>1</TD><TD>2</TD><TD>3</TD></TR></TABLE>"
                         "<DIV>表格之后的一段很长的文字，用来看看换行：中文在任意两个字之间都可以断开，"
                         "English words wrap between words only.</DIV></BODY></HTML>";

} // namespace

TEST_F(NoteEditorTest, ShowsChineseTextRunsAndATable)
{
    MakeReadyEditor();
    Load(kShowcase);
    testing_support::PumpMessages();
    const CNoteLayout& layout = m_editor->GetView().GetLayout();
    PixelCanvas canvas(620, 400);
    RECT all = {0, 0, 620, 400};
    layout.Paint(canvas.dc(), all, 0, NoteStop(), NoteStop());
    canvas.SaveBmp(testing_support::OutputPath("note-showcase.bmp"));

    // the red run is drawn red, the bold run darker than plain text
    int red = 0, green = 0, grey = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 620; ++x) {
            COLORREF c = canvas.Pixel(x, y);
            red += GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80;
            green += c == RGB(0xc0, 0xff, 0xc0);
            grey += c == RGB(128, 128, 128);
        }
    EXPECT_GT(red, 30);
    EXPECT_GT(green, 100) << "the coloured cell is filled";
    EXPECT_GT(grey, 300) << "table borders";
    // the table's nine cells each hold one line of their own; the long block wraps
    int cellLines = 0;
    for (const auto& piece : layout.GetPieces())
        if (piece.node->GetParent() != nullptr && piece.node->GetParent()->IsElement(L"TD"))
            ++cellLines;
    EXPECT_EQ(cellLines, 9);
    const auto& lines = layout.GetLines();
    EXPECT_GT(lines.back().y, lines.front().y);
    EXPECT_GE(lines.size(), 6u);
    for (const auto& piece : layout.GetPieces())
        EXPECT_LE(piece.x + piece.width, 620) << "nothing runs past the window's width";
}

TEST_F(NoteEditorTest, TypedTextLandsInTheDocument)
{
    MakeReadyEditor();
    Load("<HTML><BODY><DIV>ab</DIV></BODY></HTML>");
    ::SendMessageW(View(), WM_KEYDOWN, VK_END, 0);
    ::SendMessageW(View(), WM_CHAR, 'c', 1);
    // a GBK pair sent as two narrow characters, and an IME character
    ::SendMessageA(View(), WM_CHAR, 0xD6, 1);
    ::SendMessageA(View(), WM_CHAR, 0xD0, 1);
    ::SendMessageW(View(), WM_IME_CHAR, 0x6587, 1); // 文
    ::SendMessageA(View(), WM_IME_CHAR, 0xCEC4, 1); // 文 as a GBK pair in one message
    EXPECT_EQ(BodyText(), L"abc中文文");
    EXPECT_NE(Html().find("&#x4E2D;&#x6587;&#x6587;"), std::string::npos) << Html();
    // control characters are not text
    ::SendMessageW(View(), WM_CHAR, 0x08, 1);
    ::SendMessageW(View(), WM_CHAR, 0x0D, 1);
    EXPECT_EQ(BodyText(), L"abc中文文");
}

TEST_F(NoteEditorTest, EnterMakesAParagraphThatBecomesADiv)
{
    MakeReadyEditor();
    Load("<HTML><BODY><DIV>前半<B>后半</B></DIV></BODY></HTML>");
    ::SendMessageW(View(), WM_KEYDOWN, VK_HOME, 0);
    for (int i = 0; i < 2; ++i)
        ::SendMessageW(View(), WM_KEYDOWN, VK_RIGHT, 0);
    ::SendMessageW(View(), WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_EQ(Count(L"P"), 1) << "Enter splits the block into a new P";
    EXPECT_EQ(Doc().GetElementsByTagName(L"P")[0]->GetTextContent(), L"后半");
    ASSERT_EQ(Count(L"B"), 1);
    EXPECT_TRUE(Doc().GetElementsByTagName(L"B")[0]->IsInside(Doc().GetElementsByTagName(L"P")[0].get()))
        << "formats go along";
    ::SendMessageW(View(), WM_KEYUP, VK_RETURN, 0xC0000001);
    EXPECT_EQ(Count(L"P"), 0) << "the key-up turns it into a DIV";
    EXPECT_EQ(Count(L"DIV"), 2);
    // the caret stayed at the start of the new line: typing goes there
    ::SendMessageW(View(), WM_CHAR, 'x', 1);
    EXPECT_EQ(Doc().GetElementsByTagName(L"DIV")[1]->GetTextContent(), L"x后半");
    // Backspace at a block's start joins it to the block before
    Key(VK_BACK);
    Key(VK_BACK);
    EXPECT_EQ(Count(L"DIV"), 1);
    EXPECT_EQ(BodyText(), L"前半后半");
    // Delete at a block's end pulls the next block up
    Load("<HTML><BODY><DIV>一</DIV><DIV>二</DIV></BODY></HTML>");
    ::SendMessageW(View(), WM_KEYDOWN, VK_END, 0);
    Key(VK_DELETE);
    EXPECT_EQ(Count(L"DIV"), 1);
    EXPECT_EQ(BodyText(), L"一二");
    // Enter on an empty line gives an empty block that holds the place holder
    ::SendMessageW(View(), WM_KEYDOWN, VK_END, 0);
    Key(VK_RETURN);
    EXPECT_EQ(Count(L"DIV"), 2);
    ::SendMessageW(View(), WM_CHAR, L'三', 1);
    EXPECT_EQ(Doc().GetElementsByTagName(L"DIV")[1]->GetTextContent(), L"三")
        << "typing replaces the place holder";
}

TEST_F(NoteEditorTest, BackspaceStopsAtTableCells)
{
    MakeReadyEditor();
    Load("<HTML><BODY><TABLE border=1><TR><TD>a</TD><TD>b</TD></TR></TABLE><DIV>c</DIV></BODY></HTML>");
    ::SendMessageW(View(), WM_KEYDOWN, VK_END, 0);
    ::SendMessageW(View(), WM_KEYDOWN, VK_NEXT, 0);
    ::SendMessageW(View(), WM_KEYDOWN, VK_HOME, 0);
    Key(VK_BACK);
    EXPECT_EQ(BodyText(), L"abc") << "nothing is pulled into a cell";
    EXPECT_EQ(Count(L"TD"), 2);
}

TEST_F(NoteEditorTest, SelectionAndClipboardCommands)
{
    MakeReadyEditor();
    Load("<HTML><BODY><DIV>第一行</DIV><DIV>second</DIV></BODY></HTML>");
    {
        KeysDown ctrl(true);
        Key('A');
        Key('C');
    }
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    std::wstring copied = data ? static_cast<const wchar_t*>(::GlobalLock(data)) : L"";
    if (data)
        ::GlobalUnlock(data);
    ::CloseClipboard();
    EXPECT_EQ(copied, L"第一行\r\nsecond");

    // shift+arrows select; Ctrl+X cuts; Ctrl+V pastes where the caret is
    {
        KeysDown ctrl(true);
        ::SendMessageW(View(), WM_KEYDOWN, VK_HOME, 0);
    }
    {
        KeysDown shift(false, true);
        ::SendMessageW(View(), WM_KEYDOWN, VK_RIGHT, 0);
        ::SendMessageW(View(), WM_KEYDOWN, VK_RIGHT, 0);
    }
    {
        KeysDown ctrl(true);
        Key('X');
    }
    EXPECT_EQ(BodyText(), L"行second");
    ::SendMessageW(View(), WM_KEYDOWN, VK_END, 0);
    {
        KeysDown ctrl(true);
        Key('V');
    }
    EXPECT_EQ(BodyText(), L"行第一second");
    // Ctrl+B and Ctrl+I format the selection
    {
        KeysDown ctrl(true);
        Key('A');
        Key('B');
        Key('I');
    }
    EXPECT_GE(Count(L"B"), 1);
    EXPECT_GE(Count(L"I"), 1);
    // a mouse drag selects too
    Load("<HTML><BODY><DIV>abcdef</DIV></BODY></HTML>");
    RECT caret = m_editor->GetView().GetCaretRect();
    int y = (caret.top + caret.bottom) / 2;
    ::SendMessageW(View(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(caret.left, y));
    ::SendMessageW(View(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(caret.left + 400, y));
    ::SendMessageW(View(), WM_LBUTTONUP, 0, MAKELPARAM(caret.left + 400, y));
    ::SendMessageW(View(), WM_CHAR, 'z', 1);
    EXPECT_EQ(BodyText(), L"z");
}

TEST_F(NoteEditorTest, TextGivenBeforeReadyWaitsAndReadsBack)
{
    m_editor = new CHtmlEditor;
    const char kNote[] = "<HTML><BODY><DIV>早到的备注</DIV></BODY></HTML>";
    EXPECT_EQ(m_editor->GetHTML(), CString("")) << "no note before anything was given";
    ASSERT_TRUE(m_editor->CreateFromStatic(&m_placeholder, &m_parent, 0, TRUE));
    EXPECT_TRUE(m_editor->SetHTML(kNote));
    EXPECT_EQ(m_editor->GetHTML(), CString(kNote)) << "read back as given while it waits";
    // The first document arrives; its clean-up waits for the timer's tick,
    // which a slow dispatch of the rest must not let in first.
    testing_support::PumpMessagesButTimers();
    EXPECT_EQ(m_editor->GetHTML(), CString(kNote)) << "loaded but not yet cleaned up";
    Cleanup();
    EXPECT_EQ(BodyText(), L"早到的备注") << "the queued text replaced the blank document";
    EXPECT_NE(Html().find("&#x65E9;"), std::string::npos) << Html();
    // a later load reads back as given until its clean-up has run
    m_editor->SetHTML("<HTML><BODY><DIV>second</DIV><SCRIPT>x</SCRIPT></BODY></HTML>");
    EXPECT_NE(Html().find("SCRIPT"), std::string::npos);
    Cleanup();
    EXPECT_EQ(Html().find("SCRIPT"), std::string::npos) << Html();
}

TEST_F(NoteEditorTest, MoveEditorWaitsForReadiness)
{
    m_editor = new CHtmlEditor;
    ASSERT_TRUE(m_editor->CreateFromStatic(&m_placeholder, &m_parent, 0, TRUE));
    m_editor->MoveEditor(0, 0, 300, 200, SWP_NOMOVE);
    RECT rc;
    ::GetWindowRect(m_editor->m_hWnd, &rc);
    EXPECT_EQ(rc.right - rc.left, 640) << "not ready: nothing moves";
    testing_support::PumpMessages();
    Cleanup();
    m_editor->MoveEditor(0, 0, 300, 200, SWP_NOMOVE);
    ::GetWindowRect(m_editor->m_hWnd, &rc);
    EXPECT_EQ(rc.right - rc.left, 300);
    ::GetWindowRect(View(), &rc);
    EXPECT_EQ(rc.bottom - rc.top, 200);
    ::GetWindowRect(m_editor->GetSourceEdit().m_hWnd, &rc);
    EXPECT_EQ(rc.right - rc.left, 300);
    EXPECT_EQ(::GetDlgCtrlID(m_editor->GetSourceEdit().m_hWnd), CHtmlEditor::IDC_HTMLEDITOR_SOURCE);
    EXPECT_TRUE(m_editor->IsEditable());
    EXPECT_EQ(m_editor->GetEditState(), CHtmlEditor::EDIT_STATE_EDIT);
}

TEST_F(NoteEditorTest, SettingsStayInTheProgramsKey)
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\Styles");
    MakeReadyEditor();
    HKEY key = nullptr;
    EXPECT_NE(::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\Styles", 0,
                              KEY_READ, &key),
              ERROR_SUCCESS)
        << "the user's browser settings are not touched";
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, CHtmlEditor::kSettingsKey, 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD value = 1, size = sizeof(value);
    EXPECT_EQ(::RegQueryValueExA(key, "Use My Stylesheet", nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                                 &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 0u);
    ::RegCloseKey(key);
}

TEST_F(NoteEditorTest, ContextMenuHasTwentyItemsAndOpensAtTheCaretFromTheKeyboard)
{
    MakeReadyEditor();
    Load("<HTML><BODY><DIV>菜单</DIV></BODY></HTML>");
    std::vector<std::string> texts;
    std::vector<UINT> states;
    POINT at = {0, 0};
    UINT answer = 0;
    NoteMenuTracker old = CHtmlEditorServerWnd::SetMenuTracker([&](CMenu& menu, int x, int y, CWnd*) {
        texts.clear();
        states.clear();
        at = {x, y};
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            char text[128] = "";
            MENUITEMINFOA info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
            info.dwTypeData = text;
            info.cch = sizeof(text);
            ::GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
            if (!(info.fType & MFT_SEPARATOR)) {
                texts.push_back(text);
                states.push_back(info.fState);
            }
        }
        return answer;
    });
    std::string before = Html();
    ::SendMessageW(View(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(View()), MAKELPARAM(100, 50));
    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(texts[0], "清空：删除所有内容");
    EXPECT_EQ(texts[5], "整体背景：灰色");
    EXPECT_EQ(texts[19], "删除：表格列");
    for (UINT s : states)
        EXPECT_EQ(s & (MFS_DISABLED | MFS_GRAYED), 0u);
    EXPECT_EQ(at.x, 100);
    EXPECT_EQ(at.y, 50);
    EXPECT_EQ(Html(), before) << "dismissing the menu changes nothing";

    // from the keyboard (lParam -1) the menu opens at the caret, not at (-1, -1)
    ::SendMessageW(View(), WM_KEYDOWN, VK_END, 0);
    ::SendMessageW(View(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(View()), static_cast<LPARAM>(-1));
    RECT caret = m_editor->GetView().GetCaretRect();
    POINT expected = {caret.left, caret.bottom};
    ::ClientToScreen(View(), &expected);
    EXPECT_EQ(at.x, expected.x);
    EXPECT_EQ(at.y, expected.y);
    EXPECT_GT(at.x, 0);

    // choosing items runs them: grey page, then a table and a row in it
    answer = CHtmlEditorServerWnd::ID_NOTE_PAGE_GREY;
    ::SendMessageW(View(), WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(m_editor->GetView().GetLayout().GetBackground(), RGB(128, 128, 128));
    answer = CHtmlEditorServerWnd::ID_NOTE_TABLE;
    ::SendMessageW(View(), WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(Count(L"TABLE"), 1);
    EXPECT_EQ(Count(L"TD"), 4);
    answer = CHtmlEditorServerWnd::ID_NOTE_CLEAR_ALL;
    ::SendMessageW(View(), WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    Cleanup();
    EXPECT_EQ(Count(L"TABLE"), 0);
    EXPECT_EQ(BodyText(), L"");
    CHtmlEditorServerWnd::SetMenuTracker(old);
}

TEST_F(NoteEditorTest, CtrlShortcutsActOnlyWithCtrlAlone)
{
    MakeReadyEditor();
    Load("<HTML><BODY><DIV>表</DIV></BODY></HTML>");
    {
        KeysDown ctrlShift(true, true);
        LoopKey('T');
    }
    {
        KeysDown ctrlAlt(true, false, true);
        LoopKey('T');
    }
    EXPECT_EQ(Count(L"TABLE"), 0);
    std::string before = Html();
    {
        KeysDown ctrl(true);
        LoopKey('N');
    }
    EXPECT_EQ(Html(), before) << "Ctrl+N does nothing";
    {
        KeysDown ctrl(true);
        LoopKey('T');
    }
    EXPECT_EQ(Count(L"TABLE"), 1);
    EXPECT_EQ(Count(L"TD"), 4);
    {
        KeysDown ctrl(true);
        LoopKey('H');
    }
    EXPECT_EQ(Count(L"HR"), 1);
}

TEST_F(NoteEditorTest, CtrlSSavesToTheChosenFile)
{
    MakeReadyEditor();
    Load("<HTML><BODY><DIV>保存</DIV></BODY></HTML>");
    testing_support::TempDir dir;
    std::string target = dir.File("chosen.htm");
    AfxFileDialogHook old = AfxSetFileDialogHook([&](bool open, OPENFILENAMEA* ofn) {
        EXPECT_FALSE(open);
        lstrcpynA(ofn->lpstrFile, target.c_str(), static_cast<int>(ofn->nMaxFile));
        return TRUE;
    });
    {
        KeysDown ctrl(true);
        LoopKey('S');
    }
    std::vector<unsigned char> bytes = testing_support::ReadFileBytes(target);
    std::string saved(bytes.begin(), bytes.end());
    EXPECT_NE(saved.find("&#x4FDD;&#x5B58;"), std::string::npos) << saved;
    EXPECT_EQ(::GetFileAttributesA("C:\\sample.htm"), INVALID_FILE_ATTRIBUTES);
    // a cancelled dialog writes nothing and reports nothing
    AfxSetFileDialogHook([](bool, OPENFILENAMEA*) { return FALSE; });
    {
        KeysDown ctrl(true);
        LoopKey('S');
    }
    EXPECT_TRUE(testing_support::TakeMessageBoxes().empty());
    AfxSetFileDialogHook(old);
}

// Ctrl+Z takes back the editor's last edit and Ctrl+Y brings it again:
// typing (a run of characters is one step), a format, a table command from
// the menu, a paste with its clean-up; a load is where undo stops.
TEST_F(NoteEditorTest, CtrlZUndoesTheLastEditAndCtrlYRedoesIt)
{
    MakeReadyEditor();
    Load("<HTML><BODY><DIV>one</DIV></BODY></HTML>");
    const auto undo = [this] {
        KeysDown ctrl(true);
        Key('Z');
    };
    const auto redo = [this] {
        KeysDown ctrl(true);
        Key('Y');
    };
    std::vector<std::string> states = {Html()};
    ::SendMessageW(View(), WM_KEYDOWN, VK_END, 0);
    for (wchar_t ch : std::wstring(L" two"))
        ::SendMessageW(View(), WM_CHAR, ch, 1);
    states.push_back(Html());
    {
        KeysDown ctrl(true);
        Key('A');
        Key('B');
    }
    ASSERT_EQ(Count(L"B"), 1);
    states.push_back(Html());
    NoteMenuTracker old = CHtmlEditorServerWnd::SetMenuTracker(
        [](CMenu&, int, int, CWnd*) -> UINT { return CHtmlEditorServerWnd::ID_NOTE_TABLE; });
    ::SendMessageW(View(), WM_KEYDOWN, VK_END, 0);
    ::SendMessageW(View(), WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    CHtmlEditorServerWnd::SetMenuTracker(old);
    ASSERT_EQ(Count(L"TABLE"), 1);
    states.push_back(Html());
    ASSERT_TRUE(::OpenClipboard(View()));
    ::EmptyClipboard();
    const wchar_t text[] = L"pasted";
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
    memcpy(::GlobalLock(mem), text, sizeof(text));
    ::GlobalUnlock(mem);
    ::SetClipboardData(CF_UNICODETEXT, mem);
    ::CloseClipboard();
    {
        KeysDown ctrl(true);
        Key('V');
    }
    Cleanup(); // the paste's clean-up belongs to the paste
    ASSERT_NE(BodyText().find(L"pasted"), std::wstring::npos);
    states.push_back(Html());

    for (size_t i = states.size() - 1; i > 0; --i) {
        undo();
        EXPECT_EQ(Html(), states[i - 1]) << i;
    }
    undo();
    EXPECT_EQ(Html(), states[0]) << "the load is where undo stops";
    for (size_t i = 1; i < states.size(); ++i) {
        redo();
        EXPECT_EQ(Html(), states[i]) << i;
    }
    // an edit after undos drops what was undone
    undo();
    undo();
    ::SendMessageW(View(), WM_CHAR, 'x', 1);
    const std::string typed = Html();
    redo();
    EXPECT_EQ(Html(), typed);
    undo();
    EXPECT_EQ(Html(), states[2]);
}

namespace {

// Puts text and, when given, HTML clipboard data on the clipboard.
void SetClipboard(const std::wstring& text, const std::string& html = std::string())
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    memcpy(::GlobalLock(mem), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(mem);
    ::SetClipboardData(CF_UNICODETEXT, mem);
    if (!html.empty()) {
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, html.size() + 1);
        memcpy(::GlobalLock(h), html.c_str(), html.size() + 1);
        ::GlobalUnlock(h);
        ::SetClipboardData(CNoteClipboard::HtmlFormatId(), h);
    }
    ::CloseClipboard();
}

std::string ClipboardHtml()
{
    std::string html;
    if (!::OpenClipboard(nullptr))
        return html;
    if (HANDLE h = ::GetClipboardData(CNoteClipboard::HtmlFormatId())) {
        html = static_cast<const char*>(::GlobalLock(h));
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return html;
}

} // namespace

// Copy writes the HTML format beside the text, so that a pasted line keeps
// its formatting; pasted HTML passes the tag filter; pasted text is text.
TEST_F(NoteEditorTest, CopyAndPasteCarryFormattingThroughTheHtmlFormat)
{
    MakeReadyEditor();
    Load("<HTML><BODY><DIV>plain <B>bold</B> <FONT "
         "color=#ff0000>red</FONT></DIV><DIV>end</DIV></BODY></HTML>");
    {
        KeysDown ctrl(true);
        ::SendMessageW(View(), WM_KEYDOWN, VK_HOME, 0);
    }
    {
        KeysDown shift(false, true);
        ::SendMessageW(View(), WM_KEYDOWN, VK_END, 0);
    }
    {
        KeysDown ctrl(true);
        Key('C');
    }
    const std::string copied = ClipboardHtml();
    EXPECT_EQ(copied.rfind("Version:0.9\r\n", 0), 0u) << copied;
    EXPECT_EQ(CNoteClipboard::FragmentOf(copied),
              L"<DIV>plain <B>bold</B> <FONT color=#ff0000>red</FONT></DIV>");
    // pasted at the end of the last line: the bold and the colour come along
    {
        KeysDown ctrl(true);
        ::SendMessageW(View(), WM_KEYDOWN, VK_END, 0);
        Key('V');
    }
    Cleanup();
    EXPECT_EQ(Count(L"B"), 2);
    EXPECT_EQ(Count(L"FONT"), 2);
    EXPECT_NE(BodyText().find(L"endplain bold red"), std::wstring::npos) << BodyText();

    // HTML from another program goes through the filter after the paste
    Load("<HTML><BODY><DIV>x</DIV></BODY></HTML>");
    ::SendMessageW(View(), WM_KEYDOWN, VK_END, 0);
    SetClipboard(L"Title",
                 CNoteClipboard::HtmlFormat(L"<H1 onclick=\"go()\">Title</H1><SCRIPT>x()</SCRIPT>"));
    testing_support::TakeMessageBoxes();
    {
        KeysDown ctrl(true);
        Key('V');
    }
    Cleanup();
    EXPECT_EQ(Count(L"H1"), 0) << Html();
    EXPECT_NE(Html().find("<FONT size=6><B>Title</B></FONT>"), std::string::npos) << Html();
    EXPECT_EQ(Html().find("onclick"), std::string::npos);
    EXPECT_EQ(Html().find("SCRIPT"), std::string::npos);
    std::vector<testing_support::ShownMessageBox> boxes = testing_support::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Unsupported Tags");

    // plain text is text, however much it looks like HTML
    Load("<HTML><BODY><DIV>y</DIV></BODY></HTML>");
    ::SendMessageW(View(), WM_KEYDOWN, VK_END, 0);
    SetClipboard(L"<B>not bold</B> & <IMG src=a.png>");
    {
        KeysDown ctrl(true);
        Key('V');
    }
    Cleanup();
    EXPECT_EQ(BodyText(), L"y<B>not bold</B> & <IMG src=a.png>");
    EXPECT_EQ(Count(L"B"), 0);
    EXPECT_EQ(Count(L"IMG"), 0);
}

TEST(NoteClipboardTest, AFragmentIsReadOnlyWhereTheHeaderPointsInsideTheData)
{
    const std::string good = CNoteClipboard::HtmlFormat(L"<B>\x4E2D</B>");
    EXPECT_EQ(CNoteClipboard::FragmentOf(good), L"<B>\x4E2D</B>");
    const struct {
        const char* data;
    } bad[] = {
        {"Version:0.9\r\nStartFragment:0000000050\r\nEndFragment:0000099999\r\n<B>x</B>"},
        {"Version:0.9\r\nStartFragment:0000000040\r\nEndFragment:0000000030\r\n<B>x</B>"},
        {"Version:0.9\r\nStartFragment:-5\r\nEndFragment:0000000030\r\n<B>x</B>"},
        {"no header <B>x</B>"},
        {""},
    };
    for (const auto& c : bad)
        EXPECT_EQ(CNoteClipboard::FragmentOf(c.data), L"") << c.data;
}

namespace {

// What a note's first line draws: the dark pixels, the rows that hold them,
// and the pixels of one colour.
struct Ink {
    int dark = 0;
    int top = -1, bottom = -1;
    int coloured = 0;
    int widestDarkRow = 0; // the most dark pixels in one row
};

Ink InkOf(CHtmlEditor& editor, COLORREF colour)
{
    const CNoteLayout& layout = editor.GetView().GetLayout();
    PixelCanvas canvas(400, 80);
    RECT all = {0, 0, 400, 80};
    layout.Paint(canvas.dc(), all, 0, NoteStop(), NoteStop());
    Ink ink;
    for (int y = 0; y < 80; ++y) {
        int row = 0;
        for (int x = 0; x < 400; ++x) {
            const COLORREF c = canvas.Pixel(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) {
                ++row;
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
            }
            ink.coloured += c == colour;
        }
        ink.dark += row;
        ink.widestDarkRow = std::max(ink.widestDarkRow, row);
    }
    return ink;
}

} // namespace

// Each format is drawn: a formatted word against the same word plain.
TEST_F(NoteEditorTest, FormatsAreDrawn)
{
    MakeReadyEditor();
    Load("<HTML><BODY><DIV>Wording mmm</DIV></BODY></HTML>");
    const Ink plain = InkOf(*m_editor, RGB(0xff, 0xff, 0x00));
    ASSERT_GT(plain.dark, 50);
    const struct {
        const char* body;
        const char* what;
        std::function<bool(const Ink&)> shown;
    } cases[] = {
        {"<B>Wording mmm</B>", "bold is darker", [&](const Ink& i) { return i.dark > plain.dark * 6 / 5; }},
        {"<U>Wording mmm</U>", "underline is a dark row",
         [&](const Ink& i) { return i.widestDarkRow > plain.widestDarkRow * 2; }},
        {"<FONT size=6>Wording mmm</FONT>", "a larger size is taller",
         [&](const Ink& i) { return i.bottom - i.top > (plain.bottom - plain.top) * 3 / 2; }},
        {"<FONT style=\"background-color: #ffff00\">Wording mmm</FONT>", "the background is filled",
         [&](const Ink& i) { return i.coloured > 100; }},
    };
    for (const auto& c : cases) {
        Load((std::string("<HTML><BODY><DIV>") + c.body + "</DIV></BODY></HTML>").c_str());
        const Ink ink = InkOf(*m_editor, RGB(0xff, 0xff, 0x00));
        EXPECT_TRUE(c.shown(ink)) << c.body << ": " << c.what << " (dark " << ink.dark << " vs " << plain.dark
                                  << ", rows " << ink.top << "-" << ink.bottom << " vs " << plain.top << "-"
                                  << plain.bottom << ", widest row " << ink.widestDarkRow << " vs "
                                  << plain.widestDarkRow << ", coloured " << ink.coloured << ")";
    }
}

// Line breaks and tabs left inside a text run are drawn as the blanks they
// were measured as: no box glyphs, and the words after them where the layout
// put them, so the note looks exactly like the same note written with blanks.
TEST_F(NoteEditorTest, LineBreaksAndTabsInARunAreDrawnAsBlanks)
{
    MakeReadyEditor();
    const struct {
        const char* written;
        const char* blanks;
    } cases[] = {
        {"<DIV>Wording\nmmm\tand\r\nmore\n\twords, 思维\n导图</DIV>",
         "<DIV>Wording mmm and more words, 思维 导图</DIV>"},
        {"<PRE>Wording\tmmm\t\tand</PRE>", "<PRE>Wording mmm  and</PRE>"},
    };
    auto draw = [this](const char* body) {
        Load((std::string("<HTML><BODY>") + body + "</BODY></HTML>").c_str());
        auto canvas = std::make_unique<PixelCanvas>(400, 60);
        RECT all = {0, 0, 400, 60};
        m_editor->GetView().GetLayout().Paint(canvas->dc(), all, 0, NoteStop(), NoteStop());
        return canvas;
    };
    int n = 0;
    for (const auto& c : cases) {
        const auto written = draw(c.written);
        const auto blanks = draw(c.blanks);
        written->SaveBmp(
            testing_support::OutputPath(("note-blanks-" + std::to_string(++n) + ".bmp").c_str()));
        ASSERT_GT(blanks->CountNot(RGB(255, 255, 255)), 200);
        int differ = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 400; ++x)
                differ += written->Pixel(x, y) != blanks->Pixel(x, y);
        EXPECT_EQ(differ, 0) << c.written;
    }
}

// The owner hears that the editor is ready, then that the filter ran.
TEST_F(NoteEditorTest, TheOwnerHearsOfReadinessAndEveryFilterRun)
{
    std::vector<WPARAM> heard;
    // The owner's window procedure is replaced for the test's length.
    static std::vector<WPARAM>* s_heard = nullptr;
    s_heard = &heard;
    const auto proc = [](HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_IDLEUPDATECMDUI && s_heard != nullptr)
            s_heard->push_back(wParam);
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    };
    const LONG_PTR old = ::SetWindowLongPtrA(m_frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+proc));
    MakeReadyEditor();
    testing_support::PumpMessages();
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], static_cast<WPARAM>(CHtmlEditor::NOTIFY_READY));
    EXPECT_EQ(heard[1], static_cast<WPARAM>(CHtmlEditor::NOTIFY_FILTERED));
    heard.clear();
    Load("<HTML><BODY><DIV>a</DIV></BODY></HTML>");
    testing_support::PumpMessages();
    EXPECT_NE(std::find(heard.begin(), heard.end(), static_cast<WPARAM>(CHtmlEditor::NOTIFY_FILTERED)),
              heard.end());
    ::SendMessageW(View(), WM_CHAR, 'b', 1);
    EXPECT_EQ(heard.back(), static_cast<WPARAM>(CHtmlEditor::NOTIFY_EDITED));
    ::SetWindowLongPtrA(m_frame, GWLP_WNDPROC, old);
    s_heard = nullptr;
}

namespace {

// Types text into the view as the keyboard does: characters as WM_CHAR, a
// line feed as the Enter key.
void Type(HWND view, const std::wstring& text)
{
    for (wchar_t ch : text) {
        if (ch == L'\n') {
            ::SendMessageW(view, WM_KEYDOWN, VK_RETURN, 1);
            ::SendMessageW(view, WM_CHAR, L'\r', 1);
            ::SendMessageW(view, WM_KEYUP, VK_RETURN, 0xC0000001);
        } else {
            ::SendMessageW(view, WM_CHAR, ch, 1);
        }
    }
}

} // namespace

// An address followed by a character that cannot belong to it becomes a
// link, as soon as that character is typed.
TEST_F(NoteEditorTest, TypedAddressesBecomeLinks)
{
    MakeReadyEditor();
    const auto links = [this] {
        std::vector<std::wstring> found;
        for (const CNoteNodePtr& a : Doc().GetElementsByTagName(L"A"))
            found.push_back(*a->FindAttribute(L"href") + L" " + a->GetTextContent());
        return found;
    };
    struct Case {
        const wchar_t* typed;
        std::vector<std::wstring> links;
    } cases[] = {
        {L"www.example.com ", {L"http://www.example.com www.example.com"}},
        {L"see http://example.org/a?b=1&c=2, then",
         {L"http://example.org/a?b=1&c=2 http://example.org/a?b=1&c=2"}},
        {L"(https://example.org/x) ", {L"https://example.org/x https://example.org/x"}},
        {L"写信给li.lei@example.com。", {L"mailto:li.lei@example.com li.lei@example.com"}},
        {L"访问www.example.com获取", {L"http://www.example.com www.example.com"}},
        {L"ftp.example.com\nnext", {L"ftp://ftp.example.com ftp.example.com"}},
        {L"end at www.example.com. ", {L"http://www.example.com www.example.com"}},
        {L"two www.a.example and file:///C:/notes/a.txt ",
         {L"http://www.a.example www.a.example", L"file:///C:/notes/a.txt file:///C:/notes/a.txt"}},
        // not addresses
        {L"example.com www. http:// a@b javascript:alert(1) mailto: ", {}},
        // still being typed: nothing has ended it
        {L"www.example.com", {}},
    };
    for (const Case& c : cases) {
        Load("<HTML><BODY><DIV></DIV></BODY></HTML>");
        Type(View(), c.typed);
        EXPECT_EQ(links(), c.links) << "case " << (&c - cases);
        std::wstring typed = c.typed;
        typed.erase(std::remove(typed.begin(), typed.end(), L'\n'), typed.end());
        EXPECT_EQ(BodyText(), typed) << "case " << (&c - cases) << ": the text stays as typed";
    }

    // The note's HTML holds the link, typing goes on after it, and the link
    // is one step of undo: Ctrl+Z gives the text back as typed.
    Load("<HTML><BODY><DIV>note</DIV></BODY></HTML>");
    ::SendMessageW(View(), WM_KEYDOWN, VK_END, 0);
    Type(View(), L" www.example.com and");
    EXPECT_NE(Html().find("note <A href=\"http://www.example.com\">www.example.com</A> and</DIV>"),
              std::string::npos)
        << Html();
    const std::string linked = Html();
    {
        KeysDown ctrl(true);
        Key('Z'); // the typing after the link
        EXPECT_NE(Html().find("www.example.com</A> </DIV>"), std::string::npos) << Html();
        Key('Z'); // the link
        EXPECT_EQ(Count(L"A"), 0);
        EXPECT_EQ(BodyText(), L"note www.example.com ");
        Key('Y');
        Key('Y');
    }
    EXPECT_EQ(Html(), linked);

    // Typing inside a link makes no link in it; with detection switched off
    // an address stays text.
    Doc().SetCaret(Doc().GetElementsByTagName(L"A")[0]->GetFirstChild(), 3);
    Type(View(), L"www.b.example ");
    EXPECT_EQ(Count(L"A"), 1) << Html();
    VARIANT off;
    VariantInit(&off);
    off.vt = VT_BOOL;
    off.boolVal = VARIANT_FALSE;
    EXPECT_TRUE(m_editor->ExecCommand(CHtmlDocument::CMD_AUTO_URL_DETECT, off, TRUE));
    Load("<HTML><BODY><DIV></DIV></BODY></HTML>");
    Type(View(), L"www.example.com ");
    EXPECT_EQ(Count(L"A"), 0) << Html();
}

// The note menu's merge on two cells at the span cap leaves a table the
// other table commands still work on.
TEST_F(NoteEditorTest, MergingCellsAtTheSpanCapKeepsTheTableWhole)
{
    MakeReadyEditor();
    Load("<HTML><BODY><TABLE><TR><TD colspan=1000>a</TD><TD colspan=1000>b</TD></TR>"
         "<TR><TD colspan=1000>c</TD><TD colspan=1000>d</TD></TR></TABLE></BODY></HTML>");
    testing_support::TakeMessageBoxes();
    const auto menu = [this](UINT id) {
        static UINT s_id = 0;
        s_id = id;
        NoteMenuTracker old =
            CHtmlEditorServerWnd::SetMenuTracker([](CMenu&, int, int, CWnd*) -> UINT { return s_id; });
        ::SendMessageW(View(), WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
        CHtmlEditorServerWnd::SetMenuTracker(old);
    };
    ::SendMessageW(View(), WM_KEYDOWN, VK_HOME, 0);
    menu(CHtmlEditorServerWnd::ID_NOTE_MERGE);
    EXPECT_NE(Html().find("<TR><TD colspan=2><DIV>a&nbsp;b</DIV></TD></TR><TR><TD>c</TD><TD>d</TD></TR>"),
              std::string::npos)
        << Html();
    Doc().SetCaret(Doc().GetElementsByTagName(L"TD")[0].get());
    menu(CHtmlEditorServerWnd::ID_NOTE_ROW_BELOW);
    EXPECT_EQ(Count(L"TD"), 5);
    EXPECT_TRUE(testing_support::TakeMessageBoxes().empty()) << "no table called broken";
    // Ctrl+Z takes the row and then the merge back
    {
        KeysDown ctrl(true);
        Key('Z');
        Key('Z');
    }
    EXPECT_EQ(Count(L"TD"), 4);
    EXPECT_NE(Html().find("<TD colspan=1000>b</TD>"), std::string::npos) << Html();
}
