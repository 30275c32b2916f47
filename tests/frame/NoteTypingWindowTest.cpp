// The note page as a user types in it: keys and clicks as input events
// through the program's loop, then the clipboard's copy of what was
// selected after ordinary edits, and what pasting, cutting and deleting
// leave behind.
#include "frame/CNotePanel.h"
#include "notes/CNoteClipboard.h"
#include "notes/CNoteEditing.h"
#include "notes/CNoteWriter.h"
#include "tests/frame/ChildProgram.h"
#include "tests/frame/FrameFixture.h"
#include "tests/frame/UserInput.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using frame_test::FrameTest;

// The text of the blocks of some HTML, one line each (a BR ends a line
// too); inline formats add nothing.
std::vector<std::wstring> LinesOf(const std::wstring& html)
{
    CNoteDocument doc;
    doc.Load(L"<HTML><BODY>" + html + L"</BODY></HTML>");
    std::vector<std::wstring> lines(1);
    CNoteNode* body = doc.GetBody();
    for (CNoteNode* n = body->GetFirstChild(); n != nullptr; n = n->NextInTree(body)) {
        const bool block = n->IsElement() && !CNoteEditing::IsInlineFormat(n->GetTag());
        if (n->IsText())
            lines.back() += n->GetText();
        else if (block && !lines.back().empty())
            lines.emplace_back();
    }
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

// The note page of a started program, ready, with the pointer clicked at
// the end of its text.
bool ClickIntoNotePage(CWinThread& app, CMainFrame& frame)
{
    frame.SetForegroundWindow();
    frame.ShowNotePage();
    CHtmlEditor* pEditor = nullptr;
    for (int i = 0; i < 200; ++i) {
        user_input::RunLoop(app);
        pEditor = frame.GetNotePanel().GetEditor();
        if (pEditor != nullptr && pEditor->IsReady() && ::IsWindowVisible(pEditor->GetView().GetSafeHwnd()))
            break;
        pEditor = nullptr;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    if (pEditor == nullptr)
        return false;
    HWND hView = pEditor->GetView().GetSafeHwnd();
    RECT rc;
    ::GetClientRect(hView, &rc);
    return user_input::Click(app, hView, POINT{rc.right / 2, rc.bottom - 10}) && ::GetFocus() == hView;
}

class NoteTypingTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_TRUE(ClickIntoNotePage(*app, *frame));
    }
    CNoteView& Note() { return frame->GetNotePanel().GetEditor()->GetView(); }
    HWND View() { return Note().GetSafeHwnd(); }
    bool Key(WORD vk, bool ctrl = false, bool shift = false)
    {
        return user_input::Key(*app, vk, ctrl, shift);
    }
    bool Keys(WORD vk, int n, bool shift = false) { return user_input::Keys(*app, vk, n, false, shift); }
    bool Type(const std::wstring& text) { return user_input::Type(*app, text); }
    // Ctrl+Home, the caret moved right past skip characters, then Shift+Right
    // over count more (a line break is one).
    bool SelectFromStart(int skip, int count)
    {
        return Key(VK_HOME, true) && Keys(VK_RIGHT, skip) && Keys(VK_RIGHT, count, true);
    }

    // What the page shows selected.
    std::wstring Selected()
    {
        NoteStop anchor, caret;
        if (!Note().GetStops(anchor, caret))
            return std::wstring();
        return Note().GetLayout().TextBetween(std::min(anchor, caret), std::max(anchor, caret));
    }
    // The note's text, a line a block.
    std::vector<std::wstring> NoteLines()
    {
        return LinesOf(CNoteWriter::Inner(Note().GetDocument()->GetBody()));
    }
    // The clipboard's HTML fragment and its text (code page 936 bytes).
    static std::wstring ClipboardHtml()
    {
        std::wstring html;
        if (!::OpenClipboard(nullptr))
            return html;
        if (HANDLE mem = ::GetClipboardData(CNoteClipboard::HtmlFormatId())) {
            if (const auto* p = static_cast<const char*>(::GlobalLock(mem))) {
                html = CNoteClipboard::FragmentOf(std::string(p, ::GlobalSize(mem)));
                ::GlobalUnlock(mem);
            }
        }
        ::CloseClipboard();
        return html;
    }
    static std::string ClipboardText()
    {
        std::string text;
        if (!::OpenClipboard(nullptr))
            return text;
        if (HANDLE mem = ::GetClipboardData(CF_TEXT)) {
            if (const auto* p = static_cast<const char*>(::GlobalLock(mem))) {
                text.assign(p, strnlen(p, ::GlobalSize(mem)));
                ::GlobalUnlock(mem);
            }
        }
        ::CloseClipboard();
        return text;
    }
    static void EmptyClipboard()
    {
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }
};

} // namespace

