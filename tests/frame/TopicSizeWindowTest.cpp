// A topic's box in the running program follows every edit of what its size
// depends on (its text typed, undone and redone, its font face and size,
// the zoom): after each, the box is what the topic's values measure afresh.
#include "FrameFixture.h"

#include <functional>

using namespace frame_test;

namespace {

class TopicSizeTest : public FrameTest {
protected:
    // The one topic below the central topic.
    CMapTreeNode* Topic() const
    {
        CMapTreeNode* topic = View().GetRightRoot()->m_pFirstChild;
        return topic != nullptr ? topic : View().GetLeftRoot()->m_pFirstChild;
    }
    // The topic's box once the window has painted what the edit changed.
    CSize Box()
    {
        View().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        testing_support::PumpMessages();
        return View().FindTopicEntry(Topic())->GetBox().Size();
    }
    // What the topic's text measures in its font and size at the zoom, by
    // itself.
    CSize Fresh()
    {
        const CMapTreeNode* topic = Topic();
        CDC* dc = View().GetDC();
        const CSize size = View().MeasureText(dc, topic->m_text.m_strText, topic->m_strFont, topic->m_nSize);
        View().ReleaseDC(dc);
        return size;
    }
    // F2 on the selected topic, the text typed over its whole text, Enter.
    void Retype(const char* text)
    {
        View().SendMessage(WM_KEYDOWN, VK_F2, 1);
        CBasicEdit* pEdit = View().GetEditor();
        ASSERT_NE(pEdit, nullptr);
        for (const char* p = text; *p != '\0'; ++p)
            pEdit->SendMessage(WM_CHAR, static_cast<unsigned char>(*p), 1);
        pEdit->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    }
};

} // namespace

TEST_F(TopicSizeTest, TheBoxFollowsEveryEditOfTextFontSizeAndZoom)
{
    TypeTopics({"短"});
    struct Step {
        const char* name;
        std::function<void()> edit;
        bool bChangesSize; // the edit makes the box another size than the one before
    };
    const Step steps[] = {
        {"typed", [&] { Retype("一段长得多的主题文字 with words"); }, true},
        {"undo", [&] { CtrlKey('Z'); }, true},
        {"redo", [&] { CtrlKey('Y'); }, true},
        {"typed over with the same length", [&] { Retype("一段宽得多的主题文字 with lines"); }, false},
        {"font size", [&] { Bar(PAGE_FORMAT, 6); }, true},
        {"undo of the font size", [&] { Command(ID_EDIT_UNDO_MAP); }, true},
        {"font face", [&] { frame->SendMessage(WM_APPLY_FORMAT, FORMAT_FONT_FACE, (LPARAM) "Tahoma"); },
         true},
        {"undo of the font face", [&] { Command(ID_EDIT_UNDO_MAP); }, true},
        {"zoom in", [&] { Command(ID_VIEW_ZOOM_IN); }, true},
        {"zoom back", [&] { Command(ID_VIEW_ZOOM_RESET); }, true},
    };
    CSize last = Box();
    EXPECT_EQ(last, Fresh());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        View().SelectTopic(Topic());
        step.edit();
        const CSize box = Box();
        EXPECT_EQ(box, Fresh());
        if (step.bChangesSize) {
            EXPECT_NE(box, last);
        }
        last = box;
    }
}

// A marker icon takes room beside the text; removed, the box is the text's
// alone, and undone, the icon and its room come back.
TEST_F(TopicSizeTest, AMarkerIconTakesItsRoomAgainWhenItsRemovalIsUndone)
{
    TypeTopics({"短"});
    View().SelectTopic(Topic());
    Bar(PAGE_MARKERS, 3);
    ASSERT_EQ(Topic()->m_icon.m_nFlag, 1);
    const CSize marked = Box();
    EXPECT_GT(marked.cx, Fresh().cx);
    View().SelectTopic(Topic());
    Bar(PAGE_EDIT, 10); // 删除符号
    ASSERT_EQ(Topic()->m_icon.m_nFlag, 0);
    EXPECT_EQ(Box(), Fresh());
    Command(ID_EDIT_UNDO_MAP);
    ASSERT_EQ(Topic()->m_icon.m_nFlag, 1);
    EXPECT_EQ(Box(), marked);
    Command(ID_EDIT_REDO_MAP);
    EXPECT_EQ(Box(), Fresh());
}
