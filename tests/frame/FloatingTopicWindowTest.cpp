// A floating topic edited the way a topic is: placed from the map's context
// menu, then a double click, F2 or plain typing opens its editor, and what
// is typed over the placeholder replaces it.
#include "FrameFixture.h"

namespace {

class FloatingTopicTest : public frame_test::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // the map's context menu item "插入自由思考点", then a click where it goes
        View().SendMessage(WM_COMMAND, 1625, 0);
        const CRect centre = View().FindTopicEntry(View().GetRightRoot())->GetBox() + View().GetOrigin();
        Send(WM_LBUTTONDOWN, CPoint(centre.left - 150, centre.bottom + 80));
        Send(WM_LBUTTONUP, CPoint(centre.left - 150, centre.bottom + 80));
        floating = View().m_pSelectedFloat;
        ASSERT_NE(floating, nullptr);
        View().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    void Send(UINT message, CPoint pt) { View().SendMessage(message, MK_LBUTTON, MAKELPARAM(pt.x, pt.y)); }
    CPoint Inside() const { return CPoint(floating->m_x + 3, floating->m_y + 3) + View().GetOrigin(); }
    void Type(const char* text)
    {
        for (const char* p = text; *p != '\0'; ++p) {
            CWnd* target = View().GetEditor() != nullptr ? static_cast<CWnd*>(View().GetEditor()) : &View();
            target->SendMessage(WM_CHAR, static_cast<unsigned char>(*p), 1);
        }
    }
    std::string Text() const { return floating->m_text.m_strText.GetString(); }

    CMapFloatNode* floating = nullptr;
};

} // namespace

TEST_F(FloatingTopicTest, EachWayIntoTheEditorReplacesThePlaceholder)
{
    EXPECT_EQ(Text(), "新浮动节点");
    struct Way {
        const char* name;
        std::function<void()> open; // nothing: the first typed character opens it
        const char* typed;
        const char* result;
    };
    const Way ways[] = {
        {"double click", [&] { Send(WM_LBUTTONDBLCLK, Inside()); }, "想法", "想法"},
        {"F2", [&] { View().SendMessage(WM_KEYDOWN, VK_F2, 1); }, "二", "想法二"},
        {"typing", nullptr, "idea", "idea"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // a new floating topic each time for the double click, the last text otherwise
        View().m_pSelectedFloat = floating;
        if (way.open) {
            way.open();
            ASSERT_NE(View().GetEditor(), nullptr);
            EXPECT_EQ(View().GetEditKind(), CMapView::EDIT_FLOATING);
        }
        Type(way.typed);
        ASSERT_NE(View().GetEditor(), nullptr);
        View().GetEditor()->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
        EXPECT_EQ(View().GetEditor(), nullptr);
        EXPECT_EQ(Text(), way.result);
    }
}
