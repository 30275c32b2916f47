// The mouse on the map, driven by the messages a window receives: dragging
// a branch onto another topic, the branch handles, lines made by Shift and
// Ctrl presses, moving floating topics, the knobs, the context menu and its
// commands, and blinking.
#include "MapViewFixture.h"

#include "EditTestSupport.h"

#include "canvas/MapMessages.h"
#include "framework/AfxMsgMap.h"

#include <atomic>

namespace {

class MapMouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestServices();
        SetModifiers(false, false);
        ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 600),
                                &SharedFrameWindow(), 100));
        plan = Child(view, view.GetRightRoot(), "计划");
        step = Child(view, plan, "第一步");
        other = Child(view, view.GetRightRoot(), "其他");
        left = Child(view, view.GetLeftRoot(), "左边");
        leftChild = Child(view, left, "左边的子");
        view.ClearHistory();
        view.PushSnapshot();
        Paint();
    }
    void TearDown() override { testing_support::PumpMessages(); }

    void Paint() { view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }
    int Snapshots() const { return static_cast<int>(view.GetHistory().GetSize()); }
    CRect WindowBox(const CMapTreeNode* topic) { return Box(view, topic) + view.GetOrigin(); }
    CPoint At(const CMapTreeNode* topic) { return WindowBox(topic).CenterPoint(); }
    void Send(UINT message, CPoint pt, UINT flags)
    {
        view.SendMessage(message, flags, MAKELPARAM(pt.x, pt.y));
    }
    void Press(CPoint pt, UINT flags = 0) { Send(WM_LBUTTONDOWN, pt, MK_LBUTTON | flags); }
    void Move(CPoint pt) { Send(WM_MOUSEMOVE, pt, MK_LBUTTON); }
    void Hover(CPoint pt) { Send(WM_MOUSEMOVE, pt, 0); }
    void Release(CPoint pt)
    {
        Send(WM_LBUTTONUP, pt, 0);
        Paint();
    }
    void Click(CPoint pt, UINT flags = 0)
    {
        Press(pt, flags);
        Release(pt);
    }
    // Drags from one point to another in a few steps, as a hand would.
    void Drag(CPoint from, CPoint to)
    {
        Press(from);
        for (int i = 1; i <= 4; ++i)
            Move(CPoint(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4));
        Release(to);
    }
    int LinksInUse() const
    {
        int n = 0;
        for (const CMapLink& link : view.GetLinks())
            n += link.m_bInUse;
        return n;
    }

public:
    // Tables of cases name the topics by member.
    TestView view;
    CMapTreeNode *plan = nullptr, *step = nullptr, *other = nullptr, *left = nullptr, *leftChild = nullptr;
};

} // namespace

TEST_F(MapMouseTest, PressOnARootSelectsItButNeverDragsIt)
{
    // the central topic is both roots: its left half is the left root's
    const CRect centre = WindowBox(view.GetRightRoot());
    for (CMapTreeNode* root : {view.GetRightRoot(), view.GetLeftRoot()}) {
        Press(centre.CenterPoint() +
              CPoint(root == view.GetLeftRoot() ? -centre.Width() / 4 : centre.Width() / 4, 0));
        EXPECT_EQ(view.GetSelectedTopic(), root);
        EXPECT_EQ(view.GetDragMode(), CMapView::DRAG_NONE);
        Move(At(other));
        Release(At(other));
        EXPECT_EQ(other->m_pParent, view.GetRightRoot());
        EXPECT_EQ(view.GetRightRoot()->m_pParent, nullptr);
    }
    EXPECT_EQ(view.GetState(), 0); // the side of the last root pressed
    EXPECT_EQ(Snapshots(), 1);
}

