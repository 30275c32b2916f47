// What the running program shows of a map, read from the screen: a blinking
// topic kept in rhythm by the frame's own worker thread, and the marker
// picked on the command bar.
#include "FrameFixture.h"

#include "PaintWatch.h"
#include "canvas/EditTestSupport.h"
#include "canvas/MapMessages.h"
#include "canvas/MapViewFixture.h"
#include "controls/CBuiltInMarkers.h"
#include "controls/CUxTheme.h"
#include "framework/AfxInstance.h"
#include "framework/CRgn.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace frame_test;

namespace {

class MapOnScreenTest : public FrameTest {
protected:
    // The pixels of the topic's box as the view shows them now.
    std::vector<COLORREF> TopicPixels(const CMapTreeNode* pTopic)
    {
        const CRect box = View().FindTopicEntry(pTopic)->GetBox() + View().GetOrigin();
        auto shot = testing_support::CaptureWindow(View().m_hWnd);
        std::vector<COLORREF> pixels;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                pixels.push_back(shot->Pixel(x, y));
        return pixels;
    }
};

} // namespace

namespace {

using PixelAt = std::function<COLORREF(int x, int y)>;

// The opaque pixels of a marker image, from the top-left corner.
struct OpaquePixel {
    int x, y;
    COLORREF colour;
};
std::vector<OpaquePixel> OpaquePixels(const CRasterImage& image)
{
    std::vector<OpaquePixel> pixels;
    const int height = static_cast<int>(image.GetHeight());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < static_cast<int>(image.GetWidth()); ++x) {
            const long row = height - 1 - y; // the image's rows go up
            if (image.AlphaGet(x, row) != 255)
                continue;
            const RGBQUAD c = image.GetPixelColor(x, row, false);
            pixels.push_back({x, y, RGB(c.rgbRed, c.rgbGreen, c.rgbBlue)});
        }
    }
    return pixels;
}

// Whether the area shows the image somewhere: a place where every opaque
// pixel of the image is the area's pixel.
bool ShowsImage(const PixelAt& at, const CRect& area, const std::vector<OpaquePixel>& image)
{
    for (int top = area.top; top + CBuiltInMarkers::SIZE <= area.bottom; ++top) {
        for (int left = area.left; left + CBuiltInMarkers::SIZE <= area.right; ++left) {
            bool all = true;
            for (const OpaquePixel& p : image) {
                if (at(left + p.x, top + p.y) != p.colour) {
                    all = false;
                    break;
                }
            }
            if (all)
                return true;
        }
    }
    return false;
}

PixelAt PixelsOf(const testing_support::PixelCanvas& shot)
{
    return [&shot](int x, int y) { return shot.Pixel(x, y); };
}

// The bar's category menu entries, by category 1 to 5.
const UINT kCategoryEntries[] = {0, 2633, 2632, 2634, 2631, 2630};
const int kFirstMarkerCell = 47; // the bar's rectangle of the category's first cell

} // namespace

// For every built-in marker: the bar's cell shows the image (which is the
// marker's icon), a click on the cell gives the selected topic that marker,
// and the map draws that same image in the topic's box, as the exported
// picture does.
TEST_F(MapOnScreenTest, TheMapShowsTheMarkerImageOfTheBarCellClicked)
{
    AddTopics({"带标记的主题"});
    CMapTreeNode* pTopic = View().GetSelectedTopic();
    CCommandBar& bar = frame->GetCommandBar();
    frame->SendMessage(WM_SELECT_BAR_PAGE, PAGE_MARKERS, -1);
    ASSERT_TRUE(bar.IsVisible());
    const CBuiltInMarkers& images = bar.GetMarkerImages();
    for (int n = 0; n < CBuiltInMarkers::COUNT; ++n) {
        SCOPED_TRACE(n);
        const CRasterImage* image = images.Get(n);
        ASSERT_NE(image, nullptr);
        const std::vector<OpaquePixel> opaque = OpaquePixels(*image);
        ASSERT_GE(opaque.size(), 20u);
        // The image is the marker's icon resource as the system draws it.
        testing_support::PixelCanvas icon(CBuiltInMarkers::SIZE, CBuiltInMarkers::SIZE);
        auto hIcon = static_cast<HICON>(::LoadImageA(AfxGetResourceHandle(),
                                                     MAKEINTRESOURCEA(CBuiltInMarkers::IconId(n)), IMAGE_ICON,
                                                     CBuiltInMarkers::SIZE, CBuiltInMarkers::SIZE, 0));
        ASSERT_NE(hIcon, nullptr);
        ::DrawIconEx(icon.dc(), 0, 0, hIcon, CBuiltInMarkers::SIZE, CBuiltInMarkers::SIZE, 0, nullptr,
                     DI_NORMAL);
        ::DestroyIcon(hIcon);
        EXPECT_TRUE(
            ShowsImage(PixelsOf(icon), CRect(0, 0, CBuiltInMarkers::SIZE, CBuiltInMarkers::SIZE), opaque));

        // The bar's category, chosen from its menu, then its cell.
        bar.SendMessage(WM_COMMAND, kCategoryEntries[n / 10 + 1], 0);
        bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        const CRect cell = bar.GetButtonRect(kFirstMarkerCell + n % 10);
        CRect barWindow;
        bar.GetWindowRect(&barWindow);
        testing_support::PixelCanvas barShot(barWindow.Width(), barWindow.Height());
        HDC hdc = ::GetWindowDC(bar);
        ::BitBlt(barShot.dc(), 0, 0, barWindow.Width(), barWindow.Height(), hdc, 0, 0, SRCCOPY);
        ::ReleaseDC(bar, hdc);
        EXPECT_TRUE(ShowsImage(PixelsOf(barShot), cell, opaque)) << "the bar's cell";
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
        bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
        ASSERT_EQ(pTopic->m_icon.m_nFlag, 1);
        ASSERT_EQ(pTopic->m_icon.m_nValue, n);

        auto mapShot = testing_support::CaptureWindow(View().m_hWnd);
        const CRect box = View().FindTopicEntry(pTopic)->GetBox() + View().GetOrigin();
        EXPECT_TRUE(ShowsImage(PixelsOf(*mapShot), box, opaque)) << "the map";
        if (HasFailure()) {
            mapShot->SaveBmp(testing_support::OutputPath("marker-on-map.bmp"));
            barShot.SaveBmp(testing_support::OutputPath("marker-on-bar.bmp"));
            return;
        }
    }

    // The exported picture draws the last one too.
    const std::string path = dir.File("标记.bmp");
    dialogs.paths = {path};
    dialogs.filterIndex = 4;
    Command(ID_FILE_EXPORT_IMAGE);
    std::vector<unsigned char> bytes = testing_support::ReadFileBytes(path);
    CRasterImage exported;
    ASSERT_TRUE(exported.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), 1));
    const int height = static_cast<int>(exported.GetHeight());
    const PixelAt at = [&exported, height](int x, int y) {
        const RGBQUAD c = exported.GetPixelColor(x, height - 1 - y, false);
        return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
    };
    EXPECT_TRUE(ShowsImage(at, CRect(0, 0, static_cast<int>(exported.GetWidth()), height),
                           OpaquePixels(*images.Get(CBuiltInMarkers::COUNT - 1))));
}

