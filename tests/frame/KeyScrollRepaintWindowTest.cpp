// Keys that bring the selection into view on a map bigger than the window,
// typed on the keyboard: when the key's own messages are handled, nothing
// the window moved waits for the rest of its picture, and once painted the
// window, its scroll bars included, is what a repaint of the whole window
// shows; the bars are not drawn before the map's paint, so that both change
// on the screen together.
#include "MapRepaintFixture.h"
#include "RealInput.h"
#include "canvas/AheadRoad.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace frame_test;

namespace {

// The map of MapEditRepaintTest with a first branch on the right of many
// topics: its box stands far below the top of its column.
class KeyScrollRepaintTest : public MapEditRepaintTest {
protected:
    void SetUp() override
    {
        MapEditRepaintTest::SetUp();
        CMapTreeNode* tall = View().GetRightRoot()->m_pFirstChild;
        for (int i = 0; i < 40; ++i)
            View().AppendChild(tall, ("长列 " + std::to_string(i)).c_str(), 0x000080, FALSE);
        KeepTopicsAddedUnder(tall);
        WholeWindowRepaint();
    }
    void TearDown() override
    {
        Unhook();
        MapEditRepaintTest::TearDown();
    }

    // The topic with the window scrolled so that it stands in view and its
    // next sibling just below the window's bottom edge.
    CMapTreeNode* TopicAboveTheBottomEdge()
    {
        CRect client;
        View().GetClientRect(&client);
        for (CMapTreeNode* branch = View().GetRightRoot()->m_pFirstChild; branch != nullptr;
             branch = branch->m_pNextSibling)
            for (CMapTreeNode* topic = branch->m_pFirstChild; topic != nullptr;
                 topic = topic->m_pNextSibling) {
                if (topic->m_pNextSibling == nullptr)
                    continue;
                const CRect box = View().FindTopicEntry(topic)->GetBox();
                const CRect next = View().FindTopicEntry(topic->m_pNextSibling)->GetBox();
                // the window's bottom edge a few pixels below the topic
                const int place = box.bottom + 10 - client.Height();
                View().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(place)));
                const CRect shown = next + View().GetOrigin();
                const CRect own = box + View().GetOrigin();
                if (own.top >= client.top && own.bottom <= client.bottom && shown.bottom > client.bottom &&
                    shown.top < client.bottom + client.Height() / 2)
                    return topic;
            }
        return nullptr;
    }

    // A new first topic on the right, selected, the window at the top of
    // the map: Left goes from there back to the central topic, far below.
    void SelectANewTopicAtTheTop()
    {
        CMapTreeNode* top = View().InsertFirstChild(View().GetRightRoot(), "最上 top", 0, FALSE);
        KeepTopicsAddedUnder(View().GetRightRoot());
        View().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(BarMinimum(SB_VERT))));
        View().SelectTopic(top);
        View().EnsureVisible(top);
    }

    // The window's picture the moment the map view's first paint after
    // Hook() begins, before it draws anything.
    void Hook()
    {
        s_test = this;
        m_atPaint.reset();
        m_onScreenAfterPaint.reset();
        m_onScreenAtRelease.reset();
        m_oldProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
            View().m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeyScrollRepaintTest::HookProc)));
    }
    void Unhook()
    {
        if (m_oldProc != nullptr && frame != nullptr && ::IsWindow(View().m_hWnd))
            ::SetWindowLongPtrA(View().m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldProc));
        m_oldProc = nullptr;
        s_test = nullptr;
    }
    static LRESULT CALLBACK HookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        KeyScrollRepaintTest* test = s_test;
        if (message == WM_PAINT && test != nullptr && test->m_bWindowAtPaint && !test->m_atPaint)
            test->m_atPaint = test->WindowShot();
        if (message == WM_KEYUP && test != nullptr && !test->m_onScreenAtRelease)
            test->m_onScreenAtRelease = test->ScreenShot();
        const LRESULT result = ::CallWindowProcA(test != nullptr ? test->m_oldProc : ::DefWindowProcA, hWnd,
                                                 message, wParam, lParam);
        if (message == WM_PAINT && test != nullptr && !test->m_onScreenAfterPaint)
            test->m_onScreenAfterPaint = test->ScreenShot();
        return result;
    }

    // The window, bars and edge included, as the screen shows it (what the
    // program drew reaches the screen when the system sends it there). Only
    // the part of it no other window stands over is the window's: the
    // shell shows the tray icon's greeting when it gets to it, in a
    // balloon that can come over the map at any moment. Each shot keeps in
    // m_shown only what it saw of the window.
    std::unique_ptr<testing_support::PixelCanvas> ScreenShot()
    {
        CRect window;
        View().GetWindowRect(&window);
        // (the windows above the frame, whichever program they belong to)
        for (HWND hAbove = ::GetWindow(frame->m_hWnd, GW_HWNDPREV); hAbove != nullptr;
             hAbove = ::GetWindow(hAbove, GW_HWNDPREV)) {
            CRect above;
            if (!::IsWindowVisible(hAbove) || !::GetWindowRect(hAbove, &above) ||
                !above.IntersectRect(&above, &window))
                continue;
            CRgn covered;
            covered.CreateRectRgnIndirect(above - window.TopLeft());
            m_shown.CombineRgn(&m_shown, &covered, RGN_DIFF);
        }
        auto shot = std::make_unique<testing_support::PixelCanvas>(window.Width(), window.Height());
        HDC hScreen = ::GetDC(nullptr);
        ::BitBlt(shot->dc(), 0, 0, window.Width(), window.Height(), hScreen, window.left, window.top,
                 SRCCOPY);
        ::ReleaseDC(nullptr, hScreen);
        return shot;
    }
    // The messages taken until the screen shows the window as it is drawn
    // (for at most about five seconds).
    std::unique_ptr<testing_support::PixelCanvas> SettledScreenShot()
    {
        CRect window;
        View().GetWindowRect(&window);
        const CRect all(0, 0, window.Width(), window.Height());
        for (int i = 0; i < 500; ++i) {
            testing_support::PumpMessages();
            auto screen = ScreenShot();
            if (ShownDifferences(*screen, *WindowShot(), all) == 0)
                return screen;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return ScreenShot();
    }

    // The key pressed and let go on the keyboard, and its messages alone
    // taken as the program's loop takes them, until the release came.
    bool PressAndTakeTheKeyOnly(WORD vk)
    {
        user_input::SendKey(vk, false);
        user_input::SendKey(vk, true);
        bool released = false;
        for (const DWORD start = ::GetTickCount(); !released && ::GetTickCount() - start < 5000;) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_INPUT);
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT)) {
                released = released || (msg.message == WM_KEYUP && msg.wParam == vk);
                if (AfxGetThread()->PreTranslateMessage(&msg))
                    continue;
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        return released;
    }

    // How many pixels of the rectangle that every screen shot saw of the
    // window differ between the two pictures.
    int ShownDifferences(const testing_support::PixelCanvas& a, const testing_support::PixelCanvas& b,
                         const CRect& rect)
    {
        int differing = 0;
        const DWORD size = ::GetRegionData(m_shown, 0, nullptr);
        std::vector<char> data(size);
        auto* region = reinterpret_cast<RGNDATA*>(data.data());
        if (size == 0 || ::GetRegionData(m_shown, size, region) != size)
            return -1;
        const RECT* parts = reinterpret_cast<const RECT*>(region->Buffer);
        for (DWORD i = 0; i < region->rdh.nCount; ++i) {
            CRect part;
            if (part.IntersectRect(&parts[i], &rect))
                differing += Differences(a, b, part);
        }
        return differing;
    }
    // Every screen shot from now on sees all of the window.
    void ForgetHiddenParts()
    {
        CRect window;
        View().GetWindowRect(&window);
        m_shown.DeleteObject();
        m_shown.CreateRectRgn(0, 0, window.Width(), window.Height());
    }

    // How many pixels of the window differ from the window painted in
    // thirds, one after the other (each third a paint of its own, under a
    // clip of its own); when any do, both pictures are saved as NAME.bmp
    // and NAME-in-thirds.bmp.
    int DifferencesFromThePaintInThirds(const std::string& name)
    {
        const auto shot = WindowShot();
        CRect client;
        View().GetClientRect(&client);
        for (int third = 0; third < 3; ++third) {
            CRect part(client.left, client.top + client.Height() * third / 3, client.right,
                       client.top + client.Height() * (third + 1) / 3);
            View().RedrawWindow(&part, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
        return WindowDifferences(*shot, *WindowShot(), name, "-in-thirds");
    }

    // The two bars' places in the window.
    std::vector<CRect> Bars()
    {
        CRect window;
        View().GetWindowRect(&window);
        std::vector<CRect> bars;
        for (LONG object : {OBJID_VSCROLL, OBJID_HSCROLL}) {
            SCROLLBARINFO info = {};
            info.cbSize = sizeof(info);
            ::GetScrollBarInfo(View().m_hWnd, object, &info);
            bars.push_back(CRect(info.rcScrollBar) - window.TopLeft());
        }
        return bars;
    }

    std::unique_ptr<testing_support::PixelCanvas> m_atPaint;
    std::unique_ptr<testing_support::PixelCanvas> m_onScreenAfterPaint;
    std::unique_ptr<testing_support::PixelCanvas> m_onScreenAtRelease; // when the key's release came
    // the part of the window (in its own coordinates) that no other window
    // covered in any screen shot
    CRgn m_shown;
    // whether the hook reads the window at the paint's start (a read of the
    // window is a use of its DC)
    bool m_bWindowAtPaint = true;
    WNDPROC m_oldProc = nullptr;
    static KeyScrollRepaintTest* s_test;
};

KeyScrollRepaintTest* KeyScrollRepaintTest::s_test = nullptr;

// The same, with every branch the window's paints hand to the canvas's
// thread made there: what the thread made is kept from paint to paint.
class KeyScrollKeptShapesTest : public KeyScrollRepaintTest {
protected:
    AheadRoad m_road{AheadRoad::ThreadDrawsAll};
};

} // namespace

