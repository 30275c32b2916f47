// The in-place editor as a real window, driven by the messages a user's
// keys and mouse send: editing tables, double-byte text, selection, the
// clipboard, the sizing rule, the end message and what the paint shows.
#include "EditTestSupport.h"
#include "canvas/CBasicEdit.h"
#include "canvas/CColorRuns.h"
#include "framework/AfxMsgMap.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Holds the editor as the map view does: it owns the object and, unless
// told otherwise, destroys it when the editor reports Enter or Esc.
class EditHost : public CWnd {
public:
    EditHost()
    {
        CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 40, 40, 600, 300, nullptr,
                 nullptr);
    }
    // The editor goes first: its window reports losing the focus to the host.
    ~EditHost() override { m_pEdit.reset(); }

    std::unique_ptr<CBasicEdit> m_pEdit;
    std::vector<int> m_ends;
    std::vector<UINT> m_notes;
    bool m_bDeleteOnEnd = true;

protected:
    LRESULT OnEditEnd(WPARAM wParam, LPARAM /*lParam*/)
    {
        m_ends.push_back(static_cast<int>(wParam));
        if (m_bDeleteOnEnd)
            m_pEdit.reset();
        return 0;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM /*lParam*/) override
    {
        if (LOWORD(wParam) == 1234)
            m_notes.push_back(HIWORD(wParam));
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EditHost, CWnd)
ON_MESSAGE(WM_BASICEDIT_END, OnEditEnd)
END_MESSAGE_MAP()

// One shown host for the whole program: showing a top-level window costs
// seconds under Xvfb. It lives to the process's end.
EditHost& SharedHost()
{
    static EditHost* host = new EditHost;
    return *host;
}

class BasicEditTest : public ::testing::Test {
protected:
    BasicEditTest() : host(SharedHost()) {}

    void SetUp() override
    {
        SetModifiers(false, false);
        host.m_ends.clear();
        host.m_bDeleteOnEnd = true;
        host.m_pEdit = std::make_unique<CBasicEdit>(&host, CRect(20, 20, 120, 40), 1234, 4, 100, "新宋体");
        ASSERT_NE(edit().m_hWnd, nullptr);
        edit().UpdateMetrics();
        edit().SetFocus();
        host.m_notes.clear();
    }
    void TearDown() override
    {
        SetModifiers(false, false);
        host.m_pEdit.reset();
        testing_support::PumpMessages();
    }

    CBasicEdit& edit() { return *host.m_pEdit; }
    std::string Text()
    {
        CString text;
        edit().GetText(text);
        return Bytes(text);
    }
    void Key(UINT vk, bool ctrl = false, bool shift = false)
    {
        using namespace testing_support;
        PressKey(edit().m_hWnd, vk, (ctrl ? KEY_CTRL : KEY_SENT) | (shift ? KEY_SHIFT : KEY_SENT));
    }
    void Type(const char* bytes)
    {
        for (const char* p = bytes; *p != '\0'; ++p)
            edit().SendMessage(WM_CHAR, static_cast<unsigned char>(*p), 1);
    }
    CRect WindowRect()
    {
        CRect rect;
        edit().GetWindowRect(&rect);
        host.ScreenToClient(&rect);
        return rect;
    }

    EditHost& host;
};

} // namespace

TEST_F(BasicEditTest, NewEditorHoldsOneEmptyLineInTheDefaultColour)
{
    CString text, runs;
    EXPECT_EQ(edit().GetText(text), 1);
    EXPECT_EQ(Bytes(text), "");
    EXPECT_EQ(edit().GetColorRuns(runs), 1);
    EXPECT_EQ(Bytes(runs), "000-01#000080");
    EXPECT_EQ(edit().GetCaret(), CPoint(0, 0));
}