// The view page's blink word restarts the map's worker; from then on the
// topic's text shows for a long phase and hides for a short one, in turn,
// shown first, as the ticks of the real thread arrive in the message loop.
TEST_F(MapOnScreenTest, BlinkingTopicShowsAndHidesInTurn)
{
    AddTopics({"闪烁的主题"});
    CMapTreeNode* pTopic = View().GetSelectedTopic();
    Bar(PAGE_FORMAT, 10);
    ASSERT_EQ(pTopic->m_nBlink, 1);
    Bar(PAGE_VIEW, 13);
    ASSERT_FALSE(View().IsBlinking());
    testing_support::PumpMessages(); // the old worker's last tick
    Bar(PAGE_VIEW, 13);
    ASSERT_TRUE(View().IsBlinking());

    std::vector<int> phases;
    std::vector<std::vector<COLORREF>> shots;
    MSG msg;
    for (const DWORD start = ::GetTickCount(); phases.size() < 4 && ::GetTickCount() - start < 20000;) {
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::Sleep(5);
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
        if (msg.message == WM_MAP_BLINK && msg.hwnd == View().m_hWnd) {
            phases.push_back(pTopic->m_nVisiblePhase);
            shots.push_back(TopicPixels(pTopic));
        }
    }
    ASSERT_EQ(phases, (std::vector<int>{1, 0, 1, 0})) << "shown, hidden, shown, hidden";
    EXPECT_NE(shots[0], shots[1]) << "the hidden text is still drawn";
    EXPECT_EQ(shots[0], shots[2]);
    EXPECT_EQ(shots[1], shots[3]);
}

// The frame's worker ticks whether or not a topic blinks. A topic the bar
// makes blink, or an undo brings back blinking, turns from the next tick
// on, each tick that turns it leaving its box to be painted; once the last
// one stops, the ticks leave nothing to paint.
TEST_F(MapOnScreenTest, TicksTurnBlinkingTopicsOnlyWhileOneBlinks)
{
    AddTopics({"闪烁的主题"});
    ASSERT_TRUE(View().IsBlinking()) << "the frame starts the worker";
    struct Ticked {
        std::vector<int> painted; // 1 for a tick that left part of the window to paint
        std::vector<int> turned;  // 1 for a tick that turned the topic
        std::vector<int> phases;  // the topic's visible phase after each tick
    };
    const auto ticks = [&](int nTicks) {
        Ticked ticked;
        for (int i = 0; i < nTicks; ++i) {
            View().UpdateWindow();
            const int before = View().GetSelectedTopic()->m_nVisiblePhase;
            View().SendMessage(WM_MAP_BLINK);
            ticked.painted.push_back(::GetUpdateRect(View().m_hWnd, nullptr, FALSE) != FALSE);
            ticked.phases.push_back(View().GetSelectedTopic()->m_nVisiblePhase);
            ticked.turned.push_back(ticked.phases.back() != before);
        }
        return ticked;
    };
    const std::vector<int> shown(4, 1);
    const std::vector<int> none(4, 0);
    ticks(1);
    Ticked ticked = ticks(4);
    EXPECT_EQ(ticked.painted, none) << "nothing blinks";
    EXPECT_EQ(ticked.phases, shown);

    Bar(PAGE_FORMAT, 10);
    ASSERT_EQ(View().GetSelectedTopic()->m_nBlink, 1);
    ticked = ticks(4);
    EXPECT_EQ(ticked.painted, ticked.turned);
    EXPECT_EQ(ticked.phases[0], ticked.phases[2]);
    EXPECT_NE(ticked.phases[0], ticked.phases[1]);
    EXPECT_EQ(ticked.phases[1], ticked.phases[3]);

    Bar(PAGE_FORMAT, 10);
    ASSERT_EQ(View().GetSelectedTopic()->m_nBlink, 0);
    ticks(1);
    ticked = ticks(4);
    EXPECT_EQ(ticked.painted, none) << "the last blinking topic stopped";
    EXPECT_EQ(ticked.phases, shown);

    CtrlKey('Z');
    ASSERT_EQ(View().GetSelectedTopic()->m_nBlink, 1) << "the undo brings the blinking topic back";
    ticked = ticks(4);
    EXPECT_EQ(ticked.painted, ticked.turned);
    EXPECT_EQ(ticked.phases[0], ticked.phases[2]);
    EXPECT_NE(ticked.phases[0], ticked.phases[1]);
    EXPECT_EQ(ticked.phases[1], ticked.phases[3]);
}

// A branch of 3,000 topics, pasted as an outline, reaches far beyond the
// 16 bits of place that a thumb message carries, above and below the
// central topic. The thumb is put where a drag leaves it (the bar's own
// position; a drag in progress holds it as the track position) and the
// bar's message is sent: the map stands where the thumb stands.
TEST_F(MapOnScreenTest, ThumbDraggedOnAHugeMapScrollsToWhereItStands)
{
    std::string outline = "长长的分支";
    for (int i = 0; i < 3000; ++i)
        outline += "\r\n\t项" + std::to_string(i);
    ASSERT_TRUE(PutOnClipboard(View().m_hWnd, outline.c_str()));
    Command(ID_EDIT_PASTE_TEXT);
    ASSERT_EQ(Topics().size(), 3002u);
    View().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    SCROLLINFO bar = {};
    bar.cbSize = sizeof(bar);
    bar.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(View().m_hWnd, SB_VERT, &bar));
    const int last = bar.nMax - static_cast<int>(bar.nPage) + 1;
    ASSERT_GT(last, 40000);
    ASSERT_LT(bar.nMin, -40000);

    for (UINT code : {SB_THUMBTRACK, SB_THUMBPOSITION}) {
        for (int place : {last, 40000, 32768, -32769, bar.nMin, 1234}) {
            SCOPED_TRACE(testing::Message() << "code " << code << ", place " << place);
            View().SetScrollPos(SB_VERT, place, TRUE);
            View().SendMessage(WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(place)));
            EXPECT_EQ(View().GetScrollPos(SB_VERT), place);
            EXPECT_EQ(View().GetOrigin().y, -place) << "the map drawn from there";
        }
    }
}

namespace {

// A map of three branches, the last with two levels below it (a new child
// comes first: the central topic's children are the last added first),
// drawn whole once, the central topic selected.
class MapRepaintTest : public MapOnScreenTest {
protected:
    void SetUp() override
    {
        MapOnScreenTest::SetUp();
        TypeTopics({"第一层的主题", "第二层", "第三层的长主题"});
        View().SelectTopic(View().GetRightRoot());
        TypeTopics({"另一个分支"});
        View().SelectTopic(View().GetRightRoot());
        TypeTopics({"第三个分支"});
        View().SelectTopic(View().GetRightRoot());
        View().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }

    CRect BoxOf(const CMapTreeNode* pTopic)
    {
        return View().FindTopicEntry(pTopic)->GetBox() + View().GetOrigin();
    }