// Each key moves the map under the window to bring the new selection into
// view: Down to a sibling just below the window, Delete on the topmost
// topic of the map, whose going shrinks the bar's range and whose next
// sibling stands far below, and Left from there back to the central topic. When the key's messages are
// handled the window waits for no paint of a part (only for a whole one), and is then what a repaint of the
// whole window shows; until the map's paint began, the bars showed what they showed before the key.
TEST_F(KeyScrollRepaintTest, AKeyThatScrollsShowsTheMapAndItsBarsTogether)
{
    frame->SetForegroundWindow();
    View().SetFocus();
    const struct {
        const char* what;
        WORD vk;
        std::function<void()> prepare;
    } cases[] = {
        {"Down to a sibling below the window", VK_DOWN,
         [&]() {
             CMapTreeNode* topic = TopicAboveTheBottomEdge();
             ASSERT_NE(topic, nullptr) << "no topic stands above the window's bottom edge";
             View().SelectTopic(topic);
         }},
        {"Delete the topmost topic", VK_DELETE,
         [&]() {
             CMapTreeNode* top = View().InsertFirstChild(View().GetRightRoot(), "最上", 0, FALSE);
             KeepTopicsAddedUnder(View().GetRightRoot());
             const int least = BarMinimum(SB_VERT);
             View().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(least)));
             ASSERT_EQ(View().GetScrollPos(SB_VERT), least);
             View().SelectTopic(top);
         }},
        {"Left back to the central topic from the top of the map", VK_LEFT,
         [&]() { SelectANewTopicAtTheTop(); }},
    };
    for (const auto& key : cases) {
        SCOPED_TRACE(key.what);
        key.prepare();
        if (HasFatalFailure())
            return;
        const auto before = WholeWindowRepaint();
        const CPoint origin = View().GetOrigin();
        const CMapTreeNode* selected = View().GetSelectedTopic();
        Hook();
        ASSERT_TRUE(PressAndTakeTheKeyOnly(key.vk));
        ASSERT_NE(View().GetSelectedTopic(), selected) << "the key moved the selection";
        ASSERT_NE(View().GetOrigin(), origin) << "the map did not move under the window";
        // (a map moved further than the window is all painted, by the paint
        // that comes next: nothing of it was moved on the screen)
        EXPECT_TRUE(!::GetUpdateRect(View().m_hWnd, nullptr, FALSE) || TheWholeWindowWaits())
            << "part of the window waits to be painted";
        testing_support::PumpMessages();
        ASSERT_TRUE(m_atPaint != nullptr) << "the map was not painted";
        Unhook();
        const auto shot = WindowShot();
        const auto whole = WholeWindowRepaint();
        CRect window;
        View().GetWindowRect(&window);
        EXPECT_EQ(Differences(*shot, *whole, CRect(0, 0, window.Width(), window.Height())), 0);
        for (const CRect& bar : Bars()) {
            SCOPED_TRACE(bar.Width() > bar.Height() ? "horizontal bar" : "vertical bar");
            EXPECT_EQ(Differences(*m_atPaint, *before, bar), 0) << "the bar was drawn before the map's paint";
        }
        if (HasFailure()) {
            Save(*before, "key-scroll-before.bmp");
            Save(*m_atPaint, "key-scroll-at-paint.bmp");
            Save(*shot, "key-scroll.bmp");
            Save(*whole, "key-scroll-whole.bmp");
            return;
        }
    }
}