TEST_F(BasicEditTest, SetTextSplitsLinesAndExpandsTabs)
{
    edit().SetText("a\tb\r\n\tc\nlast");
    EXPECT_EQ(edit().GetLineCount(), 3);
    EXPECT_EQ(Bytes(edit().GetLine(0)), "a   b\r"); // CR stays in the line
    EXPECT_EQ(Bytes(edit().GetLine(1)), "    c");
    EXPECT_EQ(Text(), "a   b\r\n    c\nlast");
    EXPECT_EQ(host.m_notes.back(), static_cast<UINT>(EN_CHANGE));
}

// One key on a text with the caret (and anchor) given: the text, caret and
// anchor after it.
struct KeyCase {
    const char* name;
    const char* text;
    int anchorCol, anchorLine, caretCol, caretLine;
    UINT key;
    bool ctrl, shift;
    const char* after;
    int afterCaretCol, afterCaretLine, afterAnchorCol, afterAnchorLine;
};

// "中" and "文" are double-byte: two columns each.
const KeyCase KEY_CASES[] = {
    {"backspace at the very start", "abc", 0, 0, 0, 0, VK_BACK, false, false, "abc", 0, 0, 0, 0},
    {"delete at the very end", "ab\ncd", 2, 1, 2, 1, VK_DELETE, false, false, "ab\ncd", 2, 1, 2, 1},
    {"backspace joins the lines", "ab\ncd", 0, 1, 0, 1, VK_BACK, false, false, "abcd", 2, 0, 2, 0},
    {"delete joins the lines", "ab\ncd", 2, 0, 2, 0, VK_DELETE, false, false, "abcd", 2, 0, 2, 0},
    {"backspace takes a whole double-byte character", "a中b", 3, 0, 3, 0, VK_BACK, false, false, "ab", 1, 0,
     1, 0},
    {"delete takes a whole double-byte character", "a中b", 1, 0, 1, 0, VK_DELETE, false, false, "ab", 1, 0, 1,
     0},
    {"backspace deletes the selection", "abcdef", 1, 0, 4, 0, VK_BACK, false, false, "aef", 1, 0, 1, 0},
    {"delete of a selection across lines", "abcd\nefg\nhij", 2, 0, 1, 2, VK_DELETE, false, false, "abij", 2,
     0, 2, 0},
    {"left steps over a double-byte character", "a中b", 3, 0, 3, 0, VK_LEFT, false, false, "a中b", 1, 0, 1,
     0},
    {"right steps over a double-byte character", "a中b", 1, 0, 1, 0, VK_RIGHT, false, false, "a中b", 3, 0, 3,
     0},
    {"left from a line start goes up", "ab\ncd", 0, 1, 0, 1, VK_LEFT, false, false, "ab\ncd", 2, 0, 2, 0},
    {"left at the very start stays", "ab", 0, 0, 0, 0, VK_LEFT, false, false, "ab", 0, 0, 0, 0},
    {"right at a line end goes down", "ab\ncd", 2, 0, 2, 0, VK_RIGHT, false, false, "ab\ncd", 0, 1, 0, 1},
    {"right at the very end stays", "ab\ncd", 2, 1, 2, 1, VK_RIGHT, false, false, "ab\ncd", 2, 1, 2, 1},
    {"an arrow drops the selection", "abcd", 0, 0, 3, 0, VK_LEFT, false, false, "abcd", 2, 0, 2, 0},
    {"shift+right extends from the anchor", "abcd", 1, 0, 2, 0, VK_RIGHT, false, true, "abcd", 3, 0, 1, 0},
    {"shift+left selects a double-byte character", "a中", 3, 0, 3, 0, VK_LEFT, false, true, "a中", 1, 0, 3,
     0},
    {"up keeps the column", "abcd\nefgh", 3, 1, 3, 1, VK_UP, false, false, "abcd\nefgh", 3, 0, 3, 0},
    {"up clamps to a shorter line", "ab\nefgh", 4, 1, 4, 1, VK_UP, false, false, "ab\nefgh", 2, 0, 2, 0},
    {"up never lands inside a character", "a中中\nabcdef", 4, 1, 4, 1, VK_UP, false, false, "a中中\nabcdef",
     3, 0, 3, 0},
    {"down on the last line stays", "ab\ncd", 1, 1, 1, 1, VK_DOWN, false, false, "ab\ncd", 1, 1, 1, 1},
    {"shift+down selects to the line below", "abc\ndef", 1, 0, 1, 0, VK_DOWN, false, true, "abc\ndef", 1, 1,
     1, 0},
    {"home", "ab\ncd", 2, 1, 2, 1, VK_HOME, false, false, "ab\ncd", 0, 1, 0, 1},
    {"ctrl+home", "ab\ncd", 2, 1, 2, 1, VK_HOME, true, false, "ab\ncd", 0, 0, 0, 0},
    {"end", "ab\ncdef", 0, 0, 0, 0, VK_END, false, false, "ab\ncdef", 2, 0, 2, 0},
    {"ctrl+end", "ab\ncdef", 0, 0, 0, 0, VK_END, true, false, "ab\ncdef", 4, 1, 4, 1},
    {"shift+end selects to the line end", "abcd", 1, 0, 1, 0, VK_END, false, true, "abcd", 4, 0, 1, 0},
    {"ctrl+left to the word start", "foo bar", 7, 0, 7, 0, VK_LEFT, true, false, "foo bar", 4, 0, 4, 0},
    {"ctrl+left passes spaces first", "foo bar  ", 9, 0, 9, 0, VK_LEFT, true, false, "foo bar  ", 4, 0, 4, 0},
    {"ctrl+left onto punctuation left of the caret", "foo,", 4, 0, 4, 0, VK_LEFT, true, false, "foo,", 3, 0,
     3, 0},
    {"ctrl+left over Chinese text", "ab 中文", 7, 0, 7, 0, VK_LEFT, true, false, "ab 中文", 3, 0, 3, 0},
    {"ctrl+left at a line start", "ab\ncd", 0, 1, 0, 1, VK_LEFT, true, false, "ab\ncd", 2, 0, 2, 0},
    {"ctrl+right to the word end", "foo bar", 0, 0, 0, 0, VK_RIGHT, true, false, "foo bar", 3, 0, 3, 0},
    {"ctrl+right passes spaces then a word", "foo bar", 3, 0, 3, 0, VK_RIGHT, true, false, "foo bar", 7, 0, 7,
     0},
    {"ctrl+right steps over punctuation", "a,b", 1, 0, 1, 0, VK_RIGHT, true, false, "a,b", 2, 0, 2, 0},
    {"ctrl+right at a line end", "ab\ncd", 2, 0, 2, 0, VK_RIGHT, true, false, "ab\ncd", 0, 1, 0, 1},
    {"ctrl+a selects all", "ab\ncde", 1, 0, 1, 0, 'A', true, false, "ab\ncde", 3, 1, 0, 0},
    {"a without ctrl is no command", "ab", 1, 0, 1, 0, 'A', false, false, "ab", 1, 0, 1, 0},
};