    // How many pixels of the rectangle differ between the two pictures.
    static int Differences(const testing_support::PixelCanvas& a, const testing_support::PixelCanvas& b,
                           const CRect& rect)
    {
        int count = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                count += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
        return count;
    }
    std::unique_ptr<testing_support::PixelCanvas> WholeRepaint()
    {
        View().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return testing_support::CaptureWindow(View().m_hWnd);
    }
    void Save(const testing_support::PixelCanvas& shot, const char* name)
    {
        shot.SaveBmp(testing_support::OutputPath(name));
    }
};

} // namespace

// Whatever part of the window is invalidated comes out as a repaint of the
// whole window draws it, where it crosses boxes, texts, branches and the
// central topic; and only that part is put on the screen.
TEST_F(MapRepaintTest, AnInvalidatedPartShowsWhatAWholeRepaintShowsThereAndNothingElse)
{
    const auto whole = WholeRepaint();
    CMapTreeNode* root = View().GetRightRoot();
    CMapTreeNode* first = root->m_pFirstChild->m_pNextSibling->m_pNextSibling;
    ASSERT_NE(first->m_pFirstChild, nullptr);
    const CRect central = BoxOf(root);
    const CRect deep = BoxOf(first->m_pFirstChild);
    CRect client;
    View().GetClientRect(&client);
    const struct {
        const char* what;
        CRect rect;
    } cases[] = {
        {"the left half of a box and its text",
         CRect(deep.left - 3, deep.top - 3, deep.CenterPoint().x, deep.bottom + 3)},
        {"a row through the middle of the boxes",
         CRect(0, deep.CenterPoint().y - 1, client.right, deep.CenterPoint().y + 2)},
        {"the branches between the centre and the first level",
         CRect(central.right - 10, central.top - 40, BoxOf(first).left + 5, central.bottom + 40)},
        {"a quarter of the central topic",
         CRect(central.left, central.top, central.CenterPoint().x, central.CenterPoint().y)},
        {"one column of pixels across the map", CRect(deep.left + 7, 0, deep.left + 8, client.bottom)},
    };
    HBRUSH hMagenta = ::CreateSolidBrush(RGB(255, 0, 255));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // what the screen shows elsewhere must stay as it is
        HDC hdc = ::GetDC(View().m_hWnd);
        ::FillRect(hdc, &client, hMagenta);
        ::ReleaseDC(View().m_hWnd, hdc);
        View().InvalidateRect(&c.rect, FALSE);
        View().UpdateWindow();
        const auto shot = testing_support::CaptureWindow(View().m_hWnd);
        CRect inside;
        inside.IntersectRect(&c.rect, &client);
        EXPECT_EQ(Differences(*shot, *whole, inside), 0);
        CRect outside = client;
        outside.bottom = inside.top;
        EXPECT_EQ(shot->CountNot(RGB(255, 0, 255), outside), 0) << "above the part";
        outside = client;
        outside.top = inside.bottom;
        EXPECT_EQ(shot->CountNot(RGB(255, 0, 255), outside), 0) << "below the part";
        if (HasFailure()) {
            Save(*shot, "repaint-part.bmp");
            Save(*whole, "repaint-whole.bmp");
            break;
        }
    }
    ::DeleteObject(hMagenta);
}

// The arrow keys move the selection along the map, among siblings, down
// and up a branch, to the central topic and across it: after each, the screen is what a
// repaint of the whole window shows.
TEST_F(MapRepaintTest, AfterEachArrowKeyTheScreenIsWhatAWholeRepaintShows)
{
    const UINT keys[] = {VK_RIGHT, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT, VK_LEFT,
                         VK_LEFT,  VK_UP,   VK_LEFT, VK_LEFT,  VK_RIGHT};
    CMapTreeNode* before = View().GetSelectedTopic();
    for (size_t i = 0; i < sizeof(keys) / sizeof(keys[0]); ++i) {
        SCOPED_TRACE(i);
        View().SendMessage(WM_KEYDOWN, keys[i], 1);
        View().SendMessage(WM_KEYUP, keys[i], 0xC0000001);
        testing_support::PumpMessages();
        EXPECT_NE(View().GetSelectedTopic(), before) << "the key moved the selection";
        before = View().GetSelectedTopic();
        const auto shot = testing_support::CaptureWindow(View().m_hWnd);
        const auto whole = WholeRepaint();
        CRect client;
        View().GetClientRect(&client);
        EXPECT_EQ(Differences(*shot, *whole, client), 0);
        if (HasFailure()) {
            Save(*shot, "arrow-key.bmp");
            Save(*whole, "arrow-key-whole.bmp");
            break;
        }
    }
}

// A paint ends by fitting the scroll bars to the map; one that changes no
// range leaves them as they are on the screen, instead of drawing them
// again after every paint.
TEST_F(MapRepaintTest, APaintThatChangesNoScrollRangeLeavesTheBarsAlone)
{
    frame->MoveWindow(0, 0, 420, 320);
    testing_support::PumpMessages();
    WholeRepaint();
    ASSERT_TRUE(View().GetStyle() & WS_VSCROLL) << "the map needs a bar in a small window";
    CRect window, client;
    View().GetWindowRect(&window);
    View().GetClientRect(&client);
    View().ClientToScreen(&client);
    client -= window.TopLeft();
    const CRect bar(client.right, client.top, window.Width(), client.bottom);
    ASSERT_GT(bar.Width(), 4);
    auto barPixels = [&]() {
        testing_support::PixelCanvas shot(window.Width(), window.Height());
        HDC hdc = ::GetWindowDC(View().m_hWnd);
        ::BitBlt(shot.dc(), 0, 0, window.Width(), window.Height(), hdc, 0, 0, SRCCOPY);
        ::ReleaseDC(View().m_hWnd, hdc);
        return shot.CountNot(RGB(255, 0, 255), bar);
    };
    HDC hdc = ::GetWindowDC(View().m_hWnd);
    HBRUSH hMagenta = ::CreateSolidBrush(RGB(255, 0, 255));
    ::FillRect(hdc, &bar, hMagenta);
    ::DeleteObject(hMagenta);
    ::ReleaseDC(View().m_hWnd, hdc);
    ASSERT_EQ(barPixels(), 0);
    CRect part(10, 10, 60, 40);
    View().InvalidateRect(&part, FALSE);
    View().UpdateWindow();
    EXPECT_EQ(barPixels(), 0) << "the bar was drawn again";
}

namespace {

// A map bigger than the window: two levels of branches below the centre,
// so that a new or selected topic far from the centre scrolls the map.
class MapEditRepaintTest : public MapRepaintTest {
protected:
    void SetUp() override
    {
        MapRepaintTest::SetUp();
        frame->MoveWindow(0, 0, 640, 480);
        char text[32];
        int n = 0;
        for (CMapTreeNode* root : {View().GetRightRoot(), View().GetLeftRoot()}) {
            for (int i = 0; i < 6; ++i) {
                std::snprintf(text, sizeof(text), "分支 %d", n++);
                CMapTreeNode* branch = View().AppendChild(root, text, 0x800080, FALSE);
                for (int j = 0; j < 5; ++j) {
                    std::snprintf(text, sizeof(text), j % 2 ? "主题 %d" : "topic %d\nsecond", n++);
                    View().AppendChild(branch, text, 0x008000, FALSE);
                }
            }
        }
        View().Invalidate(FALSE);
        testing_support::PumpMessages();
        WholeRepaint();
    }