// Three lines typed, a word made bold, a delete across the first two
// lines: what is then selected across the rest is what Ctrl+C puts on the
// clipboard, as HTML and as text, and what Ctrl+V puts back; a bold word cut
// with the line after it goes to the clipboard with its format; Ctrl+A and
// Delete leave nothing.
TEST_F(NoteTypingTest, ACopyAfterEditsHoldsWhatWasSelected)
{
    ASSERT_TRUE(Type(L"aa bb\ncc dd ee ff\nnext"));
    ASSERT_EQ(NoteLines(), (std::vector<std::wstring>{L"aa bb", L"cc dd ee ff", L"next"}));
    // "bb" made bold
    ASSERT_TRUE(Key(VK_HOME, true));
    ASSERT_TRUE(Key(VK_END));
    ASSERT_TRUE(Keys(VK_LEFT, 2, true));
    ASSERT_EQ(Selected(), L"bb");
    ASSERT_TRUE(Key('B', true));
    // " bb" to "cc dd" deleted: the lines join
    ASSERT_TRUE(SelectFromStart(2, 9));
    ASSERT_EQ(Selected(), L" bb\r\ncc dd");
    ASSERT_TRUE(Key(VK_DELETE));
    ASSERT_EQ(NoteLines(), (std::vector<std::wstring>{L"aa ee ff", L"next"}));
    // " ee ff" and the next line copied
    ASSERT_TRUE(Keys(VK_RIGHT, 11, true));
    ASSERT_EQ(Selected(), L" ee ff\r\nnext");
    EmptyClipboard();
    ASSERT_TRUE(Key('C', true));
    EXPECT_EQ(ClipboardText(), " ee ff\r\nnext");
    const std::wstring html = ClipboardHtml();
    EXPECT_EQ(LinesOf(html), (std::vector<std::wstring>{L" ee ff", L"next"})) << html;
    // pasted on a line of its own at the end
    ASSERT_TRUE(Key(VK_END, true));
    ASSERT_TRUE(Key(VK_RETURN));
    ASSERT_TRUE(Key('V', true));
    EXPECT_EQ(NoteLines(), (std::vector<std::wstring>{L"aa ee ff", L"next", L" ee ff", L"next"}));
    // "ee" made bold, then cut with what follows it into the next line
    ASSERT_TRUE(SelectFromStart(3, 2));
    ASSERT_EQ(Selected(), L"ee");
    ASSERT_TRUE(Key('B', true));
    ASSERT_TRUE(SelectFromStart(3, 8));
    ASSERT_EQ(Selected(), L"ee ff\r\nne");
    EmptyClipboard();
    ASSERT_TRUE(Key('X', true));
    EXPECT_EQ(ClipboardText(), "ee ff\r\nne");
    const std::wstring cut = ClipboardHtml();
    EXPECT_EQ(LinesOf(cut), (std::vector<std::wstring>{L"ee ff", L"ne"})) << cut;
    EXPECT_NE(cut.find(L"<B>ee</B>"), std::wstring::npos) << cut;
    EXPECT_EQ(NoteLines(), (std::vector<std::wstring>{L"aa xt", L" ee ff", L"next"}));
    // everything selected and deleted
    ASSERT_TRUE(Key('A', true));
    ASSERT_TRUE(Key(VK_DELETE));
    EXPECT_EQ(NoteLines(), std::vector<std::wstring>{});
}

// ---- A note typed without a pause, and the process killed while typing.

using frame_test::ChildProgram;

// Run by the test below in a process of its own: keys come one after the
// other, each as soon as the last was handled, for a few times the moment
// an edit waits to be stored; then the program stops where it is.
TEST(NoteTypingChild, DISABLED_TypesWithoutAPause)
{
    ChildProgram child;
    CMainFrame* pFrame = child.Start();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(ClickIntoNotePage(child.App(), *pFrame));
    const std::wstring words = L"steady keys \x4E0D\x505C\x5730\x6253\x5B57 ";
    std::wstring typed;
    const DWORD start = ::GetTickCount();
    for (size_t i = 0; ::GetTickCount() - start < 3 * CNotePanel::STORE_DELAY_MS; ++i) {
        const wchar_t ch = words[i % words.size()];
        ASSERT_TRUE(user_input::TypeChar(child.App(), ch));
        typed += ch;
    }
    const std::string file = child.Folder() + "\\typed.txt";
    ASSERT_TRUE(testing_support::WriteFileBytes(file, typed.data(), typed.size() * sizeof(wchar_t)));
    child.ReadyAndHang();
}

class NoteRecoveryTest : public FrameTest {
protected:
    void SetUp() override { CreateDirectoryTree(RecoveryFolder().c_str()); }
};

TEST_F(NoteRecoveryTest, ANoteTypedWithoutAPauseComesBackAfterTheProcessWasKilled)
{
    ASSERT_NO_FATAL_FAILURE(
        frame_test::RunAndKillChild(RecoveryFolder(), "NoteTypingChild.DISABLED_TypesWithoutAPause"));
    const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(RecoveryFolder() + "\\typed.txt");
    ::DeleteFileA((RecoveryFolder() + "\\typed.txt").c_str());
    const std::wstring typed(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    ASSERT_FALSE(typed.empty());
    dialogs.answers = {IDYES};
    StartProgram("");
    ASSERT_EQ(dialogs.asked.size(), 1u) << "the leftover is offered";
    ASSERT_EQ(frame->GetViewCount(), 1);
    frame->ShowNotePage();
    testing_support::PumpMessages();
    CHtmlEditor* pEditor = frame->GetNotePanel().GetEditor();
    ASSERT_NE(pEditor, nullptr);
    ::SendMessageA(pEditor->m_hWnd, WM_TIMER, CHtmlEditor::TIMER_CLEANUP, 0);
    std::wstring note = pEditor->GetView().GetDocument()->GetBody()->GetTextContent();
    std::replace(note.begin(), note.end(), L'\xA0', L' ');
    EXPECT_FALSE(note.empty());
    EXPECT_EQ(typed.substr(0, note.size()), note) << "what was typed, up to a moment before the end";
}