class BasicEditKeyTest : public BasicEditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BasicEditKeyTest, KeyChangesTextCaretAndAnchor)
{
    const KeyCase& c = GetParam();
    edit().SetText(c.text);
    edit().SetSel(c.anchorCol, c.anchorLine, c.caretCol, c.caretLine);
    Key(c.key, c.ctrl, c.shift);
    EXPECT_EQ(Text(), c.after);
    EXPECT_EQ(edit().GetCaret(), CPoint(c.afterCaretCol, c.afterCaretLine));
    EXPECT_EQ(edit().GetAnchor(), CPoint(c.afterAnchorCol, c.afterAnchorLine));
    CString runs;
    EXPECT_EQ(edit().GetColorRuns(runs), edit().GetLineCount());
}

INSTANTIATE_TEST_SUITE_P(Keys, BasicEditKeyTest, ::testing::ValuesIn(KEY_CASES), NameFromRow());

TEST_F(BasicEditTest, EnterCommitsEscCancelsAndCtrlEnterBreaksTheLine)
{
    host.m_bDeleteOnEnd = false;
    edit().SetText("abcd");
    edit().MoveCaret(2, 0);
    edit().SetSel(2, 0, 2, 0);
    Key(VK_RETURN, true);
    testing_support::PumpMessages();
    EXPECT_EQ(Text(), "ab\ncd");
    EXPECT_EQ(edit().GetCaret(), CPoint(0, 1));
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE, true);
    EXPECT_EQ(host.m_ends, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(Text(), "ab\ncd"); // Enter inserted nothing
}

