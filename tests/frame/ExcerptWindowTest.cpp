// The excerpt window run modally as the frame runs it: the text goes in,
// is typed on and marked (Ctrl+M), and comes back however the window ends.
// Each test queues its steps as posted messages when the dialog starts.
#include "FrameFixture.h"

#include "canvas/MapMessages.h"

#include "frame/CExcerptDialog.h"

#include <functional>

using namespace frame_test;

namespace {

const UINT WM_TEST_STEP = WM_APP + 77;

// Runs queued steps inside the dialog's own modal loop: each step is posted,
// so it runs after everything posted before it.
class ScriptedExcerpt : public CExcerptDialog {
public:
    using Step = std::function<void(ScriptedExcerpt&)>;
    explicit ScriptedExcerpt(CWnd* pParent = nullptr) : CExcerptDialog(pParent) {}

    std::vector<Step> steps;

    BOOL OnInitDialog() override
    {
        const BOOL bResult = CExcerptDialog::OnInitDialog();
        for (size_t i = 0; i < steps.size(); ++i)
            PostMessage(WM_TEST_STEP, i);
        return bResult;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TEST_STEP) {
            steps[wParam](*this);
            return 0;
        }
        return CExcerptDialog::WindowProc(message, wParam, lParam);
    }
};

void Type(ScriptedExcerpt& dlg, const char* text)
{
    for (const char* p = text; *p != '\0'; ++p)
        dlg.GetEditor().PostMessage(WM_CHAR, static_cast<BYTE>(*p), 1);
}

// Ctrl held for the keys that follow, as the keyboard state says.
void HoldControl(bool bDown)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = bDown ? 0x80 : 0;
    keys[VK_LCONTROL] = keys[VK_CONTROL];
    ::SetKeyboardState(keys);
}

// GBK text longer than 40,960 bytes, with a two-byte character across byte
// 40,959 where a fixed buffer would cut it.
std::string LongNotebookText()
{
    std::string text = "a";
    while (text.size() < 50000)
        text += "摘录的文字，";
    return text;
}

struct Ending {
    const char* name;
    std::function<void(ScriptedExcerpt&)> end;
};

const Ending kEndings[] = {
    {"close", [](ScriptedExcerpt& dlg) { dlg.PostMessage(WM_CLOSE); }},
    {"system close", [](ScriptedExcerpt& dlg) { dlg.PostMessage(WM_SYSCOMMAND, SC_CLOSE); }},
    {"Esc", [](ScriptedExcerpt& dlg) { dlg.PostMessage(WM_KEYDOWN, VK_ESCAPE, 1); }},
    {"Enter", [](ScriptedExcerpt& dlg) { dlg.PostMessage(WM_KEYDOWN, VK_RETURN, 1); }},
    {"Cancel", [](ScriptedExcerpt& dlg) { dlg.PostMessage(WM_COMMAND, IDCANCEL); }},
    {"OK", [](ScriptedExcerpt& dlg) { dlg.PostMessage(WM_COMMAND, IDOK); }},
};

} // namespace

// The typed text and the text that went in come back on every way out.
TEST(ExcerptDialog, HandsBackTheEditedTextHoweverItEnds)
{
    const std::string original = LongNotebookText();
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        ScriptedExcerpt dlg;
        dlg.SetText(original.c_str());
        std::string seen;
        dlg.steps = {
            [&seen](ScriptedExcerpt& d) {
                seen = d.GetEditor().GetText().GetString();
                d.GetEditor().Call(SCI_DOCUMENTEND);
            },
            [](ScriptedExcerpt& d) { Type(d, "XYZ"); },
            ending.end,
        };
        dlg.DoModal();
        EXPECT_EQ(seen, original) << "the whole text goes in";
        EXPECT_EQ(std::string(dlg.GetText()), original + "XYZ");
    }
}

