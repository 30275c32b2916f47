// The in-place editor in the running program, typed into with the keyboard:
// placed over its topic after a zoom and a scroll, and storing into each
// kind of object it edits only a text that changed, as one undo step that
// Ctrl+Z takes back.
#include "MapRepaintFixture.h"
#include "RealInput.h"

#include "canvas/MapViewFixture.h"

#include <functional>

using namespace frame_test;

namespace {

class EditorHostTest : public MapEditRepaintTest {
protected:
    void SetUp() override
    {
        MapEditRepaintTest::SetUp();
        frame->SetForegroundWindow();
        PumpAsTheProgram();
    }

    CRect EditorRect()
    {
        CRect rect;
        View().GetEditor()->GetWindowRect(&rect);
        View().ScreenToClient(&rect);
        return rect;
    }
    CString EditorText()
    {
        CString text;
        View().GetEditor()->GetText(text);
        return text;
    }
    // The leftmost topic below the roots whose box lies wholly inside the
    // window: an editor opened over it has the room for its 20 cells.
    CMapTreeNode* TopicInView()
    {
        CRect client;
        View().GetClientRect(&client);
        CMapTreeNode* found = nullptr;
        for (CMapTreeNode* root : {View().GetRightRoot(), View().GetLeftRoot()}) {
            for (CMapTreeNode* t = View().NextTopicPreorder(root, root); t != nullptr;
                 t = View().NextTopicPreorder(t, root)) {
                const CRect box = BoxOf(t);
                CRect inside;
                if (inside.IntersectRect(&box, &client) && inside == box &&
                    (found == nullptr || box.left < BoxOf(found).left))
                    found = t;
            }
        }
        return found;
    }
    // The undo steps taken and not undone.
    int StepsDone() const { return static_cast<int>(View().GetHistory().GetSize()) - View().GetHistoryPos(); }
    // The map's one floating topic (an undo may have made it anew).
    CMapFloatNode* TheFloatingTopic()
    {
        POSITION pos = View().GetFloatIndex().GetStartPosition();
        CMapNode* object = nullptr;
        CLayoutRecord* record = nullptr;
        if (pos == nullptr)
            return nullptr;
        View().GetFloatIndex().GetNextAssoc(pos, object, record);
        return static_cast<CMapFloatNode*>(object);
    }
    // A click on the topic's middle, as the mouse gives it.
    void ClickTopic(const CMapTreeNode* pTopic)
    {
        CPoint at = BoxOf(pTopic).CenterPoint();
        View().ClientToScreen(&at);
        ClickAt(at);
    }
};

} // namespace

// The hidden editor is made at 100 %; after two steps of zoom and a turn
// of the wheel, a letter typed on a topic opens an editor of the new zoom
// over the topic where the window shows it now, and takes the keys.
TEST_F(EditorHostTest, AfterAZoomAndAScrollTheEditorOpensOverTheTopicAndTakesTheKeys)
{
    for (LONG count = 0; app->OnIdle(count); ++count) {
    }
    Command(ID_VIEW_ZOOM_IN);
    Command(ID_VIEW_ZOOM_IN);
    ASSERT_EQ(View().GetZoom(), 140);
    WholeWindowRepaint();
    ClickTopic(View().GetRightRoot());
    ASSERT_EQ(::GetFocus(), View().m_hWnd);
    const int scrolled = View().GetScrollPos(SB_VERT);
    TurnWheel(CentreOf(View().m_hWnd), -2 * WHEEL_DELTA);
    ASSERT_NE(View().GetScrollPos(SB_VERT), scrolled) << "the wheel scrolled the map";
    CMapTreeNode* topic = TopicInView();
    ASSERT_NE(topic, nullptr);
    ClickTopic(topic);
    ASSERT_EQ(View().GetSelectedTopic(), topic);
    const int done = StepsDone();

    TypeKey('Q');
    TypeKey('W');
    ASSERT_NE(View().GetEditor(), nullptr) << "typing opened the editor";
    EXPECT_EQ(View().GetEditor()->GetFontSize(), 140);
    EXPECT_EQ(EditorRect().TopLeft(), BoxOf(topic).TopLeft() + CPoint(10 - 2, 6 - 2));
    EXPECT_EQ(EditorText(), "qw");
    EXPECT_EQ(KeyboardFocus(), View().GetEditor()->m_hWnd);
    TypeKey(VK_RETURN);
    EXPECT_EQ(View().GetEditor(), nullptr);
    EXPECT_EQ(topic->m_text.m_strText, "qw");
    EXPECT_EQ(StepsDone(), done + 1);
}

