// The map view as a real window under a display: what its paint puts on
// the screen (normal, zoomed, scrolled, collapsed), the scroll model, zoom,
// full screen and the recovery file that goes with the window.
#include "MapViewFixture.h"

#include "framework/AfxMsgMap.h"

namespace {

const CRect VIEW_RECT(0, 0, 800, 560);

// The view's client area as the screen shows it now, saved under the name.
std::unique_ptr<testing_support::PixelCanvas> OnScreen(CWnd& view, const char* name)
{
    CRect client;
    view.GetClientRect(&client);
    auto pixels = std::make_unique<testing_support::PixelCanvas>(client.Width(), client.Height());
    HDC hdc = ::GetDC(view);
    ::BitBlt(pixels->dc(), 0, 0, client.Width(), client.Height(), hdc, 0, 0, SRCCOPY);
    ::ReleaseDC(view, hdc);
    pixels->SaveBmp(testing_support::OutputPath((std::string(name) + ".bmp").c_str()));
    return pixels;
}

// The dark pixels (text; not white boxes, the pale central shading or
// the frame's anti-aliased rim) of the inside of a window rectangle.
int DarkInside(const testing_support::PixelCanvas& shot, CRect rect)
{
    rect.DeflateRect(4, 4);
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const COLORREF c = shot.Pixel(x, y);
            n += c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 384 ? 1 : 0;
        }
    }
    return n;
}

// A plain top-level window that holds the view.
class ViewHost : public CWnd {
public:
    ViewHost()
    {
        CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 40, 40, 820, 600, nullptr,
                 nullptr);
    }
};

class MapViewWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestServices();
        ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, VIEW_RECT, &host, 100));
        view.UpdateWindow();
    }

    // The view's client area as the screen shows it after a paint.
    std::unique_ptr<testing_support::PixelCanvas> Capture(const char* name)
    {
        view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return OnScreen(view, name);
    }

    // A topic's box in window coordinates.
    CRect WindowBox(const CMapTreeNode* topic) { return Box(view, topic) + view.GetOrigin(); }

    // The text's ink inside a window rectangle.
    static int TextInk(const testing_support::PixelCanvas& shot, const CRect& rect)
    {
        return DarkInside(shot, rect);
    }
    int TextInk(const testing_support::PixelCanvas& shot, const CMapTreeNode* topic)
    {
        return TextInk(shot, WindowBox(topic));
    }

    SCROLLINFO Scroll(int bar)
    {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        view.GetScrollInfo(bar, &info);
        return info;
    }

    ViewHost host;
    TestView view;
};

} // namespace

TEST_F(MapViewWindowTest, DrawsTheSampleMapOnScreen)
{
    SampleMap sample(view);
    // a topic of the right side: the central topic is shaded towards it
    view.SelectTopic(sample.risks);
    auto shot = Capture("map-window");
    // GDI's part of the picture: the texts of tree topics, of the central
    // topic and of the floating topic
    for (const CMapTreeNode* topic : {sample.people, sample.plan, sample.notes, view.GetRightRoot()}) {
        SCOPED_TRACE(static_cast<LPCSTR>(topic->m_text.m_strText));
        EXPECT_GT(TextInk(*shot, topic), 20);
    }
    const CPoint origin = view.GetOrigin();
    CRect floating(CPoint(sample.floating->m_x, sample.floating->m_y) + origin,
                   CSize(sample.floating->m_nWidth, sample.floating->m_nHeight));
    floating.InflateRect(4, 4); // the text reaches the edges of its measured box
    EXPECT_GT(TextInk(*shot, floating), 20);
    // the picture's blue squares (half of its 120 x 60 pixels)
    const CRect picture(CPoint(sample.picture->m_x, sample.picture->m_y) + origin, CSize(120, 60));
    EXPECT_GT(picture.Width() * picture.Height() - shot->CountNot(RGB(0, 128, 255), picture), 3000);
    // the central gradient inside the ellipse: white on the left, the yellow
    // tint towards the right
    const CRect root = WindowBox(view.GetRightRoot());
    const int cy = root.top + root.Height() / 2;
    const COLORREF left = shot->Pixel(root.left + 6, cy);
    const COLORREF right = shot->Pixel(root.right - 6, cy);
    EXPECT_GT(GetBValue(left), 245);
    EXPECT_GT(GetRValue(right), 245);
    EXPECT_GT(GetGValue(right), 245);
    EXPECT_LT(GetBValue(right), 215);
    // the framed branch in its colour (160 and 254 lose one on the canvas)
    const CRect people = WindowBox(sample.people);
    const COLORREF branch = sample.people->m_crBranch;
    auto canvasComponent = [](int c) { return c > 128 && c < 255 ? c - 1 : c; };
    EXPECT_EQ(shot->Pixel(people.left + people.Width() / 2, people.top),
              RGB(canvasComponent(GetRValue(branch)), canvasComponent(GetGValue(branch)),
                  canvasComponent(GetBValue(branch))));
    // the elbow line's vertical run is dashed
    const int x = std::max(WindowBox(sample.goals).right, WindowBox(sample.steps).right) + 30;
    int changes = 0;
    bool last = false;
    for (int y = WindowBox(sample.goals).bottom + 1; y < WindowBox(sample.steps).bottom; ++y) {
        const bool ink = shot->Pixel(x, y) != RGB(255, 255, 255);
        changes += ink != last ? 1 : 0;
        last = ink;
    }
    EXPECT_GE(changes, 3);
}