// The parent destroys the editor inside the end message; the key handler
// must not touch the object afterwards, and the window goes with it.
TEST_F(BasicEditTest, ParentMayDeleteTheEditorWhileHandlingTheEnd)
{
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        SetUp();
        const HWND hwnd = edit().m_hWnd;
        ::SendMessageA(hwnd, WM_KEYDOWN, key, 1);
        EXPECT_FALSE(host.m_pEdit);
        EXPECT_FALSE(::IsWindow(hwnd));
        EXPECT_EQ(host.m_ends, (std::vector<int>{key == VK_RETURN ? 1 : 0}));
    }
}

struct TypeCase {
    const char* text;
    int col;
    const char* typed;
    const char* after;
    int afterCol, afterLine;
};

const TypeCase TYPE_CASES[] = {
    {"abcde", 5, "\t", "abcde   ", 8, 0},  // tab at column 5 with stops of 4: three spaces
    {"abcd", 4, "\t", "abcd    ", 8, 0},   // at a stop: four
    {"ab", 1, "x", "axb", 2, 0},           // a plain byte at the caret
    {"ab", 1, "\r", "a\nb", 0, 1},         // CR breaks the line
    {"ab", 2, "\x01\x08\x1b", "ab", 2, 0}, // other control characters are ignored
    {"ab", 1, "中文", "a中文b", 5, 0},     // double-byte characters as byte pairs
    {"a", 1, "\xd6", "a", 1, 0},           // a lone lead byte waits for its trail
    {"a", 1, "\xd6\r", "a\n", 0, 1},       // and is dropped when none comes
};

class BasicEditTypeTest : public BasicEditTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(BasicEditTypeTest, TypingInsertsAtTheCaret)
{
    const TypeCase& c = GetParam();
    edit().SetText(c.text);
    edit().SetSel(c.col, 0, c.col, 0);
    host.m_notes.clear();
    Type(c.typed);
    EXPECT_EQ(Text(), c.after);
    EXPECT_EQ(edit().GetCaret(), CPoint(c.afterCol, c.afterLine));
}

INSTANTIATE_TEST_SUITE_P(Typing, BasicEditTypeTest, ::testing::ValuesIn(TYPE_CASES));

TEST_F(BasicEditTest, ImeCharactersLandWholeAndReplaceTheSelection)
{
    edit().SetText("abc");
    edit().SelectAll();
    const unsigned char* zhong = reinterpret_cast<const unsigned char*>("中");
    edit().SendMessage(WM_IME_CHAR, (zhong[0] << 8) | zhong[1], 1);
    EXPECT_EQ(Text(), "中");
    EXPECT_EQ(edit().GetCaret(), CPoint(2, 0));
    // the caret is never left between the two bytes
    Key(VK_LEFT);
    EXPECT_EQ(edit().GetCaret(), CPoint(0, 0));
}

