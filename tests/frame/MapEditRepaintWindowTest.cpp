// Keys typed into a map bigger than the window, an editor over a topic,
// and the scroll bars of a list many windows tall: after each the window,
// its bars included, is what a repaint of the whole window shows, and only
// what changed was painted.
#include "MapRepaintFixture.h"
#include "RealInput.h"

#include "controls/CUxTheme.h"

#include <memory>
#include <string>
#include <vector>

using namespace frame_test;

// 还原 on a map zoomed in and scrolled far down, all with the mouse: the
// bars shrink to the smaller map, and the window shows the map where the
// bars now put it, as a repaint of the whole window does.
TEST_F(MapEditRepaintTest, ZoomBackOnAScrolledMapShowsWhatAWholeRepaintShows)
{
    frame->SetForegroundWindow();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ClickCommandButton(*frame, PAGE_VIEW, "放大"));
    ASSERT_EQ(View().GetZoom(), 160);
    CRect client;
    View().GetClientRect(&client);
    CPoint corner(client.left + 4, client.bottom - 4);
    View().ClientToScreen(&corner);
    ClickAt(corner);
    TurnWheel(corner, -120 * 40);
    testing_support::PumpMessages();
    const int scrolled = View().GetScrollPos(SB_VERT);
    ASSERT_GT(scrolled, 0) << "the wheel scrolled the map";
    ASSERT_TRUE(ClickCommandButton(*frame, PAGE_VIEW, "还原"));
    PumpAsTheProgram();
    ASSERT_EQ(View().GetZoom(), 100);
    ASSERT_LT(View().GetScrollPos(SB_VERT), scrolled) << "the smaller map has a shorter bar";
    EXPECT_EQ(DifferencesFromAWholeRepaint("zoom-back"), 0);
}

// The keys that edit the map, on the centre and far out on a branch: a new
// topic, a letter that opens the editor and Enter that stores it, the
// arrows, Delete and Ctrl+Z. After each the window, its scroll bars
// included, is what a repaint of the whole window shows.
TEST_F(MapEditRepaintTest, AfterEachEditingKeyTheWindowIsWhatAWholeRepaintShows)
{
    CMapTreeNode* outer = View().GetLeftRoot()->m_pFirstChild;
    while (outer->m_pNextSibling != nullptr)
        outer = outer->m_pNextSibling;
    outer = outer->m_pFirstChild;
    while (outer->m_pNextSibling != nullptr)
        outer = outer->m_pNextSibling;
    const struct {
        const char* what;
        UINT vk;
        bool ctrl;
    } keys[] = {{"Insert", VK_INSERT, false}, {"a letter", 'A', false},   {"Enter", VK_RETURN, false},
                {"Left", VK_LEFT, false},     {"Right", VK_RIGHT, false}, {"Delete", VK_DELETE, false},
                {"Ctrl+Z", 'Z', true},        {"Down", VK_DOWN, false},   {"Up", VK_UP, false}};
    for (CMapTreeNode* start : {View().GetRightRoot(), outer}) {
        View().SelectTopic(start);
        WholeRepaint();
        for (const auto& key : keys) {
            SCOPED_TRACE(std::string(start == outer ? "far out: " : "centre: ") + key.what);
            Press(KeyWindow(), key.vk, key.ctrl);
            EXPECT_EQ(DifferencesFromAWholeRepaint("edit-key"), 0);
            if (HasFailure())
                return;
        }
    }
}

// An arrow key only moves the selection: nothing takes other room, so the
// key and the paint after it draw from the layout the map already has, and
// the window is what a repaint of the whole window shows.
TEST_F(MapEditRepaintTest, AnArrowKeyLaysNothingOutAndTheWindowIsWhatAWholeRepaintShows)
{
    const struct {
        const char* what;
        UINT vk;
    } keys[] = {{"Right to a branch", VK_RIGHT}, {"Down to its sibling", VK_DOWN}, {"Up back", VK_UP},
                {"Left to the centre", VK_LEFT}, {"Left across it", VK_LEFT},      {"Right back", VK_RIGHT}};
    View().SelectTopic(View().GetRightRoot());
    WholeWindowRepaint();
    for (const auto& key : keys) {
        SCOPED_TRACE(key.what);
        const CMapTreeNode* before = View().GetSelectedTopic();
        const unsigned layouts = View().GetLayoutCount();
        Press(View().m_hWnd, key.vk);
        EXPECT_NE(View().GetSelectedTopic(), before) << "the key moved the selection";
        EXPECT_EQ(View().GetLayoutCount(), layouts) << "the map was laid out again";
        EXPECT_EQ(DifferencesFromAWholeRepaint("arrow-layout"), 0);
        if (HasFailure())
            return;
    }
}