TEST(ExcerptDialog, OpenedAndClosedUntouchedGivesBackTheSameText)
{
    for (const char* text : {"", "笔记本里的一行\r\n第二行", "x"}) {
        ScriptedExcerpt dlg;
        dlg.SetText(text);
        dlg.steps = {[](ScriptedExcerpt& d) { d.PostMessage(WM_CLOSE); }};
        dlg.DoModal();
        EXPECT_STREQ(dlg.GetText(), text);
    }
}

// Ctrl+M puts marker 0 (a circle) on the caret's line and types nothing;
// the window shows the banner above the editor.
TEST(ExcerptDialog, CtrlMMarksTheCaretLine)
{
    ScriptedExcerpt dlg;
    dlg.SetText("第一行\n第二行\n第三行");
    sptr_t markers[3] = {};
    sptr_t symbol = -1;
    CRect header, editor, client;
    int shown = 0;
    dlg.steps = {
        [](ScriptedExcerpt& d) {
            d.GetEditor().Call(SCI_GOTOLINE, 1);
            // Sent, not posted: Wine takes the key state of a posted
            // message from the queue, where Ctrl was never pressed.
            HoldControl(true);
            d.GetEditor().SendMessage(WM_CHAR, '\r', 1);
            HoldControl(false);
        },
        [&](ScriptedExcerpt& d) {
            for (int line = 0; line < 3; ++line)
                markers[line] = d.GetEditor().Call(SCI_MARKERGET, line);
            symbol = d.GetEditor().Call(SCI_MARKERSYMBOLDEFINED, 0);
            d.GetHeader().GetWindowRect(&header);
            d.GetEditor().GetWindowRect(&editor);
            d.ScreenToClient(&header);
            d.ScreenToClient(&editor);
            d.GetClientRect(&client);
            shown = d.IsWindowVisible() && (d.GetExStyle() & WS_EX_TOPMOST) != 0;
            d.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            CRect rc;
            d.GetWindowRect(&rc);
            testing_support::PixelCanvas shot(rc.Width(), rc.Height());
            HDC hScreen = ::GetDC(nullptr);
            ::BitBlt(shot.dc(), 0, 0, rc.Width(), rc.Height(), hScreen, rc.left, rc.top, SRCCOPY);
            ::ReleaseDC(nullptr, hScreen);
            shot.SaveBmp(testing_support::OutputPath("excerpt-window.bmp"));
            d.PostMessage(WM_CLOSE);
        },
    };
    dlg.DoModal();
    EXPECT_EQ(markers[0], 0);
    EXPECT_EQ(markers[1], 1) << "marker 0 on the caret's line";
    EXPECT_EQ(markers[2], 0);
    EXPECT_EQ(symbol, SC_MARK_CIRCLE);
    EXPECT_STREQ(dlg.GetText(), "第一行\n第二行\n第三行") << "Ctrl+M types no line break";
    EXPECT_TRUE(shown);
    EXPECT_EQ(header.top, 0);
    EXPECT_EQ(header.Width(), client.Width());
    EXPECT_EQ(editor.top, header.bottom);
    EXPECT_EQ(editor.bottom, client.bottom);
    EXPECT_EQ(editor.Width(), client.Width());
}

