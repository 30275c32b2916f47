// 拷贝格式 and 粘贴格式 from the edit page's menus, done with the mouse: the topic the
// format is pasted on looks as the copied one does.
#include "FrameFixture.h"
#include "UserInput.h"

#include <algorithm>

using namespace frame_test;
using namespace user_input;

namespace {

CPoint TopicCentre(CMapView& view, const CMapTreeNode* pTopic)
{
    view.SettlePlaces();
    return (view.FindTopicEntry(pTopic)->GetBox() + view.GetOrigin()).CenterPoint();
}

struct Ink {
    int dark = 0;   // text drawn black or grey
    int purple = 0; // text in the stored default colour (the branches are pink)
};

// The pixels of the topic's box on screen.
Ink InkOf(CMapView& view, const CMapTreeNode* pTopic, const testing_support::PixelCanvas& shot)
{
    Ink ink;
    const CRect box = view.FindTopicEntry(pTopic)->GetBox() + view.GetOrigin();
    for (int y = std::max(0L, box.top); y < std::min<LONG>(box.bottom, shot.height()); ++y)
        for (int x = std::max(0L, box.left); x < std::min<LONG>(box.right, shot.width()); ++x) {
            const COLORREF c = shot.Pixel(x, y);
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            ink.purple += r - g > 60 && b - g > 60;
            ink.dark += std::max({r, g, b}) - std::min({r, g, b}) <= 60 && r + g + b < 300;
        }
    return ink;
}

} // namespace

// The copied topic, new, shows its text in black, as every new topic does
// (its stored colour is the default that reads black): the red topic the
// format is pasted on shows black text too, not purple.
TEST_F(FrameTest, APastedFormatDrawsTheTextAsTheCopiedTopicShowsIt)
{
    CMapTreeNode* root = View().GetRightRoot();
    View().SelectTopic(root);
    Command(ID_INSERT_CHILD_TOPIC);
    CMapTreeNode* plain = View().GetSelectedTopic();
    ASSERT_NE(plain, root);
    View().SelectTopic(root);
    TypeTopics({"红色的主题"});
    CMapTreeNode* red = View().GetSelectedTopic();
    View().SetTextColor(RGB(255, 0, 0), FALSE);
    ASSERT_EQ(red->m_crText, RGB(255, 0, 0));
    View().SelectTopic(root);
    View().RedrawWindow();
    testing_support::PumpMessages();

    ClickAt(View(), TopicCentre(View(), plain));
    ASSERT_EQ(View().GetSelectedTopic(), plain);
    CCommandBar& bar = frame->GetCommandBar();
    OpenBarPage(frame->GetCaptionBar(), bar, PAGE_EDIT);
    {
        MenuChoice choice(2624);                        // 拷贝格式
        ClickAt(bar, BarItemCentre(PAGE_EDIT, 5, bar)); // 拷贝's arrow
        ASSERT_TRUE(WaitUntil([&] { return View().HasCopiedFormat(); }));
    }
    ClickAt(View(), TopicCentre(View(), red));
    ASSERT_EQ(View().GetSelectedTopic(), red);
    const size_t steps = View().GetHistory().GetSize();
    {
        MenuChoice choice(2625);                        // 粘贴格式
        ClickAt(bar, BarItemCentre(PAGE_EDIT, 7, bar)); // 粘贴's arrow
        ASSERT_TRUE(WaitUntil([&] {
            return static_cast<size_t>(View().GetHistory().GetSize()) == steps + 1;
        })) << "one undo step";
    }

    EXPECT_EQ(red->m_crText, plain->m_crText);
    EXPECT_STREQ(red->m_text.m_strExtra, CMapBase::EncodeTopicText(red->m_text.m_strText, RGB(0, 0, 0)));
    // Both on screen, neither selected: the same black text.
    View().SelectTopic(root);
    View().RedrawWindow();
    const auto shot = testing_support::CaptureWindow(View().GetSafeHwnd());
    shot->SaveBmp(testing_support::OutputPath("pasted-format.bmp"));
    const Ink copied = InkOf(View(), plain, *shot), pasted = InkOf(View(), red, *shot);
    EXPECT_GT(copied.dark, 20);
    EXPECT_EQ(copied.purple, 0);
    EXPECT_GT(pasted.dark, 20);
    EXPECT_EQ(pasted.purple, 0) << "the pasted text is drawn purple";
}