// A letter typed on a topic that nothing changed since the last paint
// opens the editor on the topic's row as it stands, without laying the map
// out again.
TEST_F(MapEditRepaintTest, ALetterOpensTheEditorOverTheTopicWithoutALayout)
{
    CMapTreeNode* topic = View().GetRightRoot()->m_pFirstChild->m_pNextSibling;
    View().SelectTopic(topic);
    WholeWindowRepaint();
    const unsigned layouts = View().GetLayoutCount();
    Press(View().m_hWnd, 'A');
    ASSERT_NE(View().GetEditor(), nullptr);
    EXPECT_EQ(View().GetLayoutCount(), layouts) << "the map was laid out again";
    CRect editor;
    View().GetEditor()->GetWindowRect(&editor);
    View().ScreenToClient(&editor);
    const CRect box = View().FindTopicEntry(topic)->GetBox() + View().GetOrigin();
    EXPECT_EQ(editor.top, box.top + 6 - 2);
}

// The editor's window is made while the program waits for input, hidden,
// and every edit opens that window again: the first letter typed on a topic
// shows it over the topic with the letter alone, Enter stores the text and
// hides it, and the next letter shows the same window again.
TEST_F(MapEditRepaintTest, EveryEditOpensTheEditorWindowMadeWhileTheProgramWaited)
{
    CMapTreeNode* topic = View().GetRightRoot()->m_pFirstChild;
    View().SelectTopic(topic);
    WholeWindowRepaint();
    app->OnIdle(0);
    HWND hHidden = ::GetWindow(View().m_hWnd, GW_CHILD);
    ASSERT_NE(hHidden, nullptr) << "no editor window was made while the program waited";
    EXPECT_FALSE(::IsWindowVisible(hHidden));
    for (const char letter : {'A', 'B'}) {
        SCOPED_TRACE(letter);
        Press(View().m_hWnd, letter);
        ASSERT_NE(View().GetEditor(), nullptr);
        EXPECT_EQ(View().GetEditor()->m_hWnd, hHidden) << "the edit made a window of its own";
        EXPECT_TRUE(::IsWindowVisible(hHidden));
        EXPECT_EQ(::GetFocus(), hHidden);
        // (the key without Shift types the small letter)
        const CString typed(static_cast<char>(letter - 'A' + 'a'));
        CString text;
        View().GetEditor()->GetText(text);
        EXPECT_EQ(text, typed);
        Press(hHidden, VK_RETURN);
        EXPECT_EQ(View().GetEditor(), nullptr);
        EXPECT_FALSE(::IsWindowVisible(hHidden));
        EXPECT_EQ(topic->m_text.m_strText, typed);
        EXPECT_EQ(DifferencesFromAWholeRepaint("editor-window"), 0);
    }
}

// With the map scrolled to its left end, the one topic that reaches
// furthest left deleted: the bar's range no longer reaches where it stood,
// its position moves, and the map moves under the window. The window moves
// what it shows with it and paints only the edit's places and what comes
// into view; the window is then what a repaint of the whole window shows,
// and Ctrl+Z brings the topic back the same way.
TEST_F(MapEditRepaintTest, AnEditThatMovesTheMapUnderTheWindowPaintsOnlyWhatChanged)
{
    SelectTheOutermostTopicAtTheLeftEnd();
    if (HasFatalFailure())
        return;
    const struct {
        const char* what;
        UINT vk;
        bool ctrl;
        bool moves;
    } keys[] = {{"Delete the outermost topic", VK_DELETE, false, true},
                {"Ctrl+Z brings it back", 'Z', true, false}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.what);
        const CPoint origin = View().GetOrigin();
        testing_support::PressKey(View().m_hWnd, key.vk,
                                  key.ctrl ? testing_support::KEY_CTRL : testing_support::KEY_SENT);
        if (key.moves) {
            EXPECT_NE(View().GetOrigin(), origin) << "the map did not move under the window";
        }
        EXPECT_FALSE(TheWholeWindowWaits()) << "the whole window waits to be painted";
        View().SendMessage(WM_KEYUP, key.vk, 0xC0000001);
        testing_support::PumpMessages();
        EXPECT_EQ(DifferencesFromAWholeRepaint("origin-moved"), 0);
        if (HasFailure())
            return;
    }
}