    // A keystroke as the keyboard makes it, the messages dispatched as the
    // program's loop does (a letter becomes a character).
    void Press(HWND hWnd, UINT vk, bool bCtrl = false)
    {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = bCtrl ? 0x80 : 0;
        ::SetKeyboardState(keys);
        const UINT scan = ::MapVirtualKeyA(vk, 0);
        ::PostMessageA(hWnd, WM_KEYDOWN, vk, 1 | (scan << 16));
        ::PostMessageA(hWnd, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000);
        testing_support::PumpMessages();
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
    }
    HWND KeyWindow() { return View().GetEditor() != nullptr ? View().GetEditor()->m_hWnd : View().m_hWnd; }

    // The window as it is, bars and edge included.
    std::unique_ptr<testing_support::PixelCanvas> WindowShot()
    {
        CRect window;
        View().GetWindowRect(&window);
        auto shot = std::make_unique<testing_support::PixelCanvas>(window.Width(), window.Height());
        HDC hdc = ::GetWindowDC(View().m_hWnd);
        ::BitBlt(shot->dc(), 0, 0, window.Width(), window.Height(), hdc, 0, 0, SRCCOPY);
        ::ReleaseDC(View().m_hWnd, hdc);
        return shot;
    }
    std::unique_ptr<testing_support::PixelCanvas> WholeWindowRepaint()
    {
        View().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return WindowShot();
    }
    // Whether what waits to be painted is the whole of the window.
    bool TheWholeWindowWaits()
    {
        CRect client;
        View().GetClientRect(&client);
        CRgn waiting;
        waiting.CreateRectRgn(0, 0, 0, 0);
        if (::GetUpdateRgn(View().m_hWnd, waiting, FALSE) == ERROR)
            return true;
        CRgn all;
        all.CreateRectRgnIndirect(&client);
        return ::EqualRgn(waiting, all) != FALSE;
    }
    // How many pixels of the window, bars and edge included, differ from a
    // repaint of the whole window; when any do, both pictures are saved as
    // NAME.bmp and NAME-whole.bmp.
    int DifferencesFromAWholeRepaint(const std::string& name)
    {
        const auto shot = WindowShot();
        const auto whole = WholeWindowRepaint();
        CRect window;
        View().GetWindowRect(&window);
        const int differences = Differences(*shot, *whole, CRect(0, 0, window.Width(), window.Height()));
        if (differences != 0) {
            Save(*shot, (name + ".bmp").c_str());
            Save(*whole, (name + "-whole.bmp").c_str());
        }
        return differences;
    }
};

} // namespace

// The keys that edit the map, on the centre and far out on a branch: a new
// topic, a letter that opens the editor and Enter that stores it, the
// arrows, Delete and Ctrl+Z. After each the window, its scroll bars
// included, is what a repaint of the whole window shows.
TEST_F(MapEditRepaintTest, AfterEachEditingKeyTheWindowIsWhatAWholeRepaintShows)
{
    CMapTreeNode* outer = View().GetLeftRoot()->m_pFirstChild;
    while (outer->m_pNextSibling != nullptr)
        outer = outer->m_pNextSibling;
    outer = outer->m_pFirstChild;
    while (outer->m_pNextSibling != nullptr)
        outer = outer->m_pNextSibling;
    const struct {
        const char* what;
        UINT vk;
        bool ctrl;
    } keys[] = {{"Insert", VK_INSERT, false}, {"a letter", 'A', false},   {"Enter", VK_RETURN, false},
                {"Left", VK_LEFT, false},     {"Right", VK_RIGHT, false}, {"Delete", VK_DELETE, false},
                {"Ctrl+Z", 'Z', true},        {"Down", VK_DOWN, false},   {"Up", VK_UP, false}};
    for (CMapTreeNode* start : {View().GetRightRoot(), outer}) {
        View().SelectTopic(start);
        WholeRepaint();
        for (const auto& key : keys) {
            SCOPED_TRACE(std::string(start == outer ? "far out: " : "centre: ") + key.what);
            PaintWatch paints;
            Press(KeyWindow(), key.vk, key.ctrl);
            // what the edit changed, in as many places as it is, is painted at once
            EXPECT_LE(paints.Count(View().m_hWnd), 1);
            EXPECT_EQ(DifferencesFromAWholeRepaint("edit-key"), 0);
            if (HasFailure())
                return;
        }
    }
}

// An arrow key only moves the selection: nothing takes other room, so the
// key and the paint after it draw from the layout the map already has, and
// the window is what a repaint of the whole window shows.
TEST_F(MapEditRepaintTest, AnArrowKeyLaysNothingOutAndTheWindowIsWhatAWholeRepaintShows)
{
    const struct {
        const char* what;
        UINT vk;
    } keys[] = {{"Right to a branch", VK_RIGHT}, {"Down to its sibling", VK_DOWN}, {"Up back", VK_UP},
                {"Left to the centre", VK_LEFT}, {"Left across it", VK_LEFT},      {"Right back", VK_RIGHT}};
    View().SelectTopic(View().GetRightRoot());
    WholeWindowRepaint();
    for (const auto& key : keys) {
        SCOPED_TRACE(key.what);
        const CMapTreeNode* before = View().GetSelectedTopic();
        const unsigned layouts = View().GetLayoutCount();
        Press(View().m_hWnd, key.vk);
        EXPECT_NE(View().GetSelectedTopic(), before) << "the key moved the selection";
        EXPECT_EQ(View().GetLayoutCount(), layouts) << "the map was laid out again";
        EXPECT_EQ(DifferencesFromAWholeRepaint("arrow-layout"), 0);
        if (HasFailure())
            return;
    }
}

// A letter typed on a topic that nothing changed since the last paint
// opens the editor on the topic's row as it stands, without laying the map
// out again.
TEST_F(MapEditRepaintTest, ALetterOpensTheEditorOverTheTopicWithoutALayout)
{
    CMapTreeNode* topic = View().GetRightRoot()->m_pFirstChild->m_pNextSibling;
    View().SelectTopic(topic);
    WholeWindowRepaint();
    const unsigned layouts = View().GetLayoutCount();
    Press(View().m_hWnd, 'A');
    ASSERT_NE(View().GetEditor(), nullptr);
    EXPECT_EQ(View().GetLayoutCount(), layouts) << "the map was laid out again";
    CRect editor;
    View().GetEditor()->GetWindowRect(&editor);
    View().ScreenToClient(&editor);
    const CRect box = View().FindTopicEntry(topic)->GetBox() + View().GetOrigin();
    EXPECT_EQ(editor.top, box.top + 6 - 2);
}