// The banner shows its description to the end: below the last line of
// text there is blank banner before its lower edge, at the width the window
// opens with and in a narrower window, which wraps the text to more lines.
TEST(ExcerptDialog, TheBannerShowsItsWholeDescription)
{
    struct Seen {
        int lastInk = -1;   // the lowest row with text
        int fillBottom = 0; // the banner's colour ends above this row
        CRect header, editor;
    };
    std::vector<Seen> seen;
    auto look = [&seen](ScriptedExcerpt& d, const char* name) {
        CDialogHeader& header = d.GetHeader();
        d.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        CRect rc;
        header.GetClientRect(&rc);
        header.ClientToScreen(&rc);
        testing_support::PixelCanvas shot(rc.Width(), rc.Height());
        HDC hScreen = ::GetDC(nullptr);
        ::BitBlt(shot.dc(), 0, 0, rc.Width(), rc.Height(), hScreen, rc.left, rc.top, SRCCOPY);
        ::ReleaseDC(nullptr, hScreen);
        shot.SaveBmp(testing_support::OutputPath(name));
        Seen s;
        const COLORREF window = ::GetSysColor(COLOR_WINDOW);
        s.fillBottom = rc.Height() - ::GetSystemMetrics(SM_CYEDGE);
        // Right of the icon's column, where only the texts are drawn.
        const int left = 5 + ::GetSystemMetrics(SM_CXICON) + 5;
        for (int y = 0; y < s.fillBottom; ++y)
            if (shot.CountNot(window, CRect(left, y, rc.Width() - 2, y + 1)) > 0)
                s.lastInk = y;
        header.GetWindowRect(&s.header);
        d.GetEditor().GetWindowRect(&s.editor);
        seen.push_back(s);
    };
    ScriptedExcerpt dlg;
    dlg.steps = {
        [&](ScriptedExcerpt& d) { look(d, "excerpt-banner.bmp"); },
        [](ScriptedExcerpt& d) {
            CRect rc;
            d.GetWindowRect(&rc);
            d.SetWindowPos(nullptr, 0, 0, rc.Width() * 2 / 3, rc.Height(), SWP_NOMOVE | SWP_NOZORDER);
        },
        [&](ScriptedExcerpt& d) {
            look(d, "excerpt-banner-narrow.bmp");
            d.PostMessage(WM_CLOSE);
        },
    };
    dlg.DoModal();
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.header.Width());
        EXPECT_GT(s.lastInk, 40) << "a title and lines of description";
        EXPECT_GE(s.fillBottom - 1 - s.lastInk, 4) << "blank banner below the last line";
        EXPECT_EQ(s.editor.top, s.header.bottom);
    }
    EXPECT_GT(seen[1].header.Height(), seen[0].header.Height()) << "more lines, a taller banner";
}

// Excerpt mode from the frame: the frame is hidden while the window is
// open, and the notebook gets the window's text.
TEST_F(FrameTest, ExcerptModeEditsTheNotebookText)
{
    frame->ShowWindow(SW_SHOW);
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 2, reinterpret_cast<LPARAM>("旧的笔记"));
    static int editors;
    static bool frameHidden;
    editors = 0;
    frameHidden = true;
    // When the window's editor is made, typing at the end of the text and
    // closing are queued for the window's modal loop.
    static HHOOK hook;
    hook = ::SetWindowsHookExA(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            HWND hWnd = reinterpret_cast<HWND>(wParam);
            char name[32] = {};
            if (code == HCBT_CREATEWND && ::GetClassNameA(hWnd, name, sizeof(name)) &&
                strcmp(name, "Scintilla") == 0) {
                ++editors;
                CWnd* pMain = AfxGetMainWnd();
                frameHidden = frameHidden && pMain != nullptr && !pMain->IsWindowVisible();
                ::PostMessageA(hWnd, SCI_DOCUMENTEND, 0, 0);
                for (char c : std::string("+new"))
                    ::PostMessageA(hWnd, WM_CHAR, static_cast<BYTE>(c), 1);
                ::PostMessageA(reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->hwndParent, WM_CLOSE, 0, 0);
            }
            return ::CallNextHookEx(hook, code, wParam, lParam);
        },
        nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    Command(ID_INSERT_HYPERLINK);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_STREQ(frame->GetNotebookPanelText(), "旧的笔记+new");
    Bar(PAGE_VIEW, 6);
    ::UnhookWindowsHookEx(hook);
    EXPECT_EQ(editors, 2);
    EXPECT_TRUE(frameHidden);
    EXPECT_STREQ(frame->GetNotebookPanelText(), "旧的笔记+new+new");
    EXPECT_TRUE(frame->IsWindowVisible());
}