TEST_F(BasicEditTest, TypingKeepsTheColourRuns)
{
    edit().SetText("abc");
    edit().SetColorRuns("000000#FF0000001002#000080");
    edit().SetSel(1, 0, 1, 0);
    Type("x"); // after the red a: red
    CString runs;
    edit().GetColorRuns(runs);
    EXPECT_EQ(Bytes(runs), "000001#FF0000002003#000080");
    edit().SetSel(1, 0, 3, 0);
    edit().SetSelectionColor(RGB(0, 0, 255));
    edit().GetColorRuns(runs);
    EXPECT_EQ(Bytes(runs), "000000#FF0000001002#0000FF003003#000080");
    Type("\r"); // the break at column 1 keeps the runs with their bytes
    edit().GetColorRuns(runs);
    EXPECT_EQ(Bytes(runs), "000000#FF0000\n000000#000080");
}

// Past column 999 the run records stay 13 characters each.
TEST_F(BasicEditTest, LongLinesKeepWellFormedRunRecords)
{
    const std::string line(1500, 'x');
    edit().SetText(line.c_str());
    edit().SetColorRuns("000499#FF0000500999#00FF00");
    edit().SetSel(1200, 0, 1200, 0);
    Type("yz");
    Key(VK_BACK);
    edit().SetSel(0, 0, 0, 0);
    Type("\r");
    Key(VK_BACK);
    edit().SetSel(1400, 0, 1400, 0);
    Type("\r");
    Key(VK_BACK); // joins them again
    CString runs;
    edit().GetColorRuns(runs);
    EXPECT_EQ(Text().size(), 1501u);
    ASSERT_EQ(runs.GetLength() % CColorRuns::RecordLength, 0) << runs.GetString();
    for (int i = 0; i < runs.GetLength(); i += CColorRuns::RecordLength) {
        for (int k : {0, 1, 2, 3, 4, 5})
            EXPECT_TRUE(isdigit(static_cast<unsigned char>(runs[i + k]))) << runs.GetString();
        EXPECT_EQ(runs[i + 6], '#');
    }
    EXPECT_EQ(CColorRuns::GetColor(runs, 10), RGB(255, 0, 0));
    EXPECT_EQ(CColorRuns::GetColor(runs, 700), RGB(0, 255, 0));
}

TEST_F(BasicEditTest, SizeFollowsTheTextAndGrowsLeftPastTheRoom)
{
    const int cw = edit().GetCharWidth(), lh = edit().GetLineHeight();
    edit().SetText("abc");
    EXPECT_EQ(WindowRect(), CRect(20, 20, 20 + 20 * cw + 8, 20 + lh + 8));
    edit().SetText("abcdefghijklmnopqrstuvwxy\nz");
    EXPECT_EQ(WindowRect(), CRect(20, 20, 20 + 25 * cw + 8, 20 + 2 * lh + 8));
    edit().SetRoomWidth(25 * cw + 8 - 30);
    EXPECT_EQ(WindowRect(), CRect(-10, 20, -10 + 25 * cw + 8, 20 + 2 * lh + 8));
    // deleting lines shrinks it back
    edit().SelectAll();
    Key(VK_DELETE);
    EXPECT_EQ(WindowRect(), CRect(20, 20, 20 + 20 * cw + 8, 20 + lh + 8));
}

TEST_F(BasicEditTest, CopyCutAndPasteGoThroughTheSystemClipboard)
{
    edit().SetText("abcd\nefg");
    edit().SetSel(2, 0, 1, 1);
    Key('C', true);
    EXPECT_EQ(ClipboardText(host), "cd\r\ne");

    // an empty selection leaves the clipboard as it was
    edit().SetSel(1, 0, 1, 0);
    Key('C', true);
    EXPECT_EQ(ClipboardText(host), "cd\r\ne");

    edit().SetSel(2, 0, 1, 1);
    host.m_notes.clear();
    Key('X', true);
    EXPECT_EQ(Text(), "abfg");
    EXPECT_EQ(ClipboardText(host), "cd\r\ne");
    EXPECT_EQ(host.m_notes, (std::vector<UINT>{EN_CHANGE}));

    // pasting drops CR, expands tabs from the running column, and the rest
    // of the line follows the last pasted line
    ASSERT_TRUE(PutOnClipboard(host, "x\r\ny\tz\r\n中"));
    edit().SetSel(2, 0, 2, 0);
    Key('V', true);
    EXPECT_EQ(Text(), "abx\ny   z\n中fg");
    EXPECT_EQ(edit().GetCaret(), CPoint(2, 2));

    // a paste without a line break puts the caret after it
    ASSERT_TRUE(PutOnClipboard(host, "QQ"));
    edit().SetSel(0, 0, 2, 0);
    Key('V', true);
    EXPECT_EQ(Text(), "QQx\ny   z\n中fg");
    EXPECT_EQ(edit().GetCaret(), CPoint(2, 0));

    // the letters without Ctrl are no commands
    Key('V');
    EXPECT_EQ(Text(), "QQx\ny   z\n中fg");
}