// The editor's window is made while the program waits for input, hidden,
// and every edit opens that window again: the first letter typed on a topic
// shows it over the topic with the letter alone, Enter stores the text and
// hides it, and the next letter shows the same window again.
TEST_F(MapEditRepaintTest, EveryEditOpensTheEditorWindowMadeWhileTheProgramWaited)
{
    CMapTreeNode* topic = View().GetRightRoot()->m_pFirstChild;
    View().SelectTopic(topic);
    WholeWindowRepaint();
    app->OnIdle(0);
    HWND hHidden = ::GetWindow(View().m_hWnd, GW_CHILD);
    ASSERT_NE(hHidden, nullptr) << "no editor window was made while the program waited";
    EXPECT_FALSE(::IsWindowVisible(hHidden));
    for (const char letter : {'A', 'B'}) {
        SCOPED_TRACE(letter);
        Press(View().m_hWnd, letter);
        ASSERT_NE(View().GetEditor(), nullptr);
        EXPECT_EQ(View().GetEditor()->m_hWnd, hHidden) << "the edit made a window of its own";
        EXPECT_TRUE(::IsWindowVisible(hHidden));
        EXPECT_EQ(::GetFocus(), hHidden);
        // (the key without Shift types the small letter)
        const CString typed(static_cast<char>(letter - 'A' + 'a'));
        CString text;
        View().GetEditor()->GetText(text);
        EXPECT_EQ(text, typed);
        Press(hHidden, VK_RETURN);
        EXPECT_EQ(View().GetEditor(), nullptr);
        EXPECT_FALSE(::IsWindowVisible(hHidden));
        EXPECT_EQ(topic->m_text.m_strText, typed);
        EXPECT_EQ(DifferencesFromAWholeRepaint("editor-window"), 0);
    }
}

// With the map scrolled to its left end, the one topic that reaches
// furthest left deleted: the bar's range no longer reaches where it stood,
// its position moves, and the map moves under the window. The window moves
// what it shows with it and paints only the edit's places and what comes
// into view; the window is then what a repaint of the whole window shows,
// and Ctrl+Z brings the topic back the same way.
TEST_F(MapEditRepaintTest, AnEditThatMovesTheMapUnderTheWindowPaintsOnlyWhatChanged)
{
    // (a topic by the middle of the left side, in view at the window's height)
    CMapTreeNode* parent =
        View().GetLeftRoot()->m_pFirstChild->m_pNextSibling->m_pNextSibling->m_pNextSibling->m_pFirstChild;
    CMapTreeNode* outermost = View().AppendChild(parent, "最左", 0x000080, FALSE);
    View().NoteTopicChanged(parent);
    View().PushSnapshot();
    View().Invalidate(FALSE);
    testing_support::PumpMessages();
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE;
    ASSERT_TRUE(::GetScrollInfo(View().m_hWnd, SB_HORZ, &info)) << "the map needs a horizontal bar";
    for (int page = 0; page < 20 && View().GetScrollPos(SB_HORZ) > info.nMin; ++page)
        View().SendMessage(WM_HSCROLL, SB_PAGELEFT, 0);
    ASSERT_EQ(View().GetScrollPos(SB_HORZ), info.nMin);
    View().SelectTopic(outermost);
    WholeWindowRepaint();
    const struct {
        const char* what;
        UINT vk;
        bool ctrl;
        bool moves;
    } keys[] = {{"Delete the outermost topic", VK_DELETE, false, true},
                {"Ctrl+Z brings it back", 'Z', true, false}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.what);
        const CPoint origin = View().GetOrigin();
        BYTE state[256];
        ::GetKeyboardState(state);
        state[VK_CONTROL] = key.ctrl ? 0x80 : 0;
        ::SetKeyboardState(state);
        View().SendMessage(WM_KEYDOWN, key.vk, 1);
        state[VK_CONTROL] = 0;
        ::SetKeyboardState(state);
        if (key.moves) {
            EXPECT_NE(View().GetOrigin(), origin) << "the map did not move under the window";
        }
        EXPECT_FALSE(TheWholeWindowWaits()) << "the whole window waits to be painted";
        View().SendMessage(WM_KEYUP, key.vk, 0xC0000001);
        testing_support::PumpMessages();
        EXPECT_EQ(DifferencesFromAWholeRepaint("origin-moved"), 0);
        if (HasFailure())
            return;
    }
}

// The bars moved while the editor stands open over a topic: the window
// moves what it shows, the editor's picture with it, and paints only what
// came into view and where the editor's picture stood and went; the editor
// stays where it stood and is drawn there again. The window, the editor
// included, is then what a repaint of the whole window shows.
TEST_F(MapEditRepaintTest, ABarMovedUnderAnOpenEditorPaintsOnlyWhatCameIntoViewAndTheEditor)
{
    CRect client;
    View().GetClientRect(&client);
    // a branch of the right side in the middle of the window
    CMapTreeNode* topic = nullptr;
    for (CMapTreeNode* branch = View().GetRightRoot()->m_pFirstChild; branch != nullptr && topic == nullptr;
         branch = branch->m_pNextSibling) {
        const CRect box = BoxOf(branch);
        if (box.top > client.top + 100 && box.bottom < client.bottom - 100 && box.right < client.right)
            topic = branch;
    }
    ASSERT_NE(topic, nullptr);
    View().SelectTopic(topic);
    WholeWindowRepaint();
    Press(View().m_hWnd, 'A');
    ASSERT_NE(View().GetEditor(), nullptr);
    CWnd* editor = View().GetEditor();
    CRect before;
    editor->GetWindowRect(&before);
    CRect shown = before;
    View().ScreenToClient(&shown);
    ASSERT_TRUE(client.PtInRect(shown.TopLeft()) && client.PtInRect(shown.BottomRight()))
        << "the editor stands in the window";
    const struct {
        const char* what;
        int bar;
        int by;
    } moves[] = {{"down", SB_VERT, 70}, {"up", SB_VERT, -45}, {"down by a row", SB_VERT, 1}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        const int place = View().GetScrollPos(move.bar) + move.by;
        const CPoint origin = View().GetOrigin();
        View().SendMessage(move.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                           MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(place)));
        ASSERT_NE(View().GetOrigin(), origin) << "the bar did not move the map";
        EXPECT_FALSE(TheWholeWindowWaits()) << "the whole window waits to be painted";
        testing_support::PumpMessages();
        ASSERT_EQ(View().GetEditor(), editor) << "the editor closed";
        CRect now;
        editor->GetWindowRect(&now);
        EXPECT_EQ(now, before) << "the editor moved";
        EXPECT_EQ(DifferencesFromAWholeRepaint("editor-scroll"), 0);
        if (HasFailure())
            return;
    }
}

namespace {

// A long list of topics on the right: a map many windows tall, whose
// vertical bar's range changes by a row when a topic comes or goes.
class MapLongListRepaintTest : public MapEditRepaintTest {
protected:
    void SetUp() override
    {
        MapEditRepaintTest::SetUp();
        CMapTreeNode* list = View().GetRightRoot()->m_pFirstChild;
        for (int i = 0; i < 400; ++i)
            View().AppendChild(list, ("列表 " + std::to_string(i)).c_str(), 0x000080, FALSE);
        View().NoteTopicChanged(list);
        View().PushSnapshot();
        View().Invalidate(FALSE);
        testing_support::PumpMessages();
        WholeWindowRepaint();
    }