// The same Delete typed on the keyboard: when the key's messages are
// handled, before anything else the queue holds, the window already shows
// the finished picture (what it moved with the map and what it painted
// where the edit changed it and where the map came into view) and nothing
// waits to be painted. What the window moved is never shown alone, a frame
// before the rest of the picture.
TEST_F(MapEditRepaintTest, AKeyThatMovesTheMapUnderTheWindowShowsTheWholePictureAtOnce)
{
    SelectTheOutermostTopicAtTheLeftEnd();
    if (HasFatalFailure())
        return;
    frame->SetForegroundWindow();
    View().SetFocus();
    const CPoint origin = View().GetOrigin();
    user_input::SendKey(VK_DELETE, false);
    user_input::SendKey(VK_DELETE, true);
    // the key's messages alone, taken as the program's loop takes them
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT)) {
        if (AfxGetThread()->PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    ASSERT_NE(View().GetOrigin(), origin) << "the map did not move under the window";
    EXPECT_FALSE(::GetUpdateRect(View().m_hWnd, nullptr, FALSE)) << "part of the window waits to be painted";
    EXPECT_EQ(DifferencesFromAWholeRepaint("key-moved-map"), 0);
}

// The bars moved while the editor stands open over a topic: the window
// moves what it shows, the editor's picture with it, and paints only what
// came into view and where the editor's picture stood and went; the editor
// stays where it stood and is drawn there again. The window, the editor
// included, is then what a repaint of the whole window shows.
TEST_F(MapEditRepaintTest, ABarMovedUnderAnOpenEditorPaintsOnlyWhatCameIntoViewAndTheEditor)
{
    CRect client;
    View().GetClientRect(&client);
    // a branch of the right side in the middle of the window
    CMapTreeNode* topic = nullptr;
    for (CMapTreeNode* branch = View().GetRightRoot()->m_pFirstChild; branch != nullptr && topic == nullptr;
         branch = branch->m_pNextSibling) {
        const CRect box = BoxOf(branch);
        if (box.top > client.top + 100 && box.bottom < client.bottom - 100 && box.right < client.right)
            topic = branch;
    }
    ASSERT_NE(topic, nullptr);
    View().SelectTopic(topic);
    WholeWindowRepaint();
    Press(View().m_hWnd, 'A');
    ASSERT_NE(View().GetEditor(), nullptr);
    CWnd* editor = View().GetEditor();
    CRect before;
    editor->GetWindowRect(&before);
    CRect shown = before;
    View().ScreenToClient(&shown);
    ASSERT_TRUE(client.PtInRect(shown.TopLeft()) && client.PtInRect(shown.BottomRight()))
        << "the editor stands in the window";
    const struct {
        const char* what;
        int bar;
        int by;
    } moves[] = {{"down", SB_VERT, 70}, {"up", SB_VERT, -45}, {"down by a row", SB_VERT, 1}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        const int place = View().GetScrollPos(move.bar) + move.by;
        const CPoint origin = View().GetOrigin();
        View().SendMessage(move.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                           MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(place)));
        ASSERT_NE(View().GetOrigin(), origin) << "the bar did not move the map";
        EXPECT_FALSE(TheWholeWindowWaits()) << "the whole window waits to be painted";
        testing_support::PumpMessages();
        ASSERT_EQ(View().GetEditor(), editor) << "the editor closed";
        CRect now;
        editor->GetWindowRect(&now);
        EXPECT_EQ(now, before) << "the editor moved";
        EXPECT_EQ(DifferencesFromAWholeRepaint("editor-scroll"), 0);
        if (HasFailure())
            return;
    }
}

namespace {

// A long list of topics on the right: a map many windows tall, whose
// vertical bar's range changes by a row when a topic comes or goes.
class MapLongListRepaintTest : public MapEditRepaintTest {
protected:
    void SetUp() override
    {
        MapEditRepaintTest::SetUp();
        CMapTreeNode* list = View().GetRightRoot()->m_pFirstChild;
        for (int i = 0; i < 400; ++i)
            View().AppendChild(list, ("列表 " + std::to_string(i)).c_str(), 0x000080, FALSE);
        KeepTopicsAddedUnder(list);
        WholeWindowRepaint();
    }

