// What is selected shows on the map: the user clicks a topic of each kind
// in the program's window, and the pixels of the map say which one it is.
#include "FrameFixture.h"
#include "RealInput.h"

#include "canvas/CMapView.h"

#include <algorithm>
#include <cstdlib>

namespace {

using testing_support::PixelCanvas;

class SelectionTest : public frame_test::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        AddTopics({"主要主题"});
        main = View().GetSelectedTopic();
        AddTopics({"子主题"});
        sub = View().GetSelectedTopic();
        // the map's context menu item "插入自由思考点"
        View().SendMessage(WM_COMMAND, 1625, 0);
        const CRect centre = WindowBox(View().GetRightRoot());
        Click(CPoint(centre.left - 150, centre.bottom + 80));
        floating = View().m_pSelectedFloat;
        ASSERT_NE(floating, nullptr);
    }

    CRect WindowBox(const CMapTreeNode* pTopic)
    {
        return View().FindTopicEntry(pTopic)->GetBox() + View().GetOrigin();
    }
    CRect WindowBox(const CMapFloatNode* pTopic)
    {
        return CRect(pTopic->m_x - 20, pTopic->m_y - 10, pTopic->m_x + pTopic->m_nWidth + 20,
                     pTopic->m_y + pTopic->m_nHeight + 10) +
               View().GetOrigin();
    }
    void Click(CPoint pt)
    {
        View().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        View().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        testing_support::PumpMessages();
    }
    std::unique_ptr<PixelCanvas> Capture(const char* name)
    {
        View().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        CRect client;
        View().GetClientRect(&client);
        auto shot = std::make_unique<PixelCanvas>(client.Width(), client.Height());
        HDC hdc = ::GetDC(View().m_hWnd);
        ::BitBlt(shot->dc(), 0, 0, client.Width(), client.Height(), hdc, 0, 0, SRCCOPY);
        ::ReleaseDC(View().m_hWnd, hdc);
        shot->SaveBmp(testing_support::OutputPath((std::string(name) + ".bmp").c_str()));
        return shot;
    }

    // The share of the box's pixels in the selected topics' colour.
    static double SelectedShare(const PixelCanvas& shot, const CRect& box)
    {
        const int all = box.Width() * box.Height();
        return static_cast<double>(all - shot.CountNot(kSelected, box)) / all;
    }
    static constexpr COLORREF kSelected = RGB(255, 255, 200);

    CMapTreeNode* main = nullptr;
    CMapTreeNode* sub = nullptr;
    CMapFloatNode* floating = nullptr;
};

} // namespace

// A click on a topic of each kind leaves that topic, and no other, in the
// selected topics' colour.
TEST_F(SelectionTest, TheClickedTopicOfEachKindShowsSelected)
{
    struct Kind {
        const char* name;
        CRect box;
    };
    const Kind kinds[] = {
        {"central", WindowBox(View().GetRightRoot())},
        {"main", WindowBox(main)},
        {"sub", WindowBox(sub)},
        {"floating", WindowBox(floating)},
    };
    for (const Kind& clicked : kinds) {
        SCOPED_TRACE(clicked.name);
        Click(clicked.box.CenterPoint());
        const auto shot = Capture((std::string("selected-") + clicked.name).c_str());
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(kind.name);
            if (&kind == &clicked)
                EXPECT_GT(SelectedShare(*shot, kind.box), 0.4);
            else
                EXPECT_LT(SelectedShare(*shot, kind.box), 0.1);
        }
    }
}

// Undo and redo leave a topic selected, and it shows: undoing the first
// topic of the left side selects the central topic.
TEST_F(SelectionTest, TheSelectionShowsAfterUndoAndRedo)
{
    Click(WindowBox(View().GetRightRoot()).CenterPoint());
    View().SendMessage(WM_KEYDOWN, VK_LEFT, 1);
    ASSERT_EQ(View().GetSelectedTopic(), View().GetLeftRoot());
    Command(ID_INSERT_CHILD_TOPIC);
    for (const UINT command : {ID_EDIT_UNDO_MAP, ID_EDIT_REDO_MAP, ID_EDIT_UNDO_MAP}) {
        SCOPED_TRACE(command);
        Command(command);
        const CMapTreeNode* pSelected = View().GetSelectedTopic();
        ASSERT_NE(pSelected, nullptr);
        const auto shot = Capture("selected-after-undo");
        EXPECT_GT(SelectedShare(*shot, WindowBox(pSelected)), 0.4);
    }
    EXPECT_TRUE(View().IsRootTopic(View().GetSelectedTopic()));
}

// The central topic selected looks as plainly different from itself not
// selected as a topic of the tree does: a good share of its box changes
// by as much as a selected topic's background differs from an unselected
// one's.
TEST_F(SelectionTest, TheSelectedCentralTopicDiffersPlainlyFromTheUnselected)
{
    const struct {
        const char* name;
        const CMapTreeNode* topic;
        const CMapTreeNode* other;
    } kinds[] = {
        {"central", View().GetRightRoot(), main},
        {"main", main, sub},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const CRect box = WindowBox(kind.topic);
        Click(WindowBox(kind.other).CenterPoint());
        const auto unselected = Capture((std::string("unselected-") + kind.name).c_str());
        Click(box.CenterPoint());
        ASSERT_EQ(View().GetSelectedTopic(), kind.topic);
        const auto selected = Capture((std::string("selected-") + kind.name).c_str());
        int clear = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                const COLORREF a = selected->Pixel(x, y);
                const COLORREF b = unselected->Pixel(x, y);
                const int d =
                    std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                              std::abs(GetBValue(a) - GetBValue(b))});
                clear += d >= 48 ? 1 : 0;
            }
        }
        EXPECT_GT(static_cast<double>(clear) / (box.Width() * box.Height()), 0.15);
    }
}

// A branch dragged onto another topic with the mouse, then Ctrl+Z typed:
// the branch is back where it was, and it is the selected topic, in view.
TEST_F(SelectionTest, UndoingADropSelectsTheMovedTopicInView)
{
    frame->ShowWindow(SW_SHOW);
    frame->SetForegroundWindow();
    View().SelectTopic(View().GetRightRoot());
    AddTopics({"拖动的分支"});
    CMapTreeNode* dragged = View().GetSelectedTopic();
    View().SelectTopic(sub);
    View().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const std::vector<std::string> before = Topics();

    CPoint from = WindowBox(dragged).CenterPoint();
    CPoint to = WindowBox(sub).CenterPoint();
    View().ClientToScreen(&from);
    View().ClientToScreen(&to);
    frame_test::DragFromTo(from, to);
    ASSERT_EQ(dragged->m_pParent, sub) << "the drop moved the branch";
    frame_test::TypeKey('Z', true);
    testing_support::PumpMessages();
    EXPECT_EQ(Topics(), before) << "the undo put the branch back";
    const CMapTreeNode* selected = View().GetSelectedTopic();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(View().GetTopicText(selected), "拖动的分支");
    EXPECT_EQ(selected->m_pParent, View().GetRightRoot());
    CRect client;
    View().GetClientRect(&client);
    const CRect box = WindowBox(selected);
    CRect shown;
    EXPECT_TRUE(shown.IntersectRect(&client, &box) && shown == box) << "the moved topic is in view";
}