    // The two bars' places in the window, without the window's edge.
    void Bars(CRect& vertical, CRect& horizontal)
    {
        CRect window;
        View().GetWindowRect(&window);
        for (CRect* bar : {&vertical, &horizontal}) {
            SCROLLBARINFO info = {};
            info.cbSize = sizeof(info);
            ::GetScrollBarInfo(View().m_hWnd, bar == &vertical ? OBJID_VSCROLL : OBJID_HSCROLL, &info);
            *bar = CRect(info.rcScrollBar) - window.TopLeft();
            // (the system's box may take in a pixel of its neighbours)
            bar->DeflateRect(1, 1);
        }
    }
    // A bar's shaft, between its arrows, and the two arrows (of the bar as
    // Bars gives it, a pixel inside the system's box).
    static CRect Shaft(const CRect& bar, bool bVertical = true)
    {
        const int arrow = ::GetSystemMetrics(bVertical ? SM_CYVSCROLL : SM_CXHSCROLL);
        if (bVertical)
            return CRect(bar.left, bar.top - 1 + arrow, bar.right, bar.bottom + 1 - arrow);
        return CRect(bar.left - 1 + arrow, bar.top, bar.right + 1 - arrow, bar.bottom);
    }
    static std::vector<CRect> Arrows(const CRect& bar, bool bVertical = true)
    {
        const CRect shaft = Shaft(bar, bVertical);
        if (bVertical)
            return {CRect(bar.left, bar.top, bar.right, shaft.top),
                    CRect(bar.left, shaft.bottom, bar.right, bar.bottom)};
        return {CRect(bar.left, bar.top, shaft.left, bar.bottom),
                CRect(shaft.right, bar.top, bar.right, bar.bottom)};
    }
    // Whether the system draws scroll bars with a visual style.
    bool BarsThemed()
    {
        CUxTheme theme;
        return theme.Open(View().m_hWnd, L"Scrollbar") != FALSE;
    }
    void PaintOver(const CRect& rect, COLORREF colour)
    {
        HDC hdc = ::GetWindowDC(View().m_hWnd);
        HBRUSH hBrush = ::CreateSolidBrush(colour);
        ::FillRect(hdc, &rect, hBrush);
        ::DeleteObject(hBrush);
        ::ReleaseDC(View().m_hWnd, hdc);
    }
};

} // namespace

// A topic added to a long list in view, and its undo, change the vertical
// bar's range by a row, which leaves its thumb where it was: the bar is not
// drawn again. A key that scrolls the map moves the thumb, and the bar's
// shaft is drawn. Either way each bar is then what a repaint of the whole
// window shows.
TEST_F(MapLongListRepaintTest, ABarIsDrawnAgainOnlyWhenItsThumbMoves)
{
    // (the pointer rests on the map, away from the bars)
    CRect client;
    View().GetClientRect(&client);
    View().ClientToScreen(&client);
    ::SetCursorPos(client.CenterPoint().x, client.CenterPoint().y);
    View().SelectTopic(View().GetRightRoot()->m_pFirstChild->m_pFirstChild);
    const struct {
        const char* what;
        UINT vk;
        bool ctrl;
        bool verticalDrawn;
    } keys[] = {{"Down, to a topic far from the centre", VK_DOWN, false, true},
                {"Enter, a topic below it", VK_RETURN, false, false},
                {"Ctrl+Z", 'Z', true, false}};
    ASSERT_TRUE(View().GetStyle() & WS_VSCROLL);
    CRect vertical, horizontal;
    Bars(vertical, horizontal);
    ASSERT_GT(vertical.Width(), 4);
    const COLORREF magenta = RGB(255, 0, 255);
    for (const auto& key : keys) {
        SCOPED_TRACE(key.what);
        const auto before = WindowShot();
        HDC hdc = ::GetWindowDC(View().m_hWnd);
        HBRUSH hMagenta = ::CreateSolidBrush(magenta);
        for (const CRect* bar : {&vertical, &horizontal})
            ::FillRect(hdc, bar, hMagenta);
        ::DeleteObject(hMagenta);
        ::ReleaseDC(View().m_hWnd, hdc);
        Press(KeyWindow(), key.vk, key.ctrl);
        const auto shot = WindowShot();
        const auto whole = WholeWindowRepaint();
        CRect nowVertical, nowHorizontal;
        Bars(nowVertical, nowHorizontal);
        ASSERT_EQ(nowVertical, vertical) << "no bar came or went";
        ASSERT_EQ(nowHorizontal, horizontal);
        // a part left alone must have had nothing to show anew
        std::vector<CRect> parts;
        for (const bool isVertical : {true, false}) {
            const CRect& bar = isVertical ? vertical : horizontal;
            for (const CRect& arrow : Arrows(bar, isVertical))
                parts.push_back(arrow);
            parts.push_back(Shaft(bar, isVertical));
        }
        for (const CRect& part : parts) {
            const bool drawn = shot->CountNot(magenta, part) != 0;
            EXPECT_EQ(Differences(drawn ? *shot : *before, *whole, part), 0)
                << "part at " << part.left << "," << part.top << (drawn ? ", drawn" : ", left alone");
            if (drawn) {
                EXPECT_EQ(shot->CountNot(magenta, part), part.Width() * part.Height()) << "drawn whole";
            }
        }
        EXPECT_EQ(shot->CountNot(magenta, Shaft(vertical)) != 0, key.verticalDrawn);
        if (HasFailure()) {
            Save(*shot, "bar-key.bmp");
            Save(*before, "bar-key-before.bmp");
            Save(*whole, "bar-key-whole.bmp");
            return;
        }
    }
}

// A thumb the wheel moves is drawn with the track round it: the bar's
// arrows, which did not change, are not drawn again (with a visual style
// they cost several times what the rest of the bar does). With the pointer
// resting on the bar the system draws the whole bar, in the look it gives
// a bar under the pointer. Each time the bar is then what a repaint of the
// whole window shows, its thumb where the bar's position puts it.
TEST_F(MapLongListRepaintTest, AThumbTheWheelMovesIsDrawnWithoutTheArrows)
{
    CRect vertical, horizontal;
    Bars(vertical, horizontal);
    ASSERT_GT(vertical.Width(), 4);
    CRect window, client;
    View().GetWindowRect(&window);
    View().GetClientRect(&client);
    View().ClientToScreen(&client);
    const struct {
        const char* what;
        CPoint pointer; // on the screen
        bool arrowsDrawn;
    } cases[] = {
        {"the pointer on the map", client.CenterPoint(), !BarsThemed()},
        {"the pointer on the bar", Shaft(vertical).CenterPoint() + window.TopLeft(), true},
        {"the pointer on the map again", client.CenterPoint(), !BarsThemed()},
    };
    const COLORREF magenta = RGB(255, 0, 255);
    for (const auto& step : cases) {
        SCOPED_TRACE(step.what);
        ::SetCursorPos(step.pointer.x, step.pointer.y);
        testing_support::PumpMessages();
        WholeWindowRepaint();
        const int position = View().GetScrollPos(SB_VERT);
        PaintOver(vertical, magenta);
        View().PostMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA),
                           MAKELPARAM(client.left + 5, client.top + 5));
        testing_support::PumpMessages();
        ASSERT_GT(View().GetScrollPos(SB_VERT), position) << "the wheel scrolled the map";
        const auto shot = WindowShot();
        const auto whole = WholeWindowRepaint();
        const CRect shaft = Shaft(vertical);
        EXPECT_EQ(shot->CountNot(magenta, shaft), shaft.Width() * shaft.Height()) << "the shaft drawn whole";
        EXPECT_EQ(Differences(*shot, *whole, shaft), 0) << "the thumb where the position puts it";
        for (const CRect& arrow : Arrows(vertical)) {
            if (step.arrowsDrawn)
                EXPECT_EQ(Differences(*shot, *whole, arrow), 0) << "an arrow drawn";
            else
                EXPECT_EQ(shot->CountNot(magenta, arrow), 0) << "an arrow drawn again";
        }
        if (HasFailure()) {
            Save(*shot, "wheel-bar.bmp");
            Save(*whole, "wheel-bar-whole.bmp");
            return;
        }
    }
}