    // The two bars' places in the window, without the window's edge.
    void Bars(CRect& vertical, CRect& horizontal)
    {
        CRect window;
        View().GetWindowRect(&window);
        for (CRect* bar : {&vertical, &horizontal}) {
            SCROLLBARINFO info = {};
            info.cbSize = sizeof(info);
            ::GetScrollBarInfo(View().m_hWnd, bar == &vertical ? OBJID_VSCROLL : OBJID_HSCROLL, &info);
            *bar = CRect(info.rcScrollBar) - window.TopLeft();
            // (the system's box may take in a pixel of its neighbours)
            bar->DeflateRect(1, 1);
        }
    }
    // A bar's shaft, between its arrows, and the two arrows (of the bar as
    // Bars gives it, a pixel inside the system's box).
    static CRect Shaft(const CRect& bar, bool bVertical = true)
    {
        const int arrow = ::GetSystemMetrics(bVertical ? SM_CYVSCROLL : SM_CXHSCROLL);
        if (bVertical)
            return CRect(bar.left, bar.top - 1 + arrow, bar.right, bar.bottom + 1 - arrow);
        return CRect(bar.left - 1 + arrow, bar.top, bar.right + 1 - arrow, bar.bottom);
    }
    static std::vector<CRect> Arrows(const CRect& bar, bool bVertical = true)
    {
        const CRect shaft = Shaft(bar, bVertical);
        if (bVertical)
            return {CRect(bar.left, bar.top, bar.right, shaft.top),
                    CRect(bar.left, shaft.bottom, bar.right, bar.bottom)};
        return {CRect(bar.left, bar.top, shaft.left, bar.bottom),
                CRect(shaft.right, bar.top, bar.right, bar.bottom)};
    }
    // Whether the system draws scroll bars with a visual style.
    bool BarsThemed()
    {
        CUxTheme theme;
        return theme.Open(View().m_hWnd, L"Scrollbar") != FALSE;
    }
    void PaintOver(const CRect& rect, COLORREF colour)
    {
        HDC hdc = ::GetWindowDC(View().m_hWnd);
        HBRUSH hBrush = ::CreateSolidBrush(colour);
        ::FillRect(hdc, &rect, hBrush);
        ::DeleteObject(hBrush);
        ::ReleaseDC(View().m_hWnd, hdc);
    }
};

} // namespace

// A topic added to a long list in view, and its undo, change the vertical
// bar's range by a row, which leaves its thumb where it was: the bar is not
// drawn again. A key that scrolls the map moves the thumb, and the bar's
// shaft is drawn. Either way each bar is then what a repaint of the whole
// window shows.
TEST_F(MapLongListRepaintTest, ABarIsDrawnAgainOnlyWhenItsThumbMoves)
{
    // (the pointer rests on the map, away from the bars)
    CRect client;
    View().GetClientRect(&client);
    View().ClientToScreen(&client);
    ::SetCursorPos(client.CenterPoint().x, client.CenterPoint().y);
    View().SelectTopic(View().GetRightRoot()->m_pFirstChild->m_pFirstChild);
    const struct {
        const char* what;
        UINT vk;
        bool ctrl;
        bool verticalDrawn;
    } keys[] = {{"Down, to a topic far from the centre", VK_DOWN, false, true},
                {"Enter, a topic below it", VK_RETURN, false, false},
                {"Ctrl+Z", 'Z', true, false}};
    ASSERT_TRUE(View().GetStyle() & WS_VSCROLL);
    CRect vertical, horizontal;
    Bars(vertical, horizontal);
    ASSERT_GT(vertical.Width(), 4);
    const COLORREF magenta = RGB(255, 0, 255);
    for (const auto& key : keys) {
        SCOPED_TRACE(key.what);
        const auto before = WindowShot();
        HDC hdc = ::GetWindowDC(View().m_hWnd);
        HBRUSH hMagenta = ::CreateSolidBrush(magenta);
        for (const CRect* bar : {&vertical, &horizontal})
            ::FillRect(hdc, bar, hMagenta);
        ::DeleteObject(hMagenta);
        ::ReleaseDC(View().m_hWnd, hdc);
        Press(KeyWindow(), key.vk, key.ctrl);
        const auto shot = WindowShot();
        const auto whole = WholeWindowRepaint();
        CRect nowVertical, nowHorizontal;
        Bars(nowVertical, nowHorizontal);
        ASSERT_EQ(nowVertical, vertical) << "no bar came or went";
        ASSERT_EQ(nowHorizontal, horizontal);
        // a part left alone must have had nothing to show anew
        std::vector<CRect> parts;
        for (const bool isVertical : {true, false}) {
            const CRect& bar = isVertical ? vertical : horizontal;
            for (const CRect& arrow : Arrows(bar, isVertical))
                parts.push_back(arrow);
            parts.push_back(Shaft(bar, isVertical));
        }
        for (const CRect& part : parts) {
            const bool drawn = shot->CountNot(magenta, part) != 0;
            EXPECT_EQ(Differences(drawn ? *shot : *before, *whole, part), 0)
                << "part at " << part.left << "," << part.top << (drawn ? ", drawn" : ", left alone");
            if (drawn) {
                EXPECT_EQ(shot->CountNot(magenta, part), part.Width() * part.Height()) << "drawn whole";
            }
        }
        EXPECT_EQ(shot->CountNot(magenta, Shaft(vertical)) != 0, key.verticalDrawn);
        if (HasFailure()) {
            Save(*shot, "bar-key.bmp");
            Save(*before, "bar-key-before.bmp");
            Save(*whole, "bar-key-whole.bmp");
            return;
        }
    }
}