// For each kind of object the editor edits: Enter on the text as it was
// stores nothing and makes no undo step; a letter typed and Enter store
// the new text as one step, and Ctrl+Z gives the old text back.
TEST_F(EditorHostTest, EachKindStoresOnlyAChangedTextAsOneUndoStep)
{
    CMapTreeNode* topic = TopicInView();
    ASSERT_NE(topic, nullptr);
    CMapTreeNode* other = topic->m_pParent;
    ASSERT_NE(other, nullptr);
    ClickTopic(topic);
    ASSERT_EQ(View().GetSelectedTopic(), topic);
    ASSERT_TRUE(View().AddNote());
    View().EndEdit(FALSE);
    ASSERT_TRUE(View().AddDecoration());
    CMapCurve* curve = nullptr;
    for (CMapCurve& c : View().GetCurves())
        if (c.m_bInUse && c.m_pTopic == topic)
            curve = &c;
    ASSERT_NE(curve, nullptr);
    CMapLink* link = AddTestLink(View(), topic, other, 0);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(View().AddFloatingTopic(20, 120, "浮动", 0x008000), nullptr);
    View().PushSnapshot();
    WholeWindowRepaint();

    const struct {
        const char* what;
        std::function<void()> open;
        std::function<CString()> text;
    } kinds[] = {
        {"topic",
         [&] {
             View().SelectTopic(topic);
             TypeKey(VK_F2);
         },
         [&] { return topic->m_text.m_strText; }},
        {"memo",
         [&] {
             View().SelectTopic(topic);
             View().BeginEditNote();
         },
         [&] { return topic->m_pMemo->GetText(); }},
        {"floating topic",
         [&] {
             View().SelectTopic(nullptr);
             View().m_pSelectedFloat = TheFloatingTopic();
             View().BeginEditFloatingTopic();
         },
         [&] { return TheFloatingTopic()->m_text.m_strText; }},
        {"relationship label",
         [&] {
             View().SelectLink(link);
             View().BeginEditRelationLabel();
         },
         [&] { return link->m_strLabel; }},
        {"decoration label",
         [&] {
             View().m_pSelectedCurve = curve;
             View().BeginEditObject();
         },
         [&] { return curve->m_strLabel; }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const CString before = kind.text();
        const int done = StepsDone();
        const size_t steps = View().GetHistory().GetSize();
        kind.open();
        ASSERT_NE(View().GetEditor(), nullptr);
        ASSERT_EQ(KeyboardFocus(), View().GetEditor()->m_hWnd);
        TypeKey(VK_RETURN);
        ASSERT_EQ(View().GetEditor(), nullptr);
        EXPECT_EQ(kind.text(), before);
        EXPECT_EQ(StepsDone(), done) << "a store of the same text made an undo step";
        EXPECT_EQ(View().GetHistory().GetSize(), steps);

        kind.open();
        ASSERT_NE(View().GetEditor(), nullptr);
        TypeKey('K');
        TypeKey(VK_RETURN);
        ASSERT_EQ(View().GetEditor(), nullptr);
        EXPECT_NE(kind.text(), before);
        EXPECT_EQ(kind.text().Right(1), "k");
        EXPECT_EQ(StepsDone(), done + 1);
        TypeKey('Z', true);
        EXPECT_EQ(kind.text(), before) << "Ctrl+Z gave the old text back";
        EXPECT_EQ(StepsDone(), done);
    }
}