// A person pauses between keys. Down from the first topic of the long
// column, with the window at the bar's other end, moves the map far under
// the window and the vertical bar's thumb with it. The screen takes the
// window's pixels when the system sends them there: until the key's paint
// has ended, it shows the map and its bars as they were before the key, or
// both as they are after it, never the new map beside the old thumb.
TEST_F(KeyScrollRepaintTest, AfterAPauseTheScreenShowsTheMapAndItsBarsChangeTogether)
{
    frame->SetForegroundWindow();
    View().SetFocus();
    CMapTreeNode* first = View().GetRightRoot()->m_pFirstChild->m_pFirstChild;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->m_pNextSibling, nullptr);
    View().SelectTopic(first);
    SCROLLINFO bar = {};
    bar.cbSize = sizeof(bar);
    bar.fMask = SIF_RANGE | SIF_PAGE;
    ASSERT_TRUE(::GetScrollInfo(View().m_hWnd, SB_VERT, &bar)) << "the map needs the vertical bar";
    const int bottom = bar.nMax - static_cast<int>(bar.nPage) + 1;
    View().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(bottom)));
    WholeWindowRepaint();
    ForgetHiddenParts();
    const auto before = SettledScreenShot();
    // (the pause: a fifth of a second in which the program only idles and
    // nothing reads or draws the window)
    for (int i = 0; i < 10; ++i) {
        ::Sleep(20);
        testing_support::PumpMessages();
    }
    const int position = View().GetScrollPos(SB_VERT);
    m_bWindowAtPaint = false;
    Hook();
    ASSERT_TRUE(PressAndTakeTheKeyOnly(VK_DOWN));
    testing_support::PumpMessages();
    Unhook();
    ASSERT_EQ(View().GetSelectedTopic(), first->m_pNextSibling);
    ASSERT_NE(View().GetScrollPos(SB_VERT), position) << "the map did not move under the window";
    ASSERT_TRUE(m_onScreenAfterPaint != nullptr) << "the map was not painted";
    const auto after = SettledScreenShot();
    CRect window, client;
    View().GetWindowRect(&window);
    View().GetClientRect(&client);
    View().ClientToScreen(&client);
    client -= window.TopLeft();
    const CRect vertical = Bars()[0];
    ASSERT_GT(ShownDifferences(*before, *after, client), 0) << "the key changed no pixel of the map";
    ASSERT_GT(ShownDifferences(*before, *after, vertical), 0) << "the key did not move the thumb";
    const bool mapShown = ShownDifferences(*before, *m_onScreenAfterPaint, client) != 0;
    const bool barShown = ShownDifferences(*before, *m_onScreenAfterPaint, vertical) != 0;
    EXPECT_EQ(mapShown, barShown) << (mapShown ? "the screen showed the new map beside the old bar"
                                               : "the screen showed the new bar beside the old map");
    if (HasFailure()) {
        Save(*before, "key-screen-before.bmp");
        Save(*m_onScreenAfterPaint, "key-screen-after-paint.bmp");
        Save(*after, "key-screen-after.bmp");
    }
}