// A thumb the wheel moves is drawn with the track round it: the bar's
// arrows, which did not change, are not drawn again (with a visual style
// they cost several times what the rest of the bar does). With the pointer
// resting on the bar the system draws the whole bar, in the look it gives
// a bar under the pointer. Each time the bar is then what a repaint of the
// whole window shows, its thumb where the bar's position puts it.
TEST_F(MapLongListRepaintTest, AThumbTheWheelMovesIsDrawnWithoutTheArrows)
{
    CRect vertical, horizontal;
    Bars(vertical, horizontal);
    ASSERT_GT(vertical.Width(), 4);
    CRect window, client;
    View().GetWindowRect(&window);
    View().GetClientRect(&client);
    View().ClientToScreen(&client);
    const struct {
        const char* what;
        CPoint pointer; // on the screen
        bool arrowsDrawn;
    } cases[] = {
        {"the pointer on the map", client.CenterPoint(), !BarsThemed()},
        {"the pointer on the bar", Shaft(vertical).CenterPoint() + window.TopLeft(), true},
        {"the pointer on the map again", client.CenterPoint(), !BarsThemed()},
    };
    const COLORREF magenta = RGB(255, 0, 255);
    // A bar the pointer left is told so by the system's tracking, a tick
    // later, and draws itself whole again without its hot parts: that
    // drawing belongs to the pointer's move, not to the wheel.
    const auto waitForTheLeave = [&]() {
        for (const DWORD start = ::GetTickCount(); ::GetTickCount() - start < 5000;) {
            TRACKMOUSEEVENT query = {sizeof(query), TME_QUERY, nullptr, 0};
            if (!::TrackMouseEvent(&query) || query.hwndTrack != View().m_hWnd ||
                !(query.dwFlags & TME_LEAVE))
                return true;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            testing_support::PumpMessages();
        }
        return false;
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.what);
        ::SetCursorPos(step.pointer.x, step.pointer.y);
        testing_support::PumpMessages();
        if (!(vertical + window.TopLeft()).PtInRect(step.pointer)) {
            ASSERT_TRUE(waitForTheLeave()) << "the bar heard that the pointer left it";
        }
        WholeWindowRepaint();
        const int position = View().GetScrollPos(SB_VERT);
        PaintOver(vertical, magenta);
        View().PostMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA),
                           MAKELPARAM(client.left + 5, client.top + 5));
        testing_support::PumpMessages();
        ASSERT_GT(View().GetScrollPos(SB_VERT), position) << "the wheel scrolled the map";
        const auto shot = WindowShot();
        const auto whole = WholeWindowRepaint();
        const CRect shaft = Shaft(vertical);
        EXPECT_EQ(shot->CountNot(magenta, shaft), shaft.Width() * shaft.Height()) << "the shaft drawn whole";
        EXPECT_EQ(Differences(*shot, *whole, shaft), 0) << "the thumb where the position puts it";
        for (const CRect& arrow : Arrows(vertical)) {
            if (step.arrowsDrawn)
                EXPECT_EQ(Differences(*shot, *whole, arrow), 0) << "an arrow drawn";
            else
                EXPECT_EQ(shot->CountNot(magenta, arrow), 0) << "an arrow drawn again";
        }
        if (HasFailure()) {
            Save(*shot, "wheel-bar.bmp");
            Save(*whole, "wheel-bar-whole.bmp");
            return;
        }
    }
}
