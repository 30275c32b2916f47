// Keys that move branches of a map bigger than the window, the paint they
// cause left waiting until the key is handled: the paint draws the map as
// the key left it and moves nothing in it. Every topic's position, box and
// memo bubble read before the paint are the same after it, and the window
// is what a repaint of the whole window shows.
#include "MapRepaintFixture.h"
#include "RealInput.h"

#include <functional>
#include <string>
#include <vector>

using namespace frame_test;

namespace {

// Dispatches what waits for this thread as the program's loop does, all
// but the paints: what waits to be painted is left waiting.
void PumpAllButPaints()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, WM_PAINT - 1, PM_REMOVE) ||
           ::PeekMessageA(&msg, nullptr, WM_PAINT + 1, 0xFFFFFFFF, PM_REMOVE)) {
        CWinThread* thread = AfxGetThread();
        if (thread != nullptr && thread->PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Where the map holds a topic: its position, its layout record's box and
// its memo bubble, both trees in pre-order.
struct Held {
    const CMapTreeNode* pTopic;
    CPoint at;
    CRect box;
    CRect bubble;
    bool operator==(const Held& other) const
    {
        return pTopic == other.pTopic && at == other.at && box == other.box && bubble == other.bubble;
    }
};

void Collect(CMapView& view, const CMapTreeNode* pTopic, std::vector<Held>& held)
{
    Held one{pTopic, CPoint(pTopic->m_x, pTopic->m_y), CRect(-1, -1, -1, -1), CRect()};
    if (const CLayoutRecord* record = view.FindTopicEntry(pTopic))
        one.box = record->GetBox();
    if (pTopic->m_pMemo) {
        const CTopicMemo& memo = *pTopic->m_pMemo;
        one.bubble = CRect(memo.m_nBubbleX, memo.m_nBubbleY, memo.m_nBubbleX + memo.m_nBubbleWidth,
                           memo.m_nBubbleY + memo.m_nBubbleHeight);
    }
    held.push_back(one);
    for (const CMapTreeNode* child = pTopic->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
        Collect(view, child, held);
}

std::vector<Held> WhatTheMapHolds(CMapView& view)
{
    std::vector<Held> held;
    Collect(view, view.GetRightRoot(), held);
    Collect(view, view.GetLeftRoot(), held);
    return held;
}

class MapPaintWritesNothingTest : public MapEditRepaintTest {
protected:
    void SetUp() override
    {
        MapEditRepaintTest::SetUp();
        // the branches hold memos: their bubbles move with them
        for (CMapTreeNode* root : {View().GetRightRoot(), View().GetLeftRoot()}) {
            for (CMapTreeNode* branch = root->m_pFirstChild; branch != nullptr;
                 branch = branch->m_pNextSibling) {
                View().SelectTopic(branch);
                View().AddNote();
            }
        }
        View().SelectTopic(View().GetRightRoot());
        View().ScrollToCentre();
        frame->ShowWindow(SW_SHOW);
        frame->SetForegroundWindow();
        WholeRepaint();
    }

    // A press on the topic's middle, as a person selects it; the paint it
    // causes is made.
    void ClickTopic(const CMapTreeNode* pTopic)
    {
        CPoint pt = BoxOf(pTopic).CenterPoint();
        View().ClientToScreen(&pt);
        ClickAt(pt);
    }
};

} // namespace

// A branch deleted, one folded and unfolded: each moves the branches below
// it, and the right tree's height changes, which moves all of it.
TEST_F(MapPaintWritesNothingTest, ThePaintAfterAKeyMovesNothingInTheMap)
{
    // the right tree's first branch wholly in view
    CRect client;
    View().GetClientRect(&client);
    int shown = 0;
    for (const CMapTreeNode* b = View().GetRightRoot()->m_pFirstChild; b != nullptr; b = b->m_pNextSibling) {
        CRect inside;
        const CRect box = BoxOf(b);
        if (inside.IntersectRect(&client, &box) && inside == box)
            break;
        ++shown;
    }
    const auto branchInView = [shown](CMapView& view) {
        CMapTreeNode* branch = view.GetRightRoot()->m_pFirstChild;
        for (int i = 0; i < shown && branch != nullptr; ++i)
            branch = branch->m_pNextSibling;
        return branch;
    };
    ASSERT_NE(branchInView(View()), nullptr);
    struct Step {
        const char* what;
        std::function<CMapTreeNode*(CMapView&)> click; // none: the selection stays
        UINT vk;
        bool ctrl;
        std::function<bool(CMapView&)> done;
    };
    const CMapTreeNode* deleted = branchInView(View());
    const Step steps[] = {
        {"Delete the first branch in view", branchInView, VK_DELETE, false,
         [&](CMapView& view) { return branchInView(view) != deleted; }},
        {"fold the first branch in view", branchInView, VK_OEM_MINUS, false,
         [&](CMapView& view) { return !branchInView(view)->m_bExpanded; }},
        {"unfold it", nullptr, VK_OEM_PLUS, false,
         [&](CMapView& view) { return branchInView(view)->m_bExpanded != 0; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.click) {
            CRect inside;
            const CRect box = BoxOf(step.click(View()));
            ASSERT_TRUE(inside.IntersectRect(&client, &box) && inside == box)
                << "the topic is in view: " << box.left << "," << box.top << " " << box.Width() << "x"
                << box.Height();
            ClickTopic(step.click(View()));
            ASSERT_EQ(View().GetSelectedTopic(), step.click(View()));
        }
        testing_support::PumpMessages();
        if (step.ctrl)
            user_input::SendKey(VK_CONTROL, false);
        user_input::SendKey(static_cast<WORD>(step.vk), false);
        user_input::SendKey(static_cast<WORD>(step.vk), true);
        if (step.ctrl)
            user_input::SendKey(VK_CONTROL, true);
        bool done = false;
        for (int i = 0; i < 500 && !done; ++i) {
            PumpAllButPaints();
            done = step.done(View());
            if (!done)
                ::Sleep(10);
        }
        ASSERT_TRUE(done) << "the key was handled";
        CRgn waiting;
        waiting.CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(::GetUpdateRgn(View().m_hWnd, waiting, FALSE), NULLREGION) << "a paint waits";
        const std::vector<Held> before = WhatTheMapHolds(View());
        View().UpdateWindow();
        const std::vector<Held> after = WhatTheMapHolds(View());
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_TRUE(before[i] == after[i])
                << "topic " << i << " \"" << static_cast<LPCSTR>(View().GetTopicText(before[i].pTopic))
                << "\" at " << before[i].at.x << "," << before[i].at.y << " before the paint, "
                << after[i].at.x << "," << after[i].at.y << " after";
            if (HasFailure())
                return;
        }
        // the map's pixels: a whole repaint of the client area shows the same
        const auto shot = testing_support::CaptureWindow(View().m_hWnd);
        const auto whole = WholeRepaint();
        CRect client;
        View().GetClientRect(&client);
        EXPECT_EQ(Differences(*shot, *whole, client), 0);
        if (HasFailure())
            return;
    }
}