// Left from the top of the map back to the central topic paints the whole
// window at once; it shows what the window shows when painted in thirds,
// one after the other: a paint's pixels do not depend on the part of the
// window it draws, nor does a key's paint on what the key left behind.
TEST_F(KeyScrollRepaintTest, AWholeWindowPaintIsThePictureOfItsPartsPaintedInTurn)
{
    frame->SetForegroundWindow();
    View().SetFocus();
    SelectANewTopicAtTheTop();
    WholeWindowRepaint();
    const CPoint origin = View().GetOrigin();
    ASSERT_TRUE(PressAndTakeTheKeyOnly(VK_LEFT));
    testing_support::PumpMessages();
    ASSERT_EQ(View().GetSelectedTopic(), View().GetRightRoot());
    ASSERT_NE(View().GetOrigin(), origin) << "the map did not move under the window";
    EXPECT_EQ(DifferencesFromThePaintInThirds("key-whole-paint"), 0);
}

// A key's picture does not wait for the key's release: Left from the top of
// the map back to the central topic, which paints the whole window, is on
// the screen, bars and all, when the release is taken.
TEST_F(KeyScrollRepaintTest, AKeysPictureIsOnTheScreenWhenItsReleaseIsTaken)
{
    frame->SetForegroundWindow();
    View().SetFocus();
    SelectANewTopicAtTheTop();
    WholeWindowRepaint();
    ForgetHiddenParts();
    const auto before = SettledScreenShot();
    m_bWindowAtPaint = false;
    Hook();
    ASSERT_TRUE(PressAndTakeTheKeyOnly(VK_LEFT));
    testing_support::PumpMessages();
    Unhook();
    ASSERT_EQ(View().GetSelectedTopic(), View().GetRightRoot());
    ASSERT_TRUE(m_onScreenAtRelease != nullptr) << "the view saw no release";
    const auto after = SettledScreenShot();
    CRect window;
    View().GetWindowRect(&window);
    const CRect all(0, 0, window.Width(), window.Height());
    ASSERT_GT(ShownDifferences(*before, *after, all), 0) << "the key changed no pixel of the window";
    EXPECT_EQ(ShownDifferences(*m_onScreenAtRelease, *after, all), 0)
        << "when the release came the screen did not show the key's picture";
    if (HasFailure()) {
        Save(*before, "key-release-before.bmp");
        Save(*m_onScreenAtRelease, "key-release-screen.bmp");
        Save(*after, "key-release-after.bmp");
    }
}