TEST_F(MapViewWindowTest, ZoomEnlargesTheMap)
{
    SampleMap sample(view);
    Capture("map-window-100");
    const CRect before = Box(view, sample.people);
    view.Zoom(1);
    view.Zoom(1);
    auto zoomed = Capture("map-window-140");
    const CRect after = Box(view, sample.people);
    EXPECT_GT(after.Height(), before.Height());
    EXPECT_GT(after.Width(), before.Width());
    EXPECT_GT(TextInk(*zoomed, sample.people), 20);
    view.Zoom(2);
    Capture("map-window-back");
    EXPECT_EQ(Box(view, sample.people), before);
}

TEST_F(MapViewWindowTest, ScrollBarsReachThirtyPixelsBeyondTheMap)
{
    Capture("map-window-empty");
    CRect client;
    view.GetClientRect(&client);
    const SCROLLINFO v = Scroll(SB_VERT);
    EXPECT_EQ(v.nMin, -30);
    EXPECT_EQ(v.nMax, client.Height() + 30);
    EXPECT_EQ(static_cast<int>(v.nPage), client.Height());
    const SCROLLINFO h = Scroll(SB_HORZ);
    EXPECT_EQ(h.nMin, -30);
    EXPECT_EQ(h.nMax, client.Width() + 30);
}

TEST_F(MapViewWindowTest, ScrollingMovesTheMap)
{
    SampleMap sample(view);
    Capture("map-window-before-scroll");
    const CRect before = WindowBox(view.GetRightRoot());

    view.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    Capture("map-window-line");
    EXPECT_EQ(WindowBox(view.GetRightRoot()).top, before.top - 1);

    view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -120)); // one notch down: 120 pixels, up to the limit
    view.OnHScroll(SB_THUMBTRACK, 25, nullptr);
    auto shot = Capture("map-window-scrolled");
    const SCROLLINFO v = Scroll(SB_VERT);
    EXPECT_EQ(v.nPos, std::min(1 + 120, v.nMax - static_cast<int>(v.nPage) + 1));
    const CRect after = WindowBox(view.GetRightRoot());
    EXPECT_EQ(after.top, before.top - v.nPos);
    EXPECT_EQ(after.left, before.left - 25);
    EXPECT_GT(TextInk(*shot, view.GetRightRoot()), 20);
    // the picture moved with the map
    const int px = sample.picture->m_x + view.GetOrigin().x + 5;
    const int py = sample.picture->m_y + view.GetOrigin().y + 5;
    EXPECT_NE(shot->Pixel(px, py), RGB(255, 255, 255));

    view.SendMessage(WM_VSCROLL, SB_PAGEUP);
    view.SendMessage(WM_VSCROLL, SB_PAGEUP);
    EXPECT_EQ(Scroll(SB_VERT).nPos, Scroll(SB_VERT).nMin);
}

TEST_F(MapViewWindowTest, CollapsedBranchHidesItsTopics)
{
    CMapTreeNode* plan = Child(view, view.GetRightRoot(), "计划");
    Child(view, plan, "第一步");
    Child(view, plan, "第二步");
    Capture("map-window-open");
    plan->m_bExpanded = 0;
    auto shot = Capture("map-window-collapsed");
    const CRect box = WindowBox(plan);
    EXPECT_EQ(shot->CountNot(RGB(255, 255, 255),
                             CRect(box.right + 14, box.top - 40, box.right + 200, box.bottom + 40)),
              0);
    EXPECT_GT(TextInk(*shot, plan), 20);
    // the knob now carries its dot
    EXPECT_NE(shot->Pixel(box.right + 5, box.bottom), RGB(255, 255, 255));
}

TEST_F(MapViewWindowTest, EnsureVisibleBringsATopicInside)
{
    CMapTreeNode* distant = Child(view, view.GetRightRoot(), "distant away");
    distant->m_nHgap = 900;
    Capture("map-window-distant");
    view.EnsureVisible(distant);
    Capture("map-window-distant-visible");
    CRect client;
    view.GetClientRect(&client);
    EXPECT_EQ(WindowBox(distant).right, client.right - 30);
}

TEST_F(MapViewWindowTest, FullScreenAndBack)
{
    view.EnterFullScreen();
    EXPECT_TRUE(view.IsFullScreen());
    EXPECT_EQ(::GetAncestor(view, GA_PARENT), ::GetDesktopWindow());
    view.ExitFullScreen();
    EXPECT_FALSE(view.IsFullScreen());
    EXPECT_EQ(::GetParent(view), host.m_hWnd);
}