TEST_F(MapMouseTest, DropOnItselfOrItsOwnBranchChangesNothing)
{
    const std::string before = Bytes(view.GetRightRoot()->m_pFirstChild->m_text.m_strText);
    Drag(At(plan), At(step));
    EXPECT_EQ(plan->m_pParent, view.GetRightRoot());
    EXPECT_EQ(step->m_pParent, plan);
    Drag(At(plan), At(plan) + CPoint(3, 1));
    EXPECT_EQ(plan->m_pParent, view.GetRightRoot());
    EXPECT_EQ(Bytes(view.GetRightRoot()->m_pFirstChild->m_text.m_strText), before);
    EXPECT_EQ(Snapshots(), 1);
    EXPECT_EQ(view.m_pDropTarget, nullptr);
}

TEST_F(MapMouseTest, DropMakesTheBranchTheTargetsLastChild)
{
    const CString code = other->GetCode();
    Press(At(other));
    Move(At(other) + CPoint(0, -10));
    Move(At(plan));
    EXPECT_EQ(view.m_pDropTarget, plan); // highlighted while over it
    Release(At(plan));
    EXPECT_EQ(other->m_pParent, plan);
    EXPECT_EQ(step->m_pNextSibling, other);
    EXPECT_EQ(Snapshots(), 2);
    EXPECT_EQ(view.m_pDropTarget, nullptr);

    // one undo takes the whole drop back
    ASSERT_TRUE(view.Undo());
    CMapTreeNode* restored = view.FindTopicByCode(code);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->m_pParent, view.GetRightRoot());
    EXPECT_FALSE(view.CanUndo());
}

TEST_F(MapMouseTest, DropAcrossTheCentreMovesTheBranchToThatSide)
{
    Drag(At(plan), At(left));
    EXPECT_EQ(plan->m_pParent, left);
    EXPECT_EQ(plan->m_nSide, CMapNode::SIDE_LEFT);
    EXPECT_EQ(step->m_nSide, CMapNode::SIDE_LEFT);
    EXPECT_TRUE(view.GetLeftIndex().Contains(step));
    EXPECT_FALSE(view.GetRightIndex().Contains(plan));
    EXPECT_EQ(Snapshots(), 2);
    // drawn on the left now
    EXPECT_LT(WindowBox(plan).right, WindowBox(view.GetLeftRoot()).left);
}