// Left from the top of the map to the central topic, Right back up to the
// top and Left again: the window comes back to where it stood, and the
// branches it shows there are the ones it showed before, unless a key in
// between changed some of them (Delete the topic at the top). Each time
// the window at the central topic shows what it shows painted in thirds.
TEST_F(KeyScrollKeptShapesTest, BackWhereItStoodTheWindowShowsTheMapAsPaintedInParts)
{
    frame->SetForegroundWindow();
    View().SetFocus();
    const struct {
        const char* what;
        std::vector<WORD> keys;
        bool bSamePlace; // the window stands where the first Left put it
    } cases[] = {
        {"Left, Right, Left", {VK_LEFT, VK_RIGHT, VK_LEFT}, true},
        {"Left, Right, Delete, Left", {VK_LEFT, VK_RIGHT, VK_DELETE, VK_LEFT}, false},
    };
    for (const auto& sequence : cases) {
        SCOPED_TRACE(sequence.what);
        SelectANewTopicAtTheTop();
        WholeWindowRepaint();
        std::vector<CPoint> origins;
        for (WORD vk : sequence.keys) {
            ASSERT_TRUE(PressAndTakeTheKeyOnly(vk));
            testing_support::PumpMessages();
            origins.push_back(View().GetOrigin());
        }
        ASSERT_EQ(View().GetSelectedTopic(), View().GetRightRoot());
        ASSERT_NE(origins[1], origins[0]) << "Right did not move the map under the window";
        if (sequence.bSamePlace) {
            ASSERT_EQ(origins.back(), origins[0]) << "the window is not back where it stood";
        }
        EXPECT_EQ(DifferencesFromThePaintInThirds("key-back-whole-paint"), 0);
        if (HasFailure())
            return;
    }
    EXPECT_EQ(m_road.GaveUp(), 0);
    EXPECT_TRUE(m_road.ThreadDrew());
}