namespace {

// A step of a keystroke table: the topic selected first (none: the
// selection as the last key left it), the key and whether Ctrl is held.
struct KeyStep {
    const char* what;
    std::function<CMapTreeNode*(CMapView&)> select;
    UINT vk;
    bool ctrl;
};

// The right tree's last branch, with its five topics (the first of two
// lines); the chain four levels deep that the fixture's subclass hangs
// below its second topic.
CMapTreeNode* BranchWithTopics(CMapView& view)
{
    CMapTreeNode* branch = view.GetRightRoot()->m_pFirstChild;
    while (branch->m_pNextSibling != nullptr)
        branch = branch->m_pNextSibling;
    return branch;
}
CMapTreeNode* Deepest(CMapView& view)
{
    CMapTreeNode* topic = BranchWithTopics(view)->m_pFirstChild->m_pNextSibling;
    while (topic->m_pFirstChild != nullptr)
        topic = topic->m_pFirstChild;
    return topic;
}
// A leaf whose box is taller than one line: a child of one line leaves
// the rows round it where they are.
CMapTreeNode* TwoLineTopic(CMapView& view)
{
    return BranchWithTopics(view)->m_pFirstChild;
}
CMapTreeNode* LastOfLeftTree(CMapView& view)
{
    CMapTreeNode* topic = view.GetLeftRoot()->m_pFirstChild;
    while (topic->m_pNextSibling != nullptr)
        topic = topic->m_pNextSibling;
    return topic->m_pFirstChild;
}

CMapTreeNode* ParentOfDeepest(CMapView& view)
{
    return Deepest(view)->m_pParent;
}

class MapBranchRepaintTest : public MapEditRepaintTest {
protected:
    void SetUp() override
    {
        MapEditRepaintTest::SetUp();
        CMapTreeNode* topic = BranchWithTopics(View())->m_pFirstChild->m_pNextSibling;
        for (int level = 1; level <= 4; ++level)
            topic = View().AppendChild(topic, ("深处 " + std::to_string(level)).c_str(), 0x000080, FALSE);
        // the history starts from this map: an undo goes back to it
        View().PushSnapshot();
        View().Invalidate(FALSE);
        testing_support::PumpMessages();
        WholeRepaint();
    }

    // An arrow key that brings a topic off the window into view, and the
    // sign of the map's move on each axis.
    struct ScrollStep {
        KeyStep step;
        int dx, dy;
    };
    // Down the left side's branches and back up, each by less than a window.
    static std::vector<ScrollStep> DownAndUpTheLeftSide()
    {
        const std::function<CMapTreeNode*(CMapView&)> same;
        const auto leftRoot = [](CMapView& view) { return view.GetLeftRoot(); };
        return {
            {{"Left from the left side's root to its first branch", leftRoot, VK_LEFT, false}, 0, 1},
            {{"Down to the second branch", same, VK_DOWN, false}, 0, 0},
            {{"Down to the third branch", same, VK_DOWN, false}, 0, -1},
            {{"Down to the fourth branch", same, VK_DOWN, false}, 0, -1},
            {{"Down to the fifth branch", same, VK_DOWN, false}, 0, -1},
            {{"Down to the last branch", same, VK_DOWN, false}, 0, -1},
            {{"Up to the fifth branch", same, VK_UP, false}, 0, 0},
            {{"Up to the fourth branch", same, VK_UP, false}, 0, 1},
            {{"Up to the third branch", same, VK_UP, false}, 0, 1},
            {{"Up to the second branch", same, VK_UP, false}, 0, 1},
            {{"Up to the first branch", same, VK_UP, false}, 0, 1},
        };
    }
    // Presses the keys in turn; each after the first moves the map by less
    // than a window, in one move of the window's pixels, and after each the
    // window is what a repaint of the whole window shows (saved as NAME.bmp
    // when not).
    void ScrollIntoViewAndCompare(const std::vector<ScrollStep>& steps, const std::string& name)
    {
        CRect client;
        View().GetClientRect(&client);
        for (const ScrollStep& s : steps) {
            SCOPED_TRACE(s.step.what);
            if (s.step.select) {
                View().SelectTopic(s.step.select(View()));
                WholeWindowRepaint();
            }
            const CPoint origin = View().GetOrigin();
            PaintWatch paints;
            Press(KeyWindow(), s.step.vk, s.step.ctrl);
            const CSize move = View().GetOrigin() - origin;
            // a move on both axes is one move of the window's pixels, and
            // what came into view is painted at once
            EXPECT_LE(paints.Count(View().m_hWnd), 1);
            EXPECT_EQ((move.cx > 0) - (move.cx < 0), s.dx) << move.cx;
            EXPECT_EQ((move.cy > 0) - (move.cy < 0), s.dy) << move.cy;
            if (&s != &steps.front()) {
                EXPECT_LT(std::abs(move.cx), client.Width()) << "less than a window";
                EXPECT_LT(std::abs(move.cy), client.Height()) << "less than a window";
            }
            EXPECT_EQ(DifferencesFromAWholeRepaint(name), 0);
            if (HasFailure())
                return;
        }
    }
};

} // namespace

