// The in-place editor in the running program: text typed and not yet
// committed is in what the frame saves, exports or leaves behind; F2 opens
// the editor over a topic scrolled out of sight; the wheel ends an edi
#include "FrameFixture.h"

#include <functional>
#include <map>

using namespace frame_test;

namespace {

class OpenEditTest : public FrameTest {
protected:
    // A new topic under the selection, F2, and the text typed without Enter.
    void TypeWithoutEnter(const char* text)
    {
        Command(ID_INSERT_CHILD_TOPIC);
        m_pTyped = View().GetSelectedTopic();
        View().SendMessage(WM_KEYDOWN, VK_F2, 1);
        CBasicEdit* pEdit = View().GetEditor();
        ASSERT_NE(pEdit, nullptr);
        for (const char* p = text; *p != '\0'; ++p)
            pEdit->SendMessage(WM_CHAR, static_cast<unsigned char>(*p), 1);
    }
    static bool FileHolds(const std::string& path, const std::string& text)
    {
        const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(path);
        return std::string(bytes.begin(), bytes.end()).find(text) != std::string::npos;
    }

    CMapTreeNode* m_pTyped = nullptr;
};

} // namespace

TEST_F(OpenEditTest, TypedTextIsInWhatTheFrameSavesExportsAndLeaves)
{
    const std::string typed = "还没有回车的文字";
    struct Case {
        const char* what;
        std::function<bool()> run; // true when the typed text is where it belongs
    };
    const Case cases[] = {
        {"save",
         [&]() {
             const std::string path = dir.File("saved.qlmr");
             dialogs.paths = {path};
             Command(ID_FILE_SAVE_MAP);
             return FileHolds(path, typed);
         }},
        {"export",
         [&]() {
             const std::string path = dir.File("exported.txt");
             dialogs.paths = {path};
             Command(ID_FILE_EXPORT_TEXT);
             return FileHolds(path, typed);
         }},
        {"another tab",
         [&]() {
             CMapView& left = View();
             Command(ID_TAB_NEW_DRAFT);
             return &View() != &left && left.GetEditor() == nullptr &&
                    left.GetTopicText(m_pTyped).GetString() == typed;
         }},
        {"close, saving",
         [&]() {
             const std::string path = dir.File("saved-on-close.qlmr");
             dialogs.answers = {IDYES};
             dialogs.paths = {path};
             frame->SendMessage(WM_CLOSE);
             frame = nullptr;
             return FileHolds(path, typed);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StopProgram();
        StartProgram("");
        TypeWithoutEnter(typed.c_str());
        EXPECT_TRUE(c.run());
    }
}

// F2 on a topic scrolled out of sight brings it into view, and the editor
// opens over it inside the window.
TEST_F(OpenEditTest, F2OpensTheEditorOverTheTopicInView)
{
    AddTopics({"要编辑的主题"});
    CMapTreeNode* pTopic = View().GetSelectedTopic();
    for (int i = 0; i < 30; ++i)
        AddTopics({"更深一层的主题"}); // a wide map
    CRect client;
    View().GetClientRect(&client);
    const CPoint at = (View().FindTopicEntry(pTopic)->GetBox() + View().GetOrigin()).CenterPoint();
    View().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    View().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    ASSERT_EQ(View().GetSelectedTopic(), pTopic);
    for (int i = 0; i < 40; ++i)
        View().SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
    const CRect away = View().FindTopicEntry(pTopic)->GetBox() + View().GetOrigin();
    ASSERT_FALSE(CRect().IntersectRect(&away, &client)) << "the topic is still in view";
    View().SendMessage(WM_KEYDOWN, VK_F2, 1);
    ASSERT_NE(View().GetEditor(), nullptr);
    CRect editor;
    View().GetEditor()->GetWindowRect(&editor);
    View().ScreenToClient(&editor);
    CRect inside;
    EXPECT_TRUE(inside.IntersectRect(&editor, &client) && inside == editor) << "the editor is off screen";
}

// The wheel while editing ends the edit, stored, before the map moves.
TEST_F(OpenEditTest, TheWheelEndsTheEditStoringIt)
{
    TypeWithoutEnter("滚动前的文字");
    View().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(View().GetEditor(), nullptr);
    EXPECT_STREQ(View().GetTopicText(m_pTyped), "滚动前的文字");
}

namespace {

// The moves of each window of the thread (WM_WINDOWPOSCHANGING, one for each
// SetWindowPos), counted while the watch lives.
class MoveWatch {
public:
    MoveWatch()
    {
        s_pWatch = this;
        m_hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &MoveWatch::Hook, nullptr, ::GetCurrentThreadId());
    }
    ~MoveWatch()
    {
        ::UnhookWindowsHookEx(m_hHook);
        s_pWatch = nullptr;
    }
    MoveWatch(const MoveWatch&) = delete;
    MoveWatch& operator=(const MoveWatch&) = delete;

    std::map<HWND, int> moves;

private:
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const auto* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (nCode == HC_ACTION && s_pWatch != nullptr && msg->message == WM_WINDOWPOSCHANGING)
            ++s_pWatch->moves[msg->hwnd];
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    static MoveWatch* s_pWatch;
    HHOOK m_hHook = nullptr;
};

MoveWatch* MoveWatch::s_pWatch = nullptr;

} // namespace

// F2 opens the editor, set up for the topic's text, with one move of its
// window, the one that shows it; the second edit opens the same window
// again, its font as the first edit measured it.
TEST_F(OpenEditTest, TheEditorOpensWithOneMoveAndMeasuresItsFontOnce)
{
    AddTopics({"一个相当长的主题文字，比二十个字符的格子还长"});
    testing_support::PumpMessages();
    for (LONG count = 0; app->OnIdle(count); ++count) {
    } // the idle updates make the spare editor
    HWND hFirst = nullptr;
    int lineHeight = 0;
    int charWidth = 0;
    for (int edit = 0; edit < 2; ++edit) {
        std::map<HWND, int> moves;
        {
            MoveWatch watch;
            View().SendMessage(WM_KEYDOWN, VK_F2, 1);
            moves = watch.moves;
        }
        CBasicEdit* pEdit = View().GetEditor();
        ASSERT_NE(pEdit, nullptr);
        EXPECT_EQ(moves[pEdit->m_hWnd], 1) << "edit " << edit;
        if (edit == 0) {
            hFirst = pEdit->m_hWnd;
            lineHeight = pEdit->GetLineHeight();
            charWidth = pEdit->GetCharWidth();
        } else {
            EXPECT_EQ(pEdit->m_hWnd, hFirst) << "the window the first edit left";
            EXPECT_EQ(pEdit->GetLineHeight(), lineHeight);
            EXPECT_EQ(pEdit->GetCharWidth(), charWidth);
        }
        // shown, wide enough for its text
        EXPECT_TRUE(pEdit->IsWindowVisible());
        CRect client;
        pEdit->GetClientRect(&client);
        EXPECT_GE(client.Width(), pEdit->GetCharWidth() * pEdit->GetLineLength(0)) << "edit " << edit;
        EXPECT_EQ(client.Height(), pEdit->GetLineHeight() + 2 * CBasicEdit::TEXT_OFFSET) << "edit " << edit;
        pEdit->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
        ASSERT_EQ(View().GetEditor(), nullptr);
        testing_support::PumpMessages();
    }
}