TEST_F(BasicEditTest, PasteKeepsTheColoursOfTheLineItBreaks)
{
    edit().SetText("abcd");
    edit().SetColorRuns("000001#FF0000002003#0000FF");
    ASSERT_TRUE(PutOnClipboard(host, "x\ny"));
    edit().SetSel(2, 0, 2, 0);
    edit().Paste();
    EXPECT_EQ(Text(), "abx\nycd");
    CString runs;
    edit().GetColorRuns(runs);
    EXPECT_EQ(CColorRuns::GetColor(runs, 0), RGB(255, 0, 0));
    const CStringArray lines = CColorRuns::SplitLines(runs);
    EXPECT_EQ(CColorRuns::GetColor(lines[1], 0), CColorRuns::DefaultColor); // the pasted y
    EXPECT_EQ(CColorRuns::GetColor(lines[1], 1), RGB(0, 0, 255));           // c and d keep their blue
    EXPECT_EQ(CColorRuns::GetColor(lines[1], 2), RGB(0, 0, 255));
}

TEST_F(BasicEditTest, ClipboardHeldByAnotherWindowChangesNothing)
{
    edit().SetText("abcd");
    edit().SetSel(0, 0, 2, 0);
    ASSERT_TRUE(::OpenClipboard(host));
    Key('X', true); // the copy cannot open the clipboard, so nothing is cut
    Key('V', true);
    ::CloseClipboard();
    EXPECT_EQ(Text(), "abcd");
    EXPECT_EQ(edit().GetCaret(), CPoint(2, 0));
}

TEST_F(BasicEditTest, MouseSelectsByCharacterAndWord)
{
    edit().SetText("ab中cd\nfoo bar");
    const int cw = edit().GetCharWidth(), lh = edit().GetLineHeight();
    auto at = [&](double cells, int line) {
        return MAKELPARAM(static_cast<int>(4 + cells * cw), 4 + line * lh + lh / 2);
    };
    // a press goes to the nearest boundary
    edit().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(1.2, 0));
    edit().SendMessage(WM_LBUTTONUP, 0, at(1.2, 0));
    EXPECT_EQ(edit().GetCaret(), CPoint(1, 0));
    // a press on the second half of 中 puts the caret after it
    edit().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(3.0, 0));
    EXPECT_EQ(edit().GetCaret(), CPoint(4, 0));
    EXPECT_EQ(edit().GetAnchor(), CPoint(4, 0));
    // dragging moves the caret, the anchor stays
    edit().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(5.5, 1));
    edit().SendMessage(WM_LBUTTONUP, 0, at(5.5, 1));
    EXPECT_EQ(edit().GetCaret(), CPoint(5, 1));
    EXPECT_EQ(edit().GetAnchor(), CPoint(4, 0));
    EXPECT_EQ(::GetCapture(), nullptr);
    // a move without the button changes nothing
    edit().SendMessage(WM_MOUSEMOVE, 0, at(0, 0));
    EXPECT_EQ(edit().GetCaret(), CPoint(5, 1));
    // shift+press keeps the anchor
    SetModifiers(false, true);
    edit().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(1, 1));
    SetModifiers(false, false);
    edit().SendMessage(WM_LBUTTONUP, 0, at(1, 1));
    EXPECT_EQ(edit().GetCaret(), CPoint(1, 1));
    EXPECT_EQ(edit().GetAnchor(), CPoint(4, 0));
    // a double click selects the word, or the one character that is none
    edit().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at(5.5, 1));
    EXPECT_EQ(edit().GetCaret(), CPoint(4, 1));
    EXPECT_EQ(edit().GetAnchor(), CPoint(7, 1));
    edit().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at(3.2, 1));
    EXPECT_EQ(edit().GetCaret(), CPoint(3, 1));
    EXPECT_EQ(edit().GetAnchor(), CPoint(4, 1));
    edit().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at(0.2, 0));
    EXPECT_EQ(edit().GetCaret(), CPoint(0, 0));
    EXPECT_EQ(edit().GetAnchor(), CPoint(6, 0)); // ab中cd is one word
}

