// The one road of an edit: the map's operations only report changes, the
// window paints once for any number of them, and an edit through EditMap
// makes one undo step, one layout and one paint and brings its topic into
// view.
#include "MapViewFixture.h"

#include "framework/AfxMsgMap.h"

#include <string>

namespace {

class HostWindow : public CWnd {
public:
    HostWindow()
    {
        CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300, nullptr,
                 nullptr);
    }
};

// Counts the paints that reach the view's window procedure.
int g_paints = 0;
WNDPROC g_viewProc = nullptr;

LRESULT CALLBACK CountingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
        ++g_paints;
    return ::CallWindowProcA(g_viewProc, hWnd, message, wParam, lParam);
}

class MapEditRoadWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestServices();
        // Small enough that the trees need both scroll bars from the start,
        // so that no paint below changes them.
        ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 160), &host, 100));
        g_viewProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
        for (int i = 0; i < 12; ++i)
            Child(view, i % 2 ? view.GetLeftRoot() : view.GetRightRoot(),
                  ("branch topic " + std::to_string(i)).c_str());
        for (int i = 0; i < 50; ++i) {
            BYTE bytes[] = {'B', 'M', static_cast<BYTE>(i)};
            view.AddPictureFromData(i * 13 - 300, i * 7 - 200, bytes, sizeof(bytes), "BMP");
            view.AddFloatingTopic(i * 17 - 400, 150 - i * 9, ("floating " + std::to_string(i)).c_str(), 0);
        }
        view.ClearHistory();
        view.PushSnapshot();
        testing_support::PumpMessages();
    }
    void TearDown() override
    {
        ::SetWindowLongPtrA(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_viewProc));
    }

    // Paints and layouts that the work causes, until its messages are handled.
    template <class Work> std::pair<int, unsigned> Count(Work work)
    {
        testing_support::PumpMessages();
        g_paints = 0;
        const unsigned layouts = view.GetLayoutCount();
        work();
        EXPECT_EQ(g_paints, 0) << "painted inside the operation";
        testing_support::PumpMessages();
        return {g_paints, view.GetLayoutCount() - layouts};
    }

    HostWindow host;
    TestView view;
};

} // namespace

TEST_F(MapEditRoadWindowTest, LoadAndUndoOfManyObjectsPaintOnce)
{
    testing_support::TempDir dir;
    const std::string path = dir.File("many.qlmr");
    ASSERT_TRUE(view.SaveMapFile(path.c_str()));

    const auto load = Count([&] {
        view.ResetMap();
        ASSERT_TRUE(view.LoadMapFile(path.c_str()));
    });
    EXPECT_EQ(load, std::make_pair(1, 1u));
    EXPECT_EQ(view.GetPictureIndex().GetCount(), 50);
    EXPECT_EQ(view.GetFloatIndex().GetCount(), 50);

    view.ClearHistory();
    view.PushSnapshot();
    view.DeleteAllFloatingTopics(TRUE);
    view.PushSnapshot();
    const auto undo = Count([&] { ASSERT_TRUE(view.Undo()); });
    EXPECT_EQ(undo, std::make_pair(1, 1u));
    EXPECT_EQ(view.GetFloatIndex().GetCount(), 50);

    // The same through the road: the layout the edit made is the one painted.
    view.Redo();
    const auto road = Count([&] {
        EXPECT_TRUE(view.EditMap([&] {
            return view.Undo() ? CMapView::EditResult::Restored(nullptr) : CMapView::EditResult::Unchanged();
        }));
    });
    EXPECT_EQ(road, std::make_pair(1, 1u));
    EXPECT_EQ(view.GetFloatIndex().GetCount(), 50);
}

TEST_F(MapEditRoadWindowTest, AnEditIsOneUndoStepAndComesIntoView)
{
    const int steps = view.GetHistory().GetSize();
    auto rightChildren = [&] {
        int n = 0;
        for (CMapTreeNode* c = view.GetRightRoot()->m_pFirstChild; c != nullptr; c = c->m_pNextSibling)
            ++n;
        return n;
    };
    const int children = rightChildren();
    CMapTreeNode* added = nullptr;
    const auto edit = Count([&] {
        EXPECT_TRUE(view.EditMap([&] {
            added = view.AppendChild(view.GetRightRoot(), "a topic far below", 0, TRUE);
            added->m_nVshift = 2000;
            return CMapView::EditResult::Changed(added);
        }));
    });
    EXPECT_EQ(edit, std::make_pair(1, 1u));
    EXPECT_EQ(view.GetHistory().GetSize(), steps + 1);
    CRect client;
    view.GetClientRect(&client);
    const CRect box = Box(view, added) + view.GetOrigin();
    EXPECT_GE(box.top, client.top) << box.top;
    EXPECT_LE(box.bottom, client.bottom) << box.bottom;

    // An operation that changes nothing costs nothing.
    const auto nothing =
        Count([&] { EXPECT_FALSE(view.EditMap([] { return CMapView::EditResult::Unchanged(); })); });
    EXPECT_EQ(nothing, std::make_pair(0, 0u));
    EXPECT_EQ(view.GetHistory().GetSize(), steps + 1);

    // Undone through the road: no new step, the topic gone.
    EXPECT_TRUE(view.EditMap(
        [&] { return CMapView::EditResult::Restored(view.Undo() ? view.GetRightRoot() : nullptr); }));
    EXPECT_EQ(view.GetHistory().GetSize(), steps + 1);
    EXPECT_EQ(rightChildren(), children);
}