// Keys that move whole branches and scroll the map: a branch deleted and
// brought back by Ctrl+Z (the branches below it move up and down), folded
// and unfolded, topics inserted and deleted deep in a branch, and the
// arrows and inserts that bring topics far off into view (the window
// moves what it shows and paints what comes in). After each the window,
// its scroll bars included, is what a repaint of the whole window shows.
TEST_F(MapBranchRepaintTest, AfterEachKeyThatMovesABranchTheWindowIsWhatAWholeRepaintShows)
{
    const std::function<CMapTreeNode*(CMapView&)> same;
    const KeyStep steps[] = {
        {"Delete a branch", BranchWithTopics, VK_DELETE, false},
        {"Ctrl+Z brings it back", same, 'Z', true},
        {"Ctrl+Y takes it again", same, 'Y', true},
        {"Ctrl+Z once more", same, 'Z', true},
        {"fold a branch", BranchWithTopics, VK_OEM_MINUS, false},
        {"unfold it", same, VK_OEM_PLUS, false},
        {"Insert deep in a branch", Deepest, VK_INSERT, false},
        {"a letter there", same, 'B', false},
        {"Enter", same, VK_RETURN, false},
        {"a digit", same, '8', false},
        {"Enter stores it", same, VK_RETURN, false},
        {"a digit as wide", same, '9', false},
        {"Enter stores it in the same box", same, VK_RETURN, false},
        {"Enter inserts a sibling", same, VK_RETURN, false},
        {"Delete it", same, VK_DELETE, false},
        {"Ctrl+Z", same, 'Z', true},
        {"Insert below a topic of two lines", TwoLineTopic, VK_INSERT, false},
        {"Delete the new topic: nothing else moves", same, VK_DELETE, false},
        {"Insert far out on the left", LastOfLeftTree, VK_INSERT, false},
        {"Right to the new topic's parent", same, VK_RIGHT, false},
        {"Down to the next topic", same, VK_DOWN, false},
        {"Down again", same, VK_DOWN, false},
        {"Right to its branch", same, VK_RIGHT, false},
        {"Right towards the centre", same, VK_RIGHT, false},
    };
    for (const KeyStep& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.select) {
            View().SelectTopic(step.select(View()));
            WholeRepaint();
        }
        const auto before = WindowShot();
        PaintWatch paints;
        Press(KeyWindow(), step.vk, step.ctrl);
        // what the edit changed, in as many places as it is, is painted at once
        EXPECT_LE(paints.Count(View().m_hWnd), 1);
        const auto shot = WindowShot();
        const auto whole = WholeWindowRepaint();
        CRect window;
        View().GetWindowRect(&window);
        const CRect all(0, 0, window.Width(), window.Height());
        EXPECT_GT(Differences(*before, *whole, all), 0) << "the key changed nothing";
        EXPECT_EQ(Differences(*shot, *whole, all), 0);
        if (HasFailure()) {
            Save(*shot, "branch-key.bmp");
            Save(*whole, "branch-key-whole.bmp");
            return;
        }
    }
}

// The window moves what it shows and paints only what came in (a whole
// window's move paints it all): the pixels moved and the ones painted, the
// thick branches from the central topic crossing the window's edges
// included, are what a repaint of the whole window shows.
TEST_F(MapBranchRepaintTest, AScrollIntoViewShowsWhatAWholeRepaintShows)
{
    std::vector<ScrollStep> steps = DownAndUpTheLeftSide();
    steps.push_back({{"Right out to the deepest topic", ParentOfDeepest, VK_RIGHT, false}, 1, -1});
    ScrollIntoViewAndCompare(steps, "scroll-key");
}

// Dashed lines crossing the window's edges: a frame round each branch of
// the left side and round the right side's branch with the deep chain,
// relationship curves across the centre and out to the deepest topic, an
// elbow line down the whole left side. A dashed line is cut to the dashes
// near the window, which must be the whole line's dashes wherever the
// window stands.
TEST_F(MapBranchRepaintTest, AScrollIntoViewShowsTheDashedLinesAWholeRepaintShows)
{
    std::vector<CMapTreeNode*> left;
    for (CMapTreeNode* branch = View().GetLeftRoot()->m_pFirstChild; branch != nullptr;
         branch = branch->m_pNextSibling) {
        branch->m_nBoundary = 1;
        left.push_back(branch);
    }
    BranchWithTopics(View())->m_nBoundary = 1;
    CMapTreeNode* firstRight = View().GetRightRoot()->m_pFirstChild;
    CMapLink* across = AddTestLink(View(), firstRight->m_pFirstChild, LastOfLeftTree(View()), 0);
    across->m_nStartShift = 300;
    across->m_nEndShift = -200;
    across->m_nEndGap = -90;
    CMapLink* outwards = AddTestLink(View(), left.front()->m_pFirstChild, Deepest(View()), 0);
    outwards->m_nStartGap = -150;
    outwards->m_nEndGap = 250;
    outwards->m_nEndShift = 170;
    AddTestLink(View(), left.front(), left.back()->m_pFirstChild->m_pNextSibling, 1);
    // the zoom set back to 100 % lays the whole map out afresh
    View().Zoom(2);
    View().PushSnapshot();
    testing_support::PumpMessages();
    WholeWindowRepaint();
    const std::function<CMapTreeNode*(CMapView&)> same;
    std::vector<ScrollStep> steps = DownAndUpTheLeftSide();
    const ScrollStep sideways[] = {
        {{"Left to its first topic", same, VK_LEFT, false}, 1, 1},
        {{"Down to its second topic", same, VK_DOWN, false}, 0, 0},
        {{"Right back to the branch", same, VK_RIGHT, false}, 0, 0},
        {{"Down to the second branch", same, VK_DOWN, false}, 0, -1},
    };
    steps.insert(steps.end(), std::begin(sideways), std::end(sideways));
    ScrollIntoViewAndCompare(steps, "scroll-dashed");
}

// A chain that runs on past the window's right edge, walked out with
// Right: each key brings the next topic in, and the straight branch from
// its knob to the topic after it, still wholly off the window, crosses the
// window's edge. That piece of the branch is drawn by every paint, the one
// before the map moves as well as a repaint of the whole window.
TEST_F(MapBranchRepaintTest, AScrollAlongAChainPastTheWindowsEdgeShowsWhatAWholeRepaintShows)
{
    CMapTreeNode* const fourth = Deepest(View());
    CMapTreeNode* topic = fourth;
    for (int level = 5; level <= 9; ++level)
        topic = View().AppendChild(topic, ("深处 " + std::to_string(level)).c_str(), 0x000080, FALSE);
    // the zoom set back to 100 % lays the whole map out afresh
    View().Zoom(2);
    View().PushSnapshot();
    testing_support::PumpMessages();
    WholeWindowRepaint();
    const std::function<CMapTreeNode*(CMapView&)> same;
    const std::vector<ScrollStep> steps = {
        {{"Right from the fourth level to the fifth", [fourth](CMapView&) { return fourth; }, VK_RIGHT,
          false},
         -1,
         -1},
        {{"Right to the sixth level", same, VK_RIGHT, false}, -1, 0},
        {{"Right to the seventh level", same, VK_RIGHT, false}, -1, 0},
        {{"Right to the eighth level", same, VK_RIGHT, false}, -1, 0},
    };
    ScrollIntoViewAndCompare(steps, "scroll-chain");
    if (HasFailure())
        return;
    // the branch from the eighth level's knob to the last crosses the
    // window's right edge: the client area's last column shows it
    CRect window, client;
    View().GetWindowRect(&window);
    View().GetClientRect(&client);
    View().ClientToScreen(&client);
    client -= window.TopLeft();
    const auto whole = WholeWindowRepaint();
    EXPECT_GT(
        whole->CountNot(RGB(255, 255, 255), CRect(client.right - 1, client.top, client.right, client.bottom)),
        0);
}