TEST(MapViewRecoveryWindowTest, RecoveryFileGoesWithTheWindow)
{
    testing_support::TempDir dir;
    ViewHost host;
    CString path;
    {
        TestView view;
        ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, VIEW_RECT, &host, 100));
        view.SetRecoveryFolder(dir.path().c_str());
        path = view.GetRecoveryPath();
        ASSERT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_EQ(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);

    // A view without a folder deletes nothing: a file that its bare name
    // would name at the root of the current drive is still there after it.
    TestView view;
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, VIEW_RECT, &host, 101));
    EXPECT_TRUE(view.GetRecoveryPath().IsEmpty());
    ASSERT_FALSE(view.GetRecoveryName().IsEmpty());
    char decoy[MAX_PATH];
    ASSERT_NE(GetFullPathNameA(view.GetRecoveryName(), MAX_PATH, decoy, nullptr), 0u);
    ASSERT_TRUE(testing_support::WriteFileBytes(decoy, "keep", 4)) << decoy;
    view.DestroyWindow();
    EXPECT_EQ(view.m_hWnd, nullptr);
    EXPECT_NE(GetFileAttributesA(decoy), INVALID_FILE_ATTRIBUTES) << "the file at the root was deleted";
    DeleteFileA(decoy);
}

// A floating topic far from the trees is inside the scroll range, and
// scrolling to the end of both bars shows it.
TEST_F(MapViewWindowTest, DistantFloatingTopicCanBeScrolledTo)
{
    CMapFloatNode* floating = view.AddFloatingTopic(2600, 1700, "远处的浮动主题", 0);
    Capture("map-window-float-floating");
    const SCROLLINFO h = Scroll(SB_HORZ);
    const SCROLLINFO v = Scroll(SB_VERT);
    EXPECT_GE(h.nMax, floating->m_x + floating->m_nWidth);
    EXPECT_GE(v.nMax, floating->m_y + floating->m_nHeight);
    view.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, h.nMax - static_cast<int>(h.nPage) + 1));
    view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, v.nMax - static_cast<int>(v.nPage) + 1));
    auto shot = Capture("map-window-float-scrolled");
    const CRect box = CRect(floating->m_x, floating->m_y, floating->m_x + floating->m_nWidth,
                            floating->m_y + floating->m_nHeight) +
                      view.GetOrigin();
    CRect client;
    view.GetClientRect(&client);
    EXPECT_TRUE(client.PtInRect(box.TopLeft()) && client.PtInRect(box.BottomRight()))
        << box.left << "," << box.top << " " << box.right << "," << box.bottom;
    EXPECT_GT(TextInk(*shot, box), 30);
}

// A memo under a topic: its bubble stands in the space the layout kept
// above the topic, clear of the topic above.
TEST_F(MapViewWindowTest, MemoBubbleKeepsClearOfTheTopicAbove)
{
    CMapTreeNode* above = Child(view, view.GetRightRoot(), "上面的主题");
    CMapTreeNode* noted = Child(view, view.GetRightRoot(), "有备注的主题");
    Child(view, view.GetRightRoot(), "下面的主题");
    noted->m_pMemo = std::make_unique<CTopicMemo>("备注的第一行\n第二行");
    auto shot = Capture("map-window-memo");
    const CTopicMemo& memo = *noted->m_pMemo;
    const CRect bubble = CRect(memo.m_nBubbleX, memo.m_nBubbleY, memo.m_nBubbleX + memo.m_nBubbleWidth,
                               memo.m_nBubbleY + memo.m_nBubbleHeight) +
                         view.GetOrigin();
    EXPECT_LT(WindowBox(above).bottom, bubble.top);
    EXPECT_GT(shot->CountNot(RGB(255, 255, 255), bubble), 30) << "the memo's text";
    EXPECT_GT(TextInk(*shot, above), 20);
}

// The frame makes its map's back buffer before it shows the window: the
// window's first paint draws all of it, the same pixels as a paint of the
// whole window afterwards.
TEST(MapViewFirstPaintWindowTest, ABackBufferMadeBeforeTheWindowShowsIsDrawnWhole)
{
    TestServices();
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 40, 40, 820, 600, nullptr, nullptr));
    TestView view;
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, VIEW_RECT, &host, 100));
    SampleMap sample(view);
    view.LayOutWindow();
    view.PrepareBackBuffer();
    host.ShowWindow(SW_SHOW);
    host.UpdateWindow();
    const auto first = OnScreen(view, "map-window-first-paint");
    view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const auto whole = OnScreen(view, "map-window-whole-paint");
    int differing = 0;
    for (int y = 0; y < whole->height(); ++y)
        for (int x = 0; x < whole->width(); ++x)
            differing += first->Pixel(x, y) != whole->Pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // and the map is there: the central topic's text
    EXPECT_GT(DarkInside(*first, Box(view, view.GetRightRoot()) + view.GetOrigin()), 20);
}
