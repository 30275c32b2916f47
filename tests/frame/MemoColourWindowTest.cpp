// A memo typed in a colour of its own keeps it in the saved map.
#include "FrameFixture.h"
#include "UserInput.h"
#include "document/ColorText.h"

#include <algorithm>

using namespace frame_test;
using namespace user_input;

namespace {

// Pixels of the memo's bubble on screen that are red, as the memo colour is.
int RedInBubble(CMapView& view, const CTopicMemo& memo)
{
    view.SettlePlaces();
    view.RedrawWindow();
    const auto shot = testing_support::CaptureWindow(view.GetSafeHwnd());
    shot->SaveBmp(testing_support::OutputPath("memo-colour.bmp"));
    const CRect bubble = CRect(memo.m_nBubbleX, memo.m_nBubbleY, memo.m_nBubbleX + memo.m_nBubbleWidth,
                               memo.m_nBubbleY + memo.m_nBubbleHeight) +
                         view.GetOrigin();
    int red = 0;
    for (int y = std::max(0L, bubble.top); y < std::min<LONG>(bubble.bottom, shot->height()); ++y)
        for (int x = std::max(0L, bubble.left); x < std::min<LONG>(bubble.right, shot->width()); ++x) {
            const COLORREF c = shot->Pixel(x, y);
            red += GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100;
        }
    return red;
}

} // namespace

// The memo's whole text coloured black with the format page's 文字 button
// while it is edited, Enter, Ctrl+S, then the file opened again with 打开:
// the memo is black, not the memo's red.
TEST_F(FrameTest, AMemoTypedInAColourKeepsItAfterSaveAndOpen)
{
    AddTopics({"有备注的主题"});
    CMapTreeNode* topic = View().GetSelectedTopic();
    CCaptionBar& caption = frame->GetCaptionBar();
    CCommandBar& bar = frame->GetCommandBar();
    OpenBarPage(caption, bar, PAGE_INSERT);
    ClickAt(bar, BarItemCentre(PAGE_INSERT, 5, bar)); // 备注: a new memo
    ASSERT_TRUE(topic->m_pMemo);
    ClickAt(bar, BarItemCentre(PAGE_INSERT, 5, bar)); // again: its editor, the placeholder selected
    ASSERT_NE(View().GetEditor(), nullptr);
    TypeText(L"\x9ED1\x8272\x7684\x5907\x6CE8"); // 黑色的备注
    PressKey('A', true);
    OpenBarPage(caption, bar, PAGE_FORMAT);
    ClickAt(bar, BarItemCentre(PAGE_FORMAT, 0, bar)); // 文字, in the bar's colour: black
    ASSERT_NE(View().GetEditor(), nullptr) << "the colour goes to the editor's selection";
    PressKey(VK_RETURN);
    ASSERT_EQ(View().GetEditor(), nullptr);
    ASSERT_STREQ(topic->m_pMemo->GetText(), "黑色的备注");
    const CString black = EncodeColorRuns("黑色的备注", RGB(0, 0, 0));
    ASSERT_STREQ(topic->m_pMemo->GetEncodedText(), black);
    EXPECT_EQ(RedInBubble(View(), *topic->m_pMemo), 0);

    const std::string path = dir.File("备注的颜色.qlmr");
    dialogs.paths = {path};
    View().SetFocus();
    PressKey('S', true);
    ASSERT_TRUE(FileExists(path));
    ASSERT_FALSE(frame->IsMapChanged(&View()));
    dialogs.paths = {path};
    OpenBarPage(caption, bar, PAGE_FILE);
    ClickAt(bar, BarItemCentre(PAGE_FILE, 1, bar)); // 打开
    ASSERT_EQ(dialogs.dialogs.size(), 2u);
    CMapTreeNode* opened = View().GetRightRoot()->m_pFirstChild;
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(opened->m_pMemo);
    EXPECT_STREQ(opened->m_pMemo->GetText(), "黑色的备注");
    EXPECT_STREQ(opened->m_pMemo->GetEncodedText(), black);
    EXPECT_EQ(RedInBubble(View(), *opened->m_pMemo), 0) << "the memo came back red";
}