// The handle beside a topic, towards the centre, moves its branch: away
// from the centre freely, towards it no further than where layout put it.
TEST_F(MapMouseTest, BranchHandleClampsHgapAtZero)
{
    struct Row {
        const char* name;
        CMapTreeNode* MapMouseTest::*topic;
        int handleDx; // from the topic's edge into its handle zone
        int moves[3];
        int hgaps[3];
    };
    const Row rows[] = {
        {"right side", &MapMouseTest::other, -8, {-50, 30, -50}, {0, 30, 0}},
        {"left side", &MapMouseTest::leftChild, 8, {50, -20, 10}, {0, -20, -10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMapTreeNode* topic = this->*row.topic;
        const CRect box = WindowBox(topic);
        CPoint pt(row.handleDx < 0 ? box.left + row.handleDx : box.right + row.handleDx, box.CenterPoint().y);
        Hover(pt);
        EXPECT_EQ(view.GetDragMode(), CMapView::DRAG_HANDLE_HOVER);
        EXPECT_EQ(view.m_pHandleTopic, topic);
        const int snapshots = Snapshots();
        Press(pt);
        EXPECT_EQ(view.GetDragMode(), CMapView::DRAG_HANDLE);
        for (int i = 0; i < 3; ++i) {
            pt += CPoint(row.moves[i], 7);
            Move(pt);
            EXPECT_EQ(topic->m_nHgap, row.hgaps[i]) << i;
        }
        EXPECT_EQ(topic->m_nVshift, 21);
        Release(pt);
        EXPECT_EQ(Snapshots(), snapshots + 1);
        EXPECT_EQ(view.GetDragMode(), CMapView::DRAG_NONE);
        // away from the handle the hover ends
        Hover(CPoint(5, 5));
        EXPECT_EQ(view.m_pHandleTopic, nullptr);
    }
}

// Shift joins topics of one side by an elbow; Ctrl joins any two by a
// curve whose control points follow the sides and the order of the two.
TEST_F(MapMouseTest, LinesByShiftAndCtrlFollowTheOffsetsTable)
{
    struct Row {
        const char* name;
        CMapTreeNode* MapMouseTest::*from;
        CMapTreeNode* MapMouseTest::*to;
        UINT flags;
        int style; // -1: no line
        int startX, endX;
    };
    const Row rows[] = {
        {"shift on the same side", &MapMouseTest::plan, &MapMouseTest::other, MK_SHIFT, 1, 0, 0},
        {"shift across the centre", &MapMouseTest::plan, &MapMouseTest::left, MK_SHIFT, -1, 0, 0},
        {"shift on itself", &MapMouseTest::plan, &MapMouseTest::plan, MK_SHIFT, -1, 0, 0},
        {"ctrl right to left", &MapMouseTest::plan, &MapMouseTest::left, MK_CONTROL, 0, 80, -80},
        {"ctrl right to right, start left of end", &MapMouseTest::plan, &MapMouseTest::step, MK_CONTROL, 0,
         120, 80},
        {"ctrl right to right, start right of end", &MapMouseTest::step, &MapMouseTest::plan, MK_CONTROL, 0,
         80, 120},
        {"ctrl+shift is ctrl", &MapMouseTest::step, &MapMouseTest::plan, MK_CONTROL | MK_SHIFT, 0, 80, 120},
        {"ctrl left to right", &MapMouseTest::left, &MapMouseTest::other, MK_CONTROL, 0, -80, 80},
        {"ctrl left to left, start left of end", &MapMouseTest::leftChild, &MapMouseTest::left, MK_CONTROL, 0,
         -80, -120},
        {"ctrl left to left, start right of end", &MapMouseTest::left, &MapMouseTest::leftChild, MK_CONTROL,
         0, -120, -80},
        {"ctrl on itself", &MapMouseTest::plan, &MapMouseTest::plan, MK_CONTROL, 0, 80, 120},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (CMapLink& link : view.GetLinks())
            link.Free();
        CMapTreeNode* from = this->*row.from;
        CMapTreeNode* to = this->*row.to;
        Click(At(from));
        ASSERT_EQ(view.GetSelectedTopic(), from);
        const int snapshots = Snapshots();
        Click(At(to), row.flags);
        if (row.style < 0) {
            EXPECT_EQ(LinksInUse(), 0);
            EXPECT_EQ(Snapshots(), snapshots);
            continue;
        }
        ASSERT_EQ(LinksInUse(), 1);
        const CMapLink& link = view.GetLinks()[0];
        EXPECT_EQ(link.m_pStart, from);
        EXPECT_EQ(link.m_pEnd, to);
        EXPECT_EQ(link.m_nStyle, row.style);
        EXPECT_EQ(link.m_crColor, from->m_crBranch);
        EXPECT_EQ(Snapshots(), snapshots + 1);
        EXPECT_EQ(view.GetSelectedTopic(), to);
        if (row.style == 0) {
            const bool down = Box(view, from).bottom < Box(view, to).bottom;
            EXPECT_EQ(link.m_nStartGap, row.startX);
            EXPECT_EQ(link.m_nEndGap, row.endX);
            EXPECT_EQ(link.m_nStartShift, down ? 10 : -10);
            EXPECT_EQ(link.m_nEndShift, down ? -10 : 10);
        }
    }
}

TEST_F(MapMouseTest, The101stLineIsRefused)
{
    for (int i = 0; i < CMapBase::MAX_LINKS; ++i)
        AddTestLink(view, plan, other, 1);
    Click(At(plan));
    const int snapshots = Snapshots();
    Click(At(other), MK_SHIFT);
    Click(At(plan), MK_CONTROL);
    EXPECT_EQ(LinksInUse(), CMapBase::MAX_LINKS);
    EXPECT_EQ(Snapshots(), snapshots);
}

// A press on a line selects it; its control points then drag, in one step.
TEST_F(MapMouseTest, SelectedLineControlPointDragsInOneStep)
{
    CMapLink* link = AddTestLink(view, plan, left, 0);
    link->m_nStartGap = 80;
    link->m_nStartShift = 120;
    link->m_nEndGap = -80;
    link->m_nEndShift = 120;
    Paint();
    CPoint pts[4];
    const CRect a = WindowBox(plan), b = WindowBox(left);
    pts[0] = CPoint(a.right, a.bottom);
    pts[1] = pts[0] + CPoint(80, 120);
    pts[3] = CPoint(b.left, b.bottom);
    pts[2] = pts[3] + CPoint(-80, 120);
    // a point on the curve, at its middle, below the central topic
    const std::vector<CPoint> curve = CMapView::BezierPoints(pts[0], pts[1], pts[2], pts[3], 64);
    Click(curve[32]);
    ASSERT_EQ(view.GetSelectedLink(), link);
    EXPECT_EQ(view.GetSelectedTopic(), nullptr);
    const int snapshots = Snapshots();
    Press(pts[1]);
    EXPECT_EQ(view.GetDragMode(), CMapView::DRAG_LINK_START);
    Move(pts[1] + CPoint(10, 20));
    Release(pts[1] + CPoint(10, 20));
    EXPECT_EQ(link->m_nStartGap, 90);
    EXPECT_EQ(link->m_nStartShift, 140);
    EXPECT_EQ(Snapshots(), snapshots + 1);
}

TEST_F(MapMouseTest, FloatingTopicMovesInOneStep)
{
    CMapFloatNode* floating = view.AddFloatingTopic(-200, 150, "浮动", 0);
    view.ClearHistory();
    view.PushSnapshot();
    Paint();
    const CPoint start = CPoint(floating->m_x + 5, floating->m_y + 5) + view.GetOrigin();
    Press(start);
    EXPECT_EQ(view.m_pSelectedFloat, floating);
    EXPECT_EQ(view.GetSelectedTopic(), nullptr);
    EXPECT_EQ(view.GetDragMode(), CMapView::DRAG_FLOATING);
    Move(start + CPoint(10, 4));
    Move(start + CPoint(30, 10));
    Release(start + CPoint(30, 10));
    EXPECT_EQ(floating->m_nXRef, -170);
    EXPECT_EQ(floating->m_nYRef, 160);
    EXPECT_EQ(Snapshots(), 2);
    // a click without a move records nothing
    Click(CPoint(floating->m_x + 5, floating->m_y + 5) + view.GetOrigin());
    EXPECT_EQ(Snapshots(), 2);
}

TEST_F(MapMouseTest, KnobFoldsTheBranchInOneStep)
{
    // an underlined topic's knob sits at its bottom line
    const CRect box = WindowBox(plan);
    Click(CPoint(box.right + 5, box.bottom));
    EXPECT_EQ(plan->m_bExpanded, 0);
    EXPECT_EQ(Snapshots(), 2);
    EXPECT_FALSE(view.IsTopicVisible(step));
    const CRect folded = WindowBox(plan);
    Click(CPoint(folded.right + 5, folded.bottom));
    EXPECT_EQ(plan->m_bExpanded, 1);
    EXPECT_EQ(Snapshots(), 3);
}

TEST_F(MapMouseTest, PlacementPutsAFloatingTopicAtThePress)
{
    view.BeginPlaceFloatingTopic();
    const CPoint pt(60, 500);
    // where the central topic's corner is on the window as the press comes
    const CPoint corner = CPoint(view.GetLeftRoot()->m_x, view.GetLeftRoot()->m_y) + view.GetOrigin();
    Click(pt);
    ASSERT_EQ(view.GetFloatIndex().GetCount(), 1);
    ASSERT_NE(view.m_pSelectedFloat, nullptr);
    EXPECT_EQ(Bytes(view.m_pSelectedFloat->m_text.m_strText), "新浮动节点");
    EXPECT_EQ(view.m_pSelectedFloat->m_nXRef, pt.x - corner.x);
    EXPECT_EQ(view.m_pSelectedFloat->m_nYRef, pt.y - corner.y);
    EXPECT_FALSE(view.IsPlacingFloatingTopic());
    EXPECT_EQ(Snapshots(), 2);
}

TEST_F(MapMouseTest, DoubleClicksOpenTheEditorOfWhatIsUnderThePointer)
{
    Send(WM_LBUTTONDBLCLK, At(step), MK_LBUTTON);
    ASSERT_NE(view.GetEditor(), nullptr);
    EXPECT_EQ(view.GetEditKind(), 0);
    EXPECT_EQ(view.GetSelectedTopic(), step);
    view.EndEdit(FALSE);

    CMapFloatNode* floating = view.AddFloatingTopic(-200, 150, "浮动", 0);
    Paint();
    Send(WM_LBUTTONDBLCLK, CPoint(floating->m_x + 3, floating->m_y + 3) + view.GetOrigin(), MK_LBUTTON);
    ASSERT_NE(view.GetEditor(), nullptr);
    EXPECT_EQ(view.GetEditKind(), CMapView::EDIT_FLOATING);
    view.EndEdit(FALSE);
    EXPECT_EQ(Snapshots(), 1);
}

// Items that would do nothing are greyed; the deletes are not offered on
// the central topic.
TEST_F(MapMouseTest, ContextMenuItemsAndTheirStates)
{
    auto state = [&](CMenu& menu, UINT id) {
        const UINT s = menu.GetMenuState(id, MF_BYCOMMAND);
        return s == static_cast<UINT>(-1) ? std::string("absent")
               : (s & MF_GRAYED)          ? std::string("greyed")
                                          : std::string("enabled");
    };
    view.SelectTopic(nullptr);
    {
        CMenu menu;
        menu.CreatePopupMenu();
        EXPECT_FALSE(view.BuildContextMenu(menu));
    }
    ASSERT_TRUE(::OpenClipboard(view.m_hWnd));
    ::EmptyClipboard();
    ::CloseClipboard();
    struct Row {
        const char* name;
        bool root, copied, text;
        const char *insertSibling, *deleteBranch, *copyBranch, *paste, *pasteText;
    };
    const Row rows[] = {
        {"centre, nothing copied", true, false, false, "greyed", "absent", "greyed", "greyed", "greyed"},
        {"topic, nothing copied", false, false, false, "enabled", "enabled", "enabled", "greyed", "greyed"},
        {"topic, a branch copied", false, true, false, "enabled", "enabled", "enabled", "enabled", "enabled"},
        {"topic, text on the clipboard", false, false, true, "enabled", "enabled", "enabled", "greyed",
         "enabled"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.SelectTopic(row.root ? view.GetRightRoot() : plan);
        view.ClearClipTexts();
        if (row.copied)
            view.CopyBranch(); // also puts its text on the system clipboard
        if (row.text) {
            ASSERT_TRUE(PutOnClipboard(view.m_hWnd, "文字"));
        }
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        ASSERT_TRUE(view.BuildContextMenu(menu));
        EXPECT_EQ(state(menu, 1622), "enabled");
        EXPECT_EQ(state(menu, 1624), row.insertSibling);
        EXPECT_EQ(state(menu, 1625), "enabled");
        EXPECT_EQ(state(menu, 1626), row.deleteBranch);
        EXPECT_EQ(state(menu, 1627), row.deleteBranch);
        EXPECT_EQ(state(menu, 1628), row.copyBranch);
        EXPECT_EQ(state(menu, 1629), "enabled");
        EXPECT_EQ(state(menu, 1630), row.copyBranch);
        EXPECT_EQ(state(menu, 1631), "enabled");
        EXPECT_EQ(state(menu, 1632), row.paste);
        EXPECT_EQ(state(menu, 1633), row.pasteText);
        char text[64] = "";
        menu.GetMenuString(1630, text, sizeof(text), MF_BYCOMMAND);
        EXPECT_EQ(std::string(text), "剪切思考分支   Ctrl+X");
        ASSERT_TRUE(::OpenClipboard(view.m_hWnd));
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}

TEST_F(MapMouseTest, MenuCommandsAreOneUndoStepEach)
{
    view.SelectTopic(plan);
    view.SendMessage(WM_COMMAND, 1622, 0);
    EXPECT_EQ(Bytes(view.GetSelectedTopic()->m_text.m_strText), "新的思考分支");
    EXPECT_EQ(Snapshots(), 2);
    view.SendMessage(WM_COMMAND, 1624, 0);
    EXPECT_EQ(Bytes(view.GetSelectedTopic()->m_text.m_strText), "下平行思考分支");
    EXPECT_EQ(Snapshots(), 3);
    view.SendMessage(WM_COMMAND, 1626, 0);
    EXPECT_EQ(Snapshots(), 4);
    view.SelectTopic(plan);
    view.SendMessage(WM_COMMAND, 1628, 0); // copy: no step
    view.SelectTopic(other);
    view.SendMessage(WM_COMMAND, 1632, 0);
    EXPECT_EQ(Snapshots(), 5);
    EXPECT_EQ(Bytes(other->m_pFirstChild->m_text.m_strText), "计划");
    view.SendMessage(WM_COMMAND, 1634, 0);
    view.SendMessage(WM_COMMAND, 1708, 0);
    EXPECT_EQ(Snapshots(), 5);
    view.SendMessage(WM_COMMAND, 1625, 0);
    EXPECT_TRUE(view.IsPlacingFloatingTopic());
}

// Delete without a topic: the selected line, floating topic or picture.
TEST_F(MapMouseTest, DeleteKeyTakesTheSelectedObject)
{
    CMapLink* link = AddTestLink(view, plan, other, 1);
    CMapFloatNode* floating = view.AddFloatingTopic(-200, 150, "浮动", 0);
    view.SelectTopic(nullptr);
    view.SelectLink(link);
    view.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_FALSE(link->m_bInUse);
    EXPECT_EQ(view.GetSelectedLink(), nullptr);
    view.m_pSelectedFloat = floating;
    view.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(view.GetFloatIndex().GetCount(), 0);
    EXPECT_EQ(view.m_pSelectedFloat, nullptr);
    EXPECT_EQ(Snapshots(), 3);
}

// ---- blinking

namespace {

// Records the waits of the rhythm instead of waiting, up to a number of
// them; then it waits for a command as the real one does.
class CountingBlinkThread : public CBlinkThread {
public:
    CountingBlinkThread(HWND hWnd, int nWaits) : CBlinkThread(hWnd, 300), m_nWaits(nWaits) {}
    ~CountingBlinkThread() override { Stop(); }
    std::vector<DWORD> waits;                    // read once the thread has ended
    std::atomic<bool> waitingForACommand{false}; // what the counted waits posted is in the queue

protected:
    bool Pause(DWORD dwMilliseconds) override
    {
        if (static_cast<int>(waits.size()) < m_nWaits) {
            waits.push_back(dwMilliseconds);
            return true;
        }
        waitingForACommand = true;
        return CBlinkThread::Pause(INFINITE);
    }

private:
    int m_nWaits;
};

} // namespace

// A tick before each phase: a long phase of three periods, a short one of one.
TEST_F(MapMouseTest, BlinkRhythmIsThreePeriodsShownOneHidden)
{
    CountingBlinkThread thread(view.m_hWnd, 6);
    thread.Start();
    for (int i = 0; i < 500 && !thread.waitingForACommand; ++i)
        ::Sleep(10);
    ASSERT_TRUE(thread.waitingForACommand);
    EXPECT_TRUE(thread.Stop());
    EXPECT_EQ(thread.waits, (std::vector<DWORD>{900, 300, 900, 300, 900, 300}));
    MSG msg;
    int ticks = 0;
    while (::PeekMessageA(&msg, view.m_hWnd, WM_MAP_BLINK, WM_MAP_BLINK, PM_REMOVE))
        ++ticks;
    // six waits end three cycles of two ticks, and the fourth cycle's first
    EXPECT_EQ(ticks, 7);
}

namespace {

// The worker as it runs, its waits written down as they end.
class ObservedBlinkThread : public CBlinkThread {
public:
    ObservedBlinkThread(HWND hWnd, DWORD dwPeriod) : CBlinkThread(hWnd, dwPeriod) {}
    ~ObservedBlinkThread() override { Stop(); }
    std::vector<std::pair<DWORD, bool>> waits; // time asked, ran it out; read once the thread has ended

protected:
    bool Pause(DWORD dwMilliseconds) override
    {
        const bool ranOut = CBlinkThread::Pause(dwMilliseconds);
        waits.push_back({dwMilliseconds, ranOut});
        return ranOut;
    }
};

} // namespace

// The real worker at a short period keeps ticking: every wait runs its
// time, a long phase and a short one in turn, a tick before each.
TEST_F(MapMouseTest, BlinkWorkerKeepsItsRhythm)
{
    const DWORD period = 20;
    const int wantedTicks = 8; // four cycles, sixteen periods
    ObservedBlinkThread thread(view.m_hWnd, period);
    thread.Start();
    int ticks = 0;
    MSG msg;
    for (const DWORD start = ::GetTickCount(); ticks < wantedTicks && ::GetTickCount() - start < 20000;) {
        if (::PeekMessageA(&msg, view.m_hWnd, WM_MAP_BLINK, WM_MAP_BLINK, PM_REMOVE))
            ++ticks;
        else
            ::Sleep(5);
    }
    EXPECT_TRUE(thread.Stop());
    ASSERT_EQ(ticks, wantedTicks) << "the worker stopped ticking";
    ASSERT_GE(thread.waits.size(), static_cast<size_t>(wantedTicks - 1));
    for (int i = 0; i < wantedTicks - 1; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(thread.waits[i].first, i % 2 == 0 ? 3 * period : period);
        EXPECT_TRUE(thread.waits[i].second) << "a wait was cut short with no command";
    }
    while (::PeekMessageA(&msg, view.m_hWnd, WM_MAP_BLINK, WM_MAP_BLINK, PM_REMOVE)) {
    }
}

TEST_F(MapMouseTest, BlinkTicksShowAndHideAndStopShowsTheText)
{
    plan->SetBlink(true);
    CMapFloatNode* floating = view.AddFloatingTopic(-200, 150, "浮动", 0);
    floating->SetBlink(true);
    EXPECT_EQ(view.SendMessage(WM_MAP_BLINK, 0, 0), 0); // not blinking: nothing
    view.StartBlink();
    ASSERT_TRUE(view.IsBlinking());
    view.StartBlink(); // a second start keeps it blinking
    EXPECT_TRUE(view.IsBlinking());
    EXPECT_EQ(CThread::NamedLockCount("CThreadDerived"), 1);
    const int expected[][2] = {{1, 1}, {0, 0}, {1, 1}, {0, 0}}; // visible phase, view phase after
    for (const auto& e : expected) {
        EXPECT_EQ(view.SendMessage(WM_MAP_BLINK, 0, 0), 1);
        EXPECT_EQ(plan->m_nVisiblePhase, e[0]);
        EXPECT_EQ(floating->m_nVisiblePhase, e[0]);
        EXPECT_EQ(other->m_nVisiblePhase, 1);
        EXPECT_EQ(view.GetBlinkPhase(), e[1]);
    }
    // stopped in the hidden phase: the text shows again
    view.StopBlink();
    EXPECT_FALSE(view.IsBlinking());
    EXPECT_EQ(plan->m_nVisiblePhase, 1);
    EXPECT_EQ(floating->m_nVisiblePhase, 1);
    EXPECT_EQ(CThread::NamedLockCount("CThreadDerived"), 0);
    EXPECT_EQ(Snapshots(), 1);
}

TEST_F(MapMouseTest, ViewIsDestroyedWhileBlinking)
{
    auto doomed = std::make_unique<TestView>();
    ASSERT_TRUE(
        doomed->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &SharedFrameWindow(), 101));
    doomed->StartBlink();
    ASSERT_TRUE(doomed->IsBlinking());
    ASSERT_TRUE(doomed->DestroyWindow());
    EXPECT_FALSE(doomed->IsBlinking());
    EXPECT_EQ(CThread::NamedLockCount("CThreadDerived"), 0);
    doomed.reset();
    testing_support::PumpMessages();
}

// What a person sees after dragging a branch across the centre and
// colouring it: the branch drawn on the left in the new colour.
TEST_F(MapMouseTest, DroppedAndColouredBranchIsDrawnOnItsNewSide)
{
    Drag(At(plan), At(left));
    Click(At(plan));
    ASSERT_TRUE(view.SetTextColor(RGB(220, 0, 0), TRUE));
    ASSERT_TRUE(view.SetBranchColor(RGB(0, 160, 0), FALSE));
    Paint();
    CRect client;
    view.GetClientRect(&client);
    RenderedMap map(view, client.Width(), client.Height());
    map.Save("mouse_drop_and_colour");
    const CRect box = WindowBox(plan);
    const CRect stepBox = WindowBox(step);
    EXPECT_LT(box.right, WindowBox(view.GetLeftRoot()).left);
    EXPECT_GT(map.Count(RGB(220, 0, 0), box.left, box.top, box.right, box.bottom), 10);
    EXPECT_GT(map.Count(RGB(220, 0, 0), stepBox.left, stepBox.top, stepBox.right, stepBox.bottom), 10);
    EXPECT_EQ(map.Count(RGB(220, 0, 0), client.Width() / 2, 0, client.Width(), client.Height()), 0);
    EXPECT_EQ(Snapshots(), 4);
}

TEST_F(MapMouseTest, PressOnNothingPansTheMap)
{
    other->m_nVshift = 2000; // far below: the map scrolls
    view.NoteTopicChanged(other);
    Paint();
    ASSERT_TRUE(view.GetStyle() & WS_VSCROLL);
    const int before = view.GetScrollPos(SB_VERT);
    Press(CPoint(5, 5));
    EXPECT_EQ(view.GetDragMode(), CMapView::DRAG_PAN);
    Move(CPoint(5, -95));
    EXPECT_EQ(view.GetScrollPos(SB_VERT), before + 100);
    Release(CPoint(5, -95));
    EXPECT_EQ(view.GetDragMode(), CMapView::DRAG_NONE);
    EXPECT_NE(::GetCapture(), view.m_hWnd);
    EXPECT_EQ(Snapshots(), 1);
}

namespace {

class BrowserFrame : public CMapFrameRequests {
public:
    void RunCommand(Command) override {}
    CString GetSharedClip() override { return CString(); }
    void SetSharedClip(const CString&) override {}
    bool ShowUrlInBrowserPage(const CString& strUrl) override
    {
        urls.push_back(strUrl.GetString());
        return true;
    }
    std::vector<std::string> urls;
};

} // namespace

// A double click on the link mark opens the topic's text in the frame's
// browser page; elsewhere on the topic it opens the editor.
TEST_F(MapMouseTest, DoubleClickOnTheLinkMarkOpensTheBrowserPage)
{
    BrowserFrame frame;
    view.SetFrameRequests(&frame);
    view.SelectTopic(other);
    ASSERT_TRUE(view.AddLinkMarker());
    view.SetTopicText(other, "https://example.com/", CMapBase::EncodeTopicText("https://example.com/", 0));
    Paint();
    const CRect box = WindowBox(other);
    Send(WM_LBUTTONDBLCLK, CPoint(box.right - 4, box.CenterPoint().y), MK_LBUTTON);
    EXPECT_EQ(frame.urls, std::vector<std::string>{"https://example.com/"});
    EXPECT_EQ(view.GetEditor(), nullptr);
    Send(WM_LBUTTONDBLCLK, CPoint(box.left + 3, box.CenterPoint().y), MK_LBUTTON);
    EXPECT_EQ(frame.urls.size(), 1u);
    EXPECT_NE(view.GetEditor(), nullptr);
    view.EndEdit(FALSE);
    view.SetFrameRequests(nullptr);
}