TEST_F(BasicEditTest, FocusAndChangesAreReportedToTheParent)
{
    host.SetFocus();
    edit().SetFocus();
    Type("a");
    host.SetFocus();
    EXPECT_EQ(host.m_notes, (std::vector<UINT>{EN_KILLFOCUS, EN_SETFOCUS, EN_CHANGE, EN_KILLFOCUS}));
}

// The frame, the white text area, the silver selection and the colours of
// the runs, as the screen shows them.
TEST_F(BasicEditTest, PaintShowsFrameSelectionAndRunColours)
{
    edit().SetText("中文ab");
    edit().SetColorRuns("000001#FF0000002005#0000FF");
    edit().SetSel(4, 0, 5, 0);
    edit().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CRect client;
    edit().GetClientRect(&client);
    testing_support::PixelCanvas shot(client.Width(), client.Height());
    HDC hdc = ::GetDC(edit());
    ::BitBlt(shot.dc(), 0, 0, client.Width(), client.Height(), hdc, 0, 0, SRCCOPY);
    ::ReleaseDC(edit(), hdc);
    shot.SaveBmp(testing_support::OutputPath("basic-edit.bmp"));

    EXPECT_EQ(shot.Pixel(0, 0), CBasicEdit::FRAME_COLOR);
    EXPECT_EQ(shot.Pixel(client.Width() - 1, client.Height() - 1), CBasicEdit::FRAME_COLOR);
    EXPECT_EQ(shot.Pixel(2, 2), RGB(255, 255, 255));
    const int cw = edit().GetCharWidth(), lh = edit().GetLineHeight();
    auto cell = [&](int col, int cells) { return CRect(4 + col * cw, 4, 4 + (col + cells) * cw, 4 + lh); };
    auto count = [&](CRect rect, auto pred) {
        int n = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                n += pred(shot.Pixel(x, y)) ? 1 : 0;
        return n;
    };
    // anti-aliased glyphs: the hue counts, not the exact colour
    auto reddish = [](COLORREF c) {
        return GetRValue(c) > GetGValue(c) + 60 && GetRValue(c) > GetBValue(c) + 60;
    };
    auto bluish = [](COLORREF c) {
        return GetBValue(c) > GetGValue(c) + 60 && GetBValue(c) > GetRValue(c) + 60;
    };
    EXPECT_GT(count(cell(0, 2), reddish), 10); // 中 in red
    EXPECT_EQ(count(cell(0, 2), bluish), 0);
    EXPECT_GT(count(cell(2, 2), bluish), 10); // 文 in blue
    EXPECT_GT(count(cell(4, 1), [](COLORREF c) { return c == CBasicEdit::SELECTION_COLOR; }), cw * lh / 2);
    EXPECT_EQ(count(cell(5, 1), [](COLORREF c) { return c == CBasicEdit::SELECTION_COLOR; }), 0);
}
