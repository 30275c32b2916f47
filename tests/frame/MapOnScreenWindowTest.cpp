// What the running program shows of a map, read from the screen: a blinking
// topic kept in rhythm by the frame's own worker thread, the marker picked
// on the command bar, a thumb dragged on a huge map, and the parts of a
// small map painted again.
#include "MapRepaintFixture.h"
#include "RealInput.h"

#include "canvas/MapMessages.h"
#include "controls/CBuiltInMarkers.h"
#include "controls/CUxTheme.h"
#include "framework/AfxInstance.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace frame_test;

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

// The frame's worker ticks whether or not a topic blinks (FrameKeyBench
// shows what a tick costs while none does). A topic the bar makes blink, or
// an undo brings back blinking, turns from the next tick on; once the last
// one stops, the topic stays shown.
TEST_F(MapOnScreenTest, ATopicBlinksFromTheNextTickOnUntilTheLastOneStops)
{
    AddTopics({"闪烁的主题"});
    ASSERT_TRUE(View().IsBlinking()) << "the frame starts the worker";
    // the topic's visible phase after each tick
    const auto ticks = [&](int nTicks) {
        std::vector<int> phases;
        for (int i = 0; i < nTicks; ++i) {
            View().SendMessage(WM_MAP_BLINK);
            phases.push_back(View().GetSelectedTopic()->m_nVisiblePhase);
        }
        return phases;
    };
    const std::vector<int> shown(4, 1);
    ticks(1);
    std::vector<int> phases = ticks(4);
    EXPECT_EQ(phases, shown) << "nothing blinks";

    Bar(PAGE_FORMAT, 10);
    ASSERT_EQ(View().GetSelectedTopic()->m_nBlink, 1);
    phases = ticks(4);
    EXPECT_EQ(phases[0], phases[2]);
    EXPECT_NE(phases[0], phases[1]);
    EXPECT_EQ(phases[1], phases[3]);

    Bar(PAGE_FORMAT, 10);
    ASSERT_EQ(View().GetSelectedTopic()->m_nBlink, 0);
    ticks(1);
    phases = ticks(4);
    EXPECT_EQ(phases, shown) << "the last blinking topic stopped";

    CtrlKey('Z');
    ASSERT_EQ(View().GetSelectedTopic()->m_nBlink, 1) << "the undo brings the blinking topic back";
    phases = ticks(4);
    EXPECT_EQ(phases[0], phases[2]);
    EXPECT_NE(phases[0], phases[1]);
    EXPECT_EQ(phases[1], phases[3]);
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

// A click beside the central topic folds that side; with the pointer gone
// elsewhere, the side's knob stays on the screen, as a folded topic's does,
// so that the folded branches are seen to be there.
TEST_F(MapOnScreenTest, AFoldedSideOfTheCentralTopicKeepsItsKnob)
{
    frame->ShowWindow(SW_SHOW);
    frame->SetForegroundWindow();
    AddTopics({"右边的主题"});
    View().SelectTopic(View().GetLeftRoot());
    AddTopics({"左边的主题"});
    View().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const int knobWidth = 11;
    for (CMapTreeNode* root : {View().GetRightRoot(), View().GetLeftRoot()}) {
        const bool right = root == View().GetRightRoot();
        SCOPED_TRACE(right ? "right" : "left");
        const CRect box = View().FindTopicEntry(root)->GetBox() + View().GetOrigin();
        const int middle = box.top + box.Height() / 2;
        const CRect knob = right ? CRect(box.right, middle - 5, box.right + knobWidth, middle + 6)
                                 : CRect(box.left - knobWidth, middle - 5, box.left, middle + 6);
        CPoint press = knob.CenterPoint();
        View().ClientToScreen(&press);
        ClickAt(press);
        ASSERT_FALSE(root->m_bExpanded) << "the click folded the side";
        CRect client;
        View().GetClientRect(&client);
        CPoint away(client.left + 5, client.top + 5);
        View().ClientToScreen(&away);
        MovePointer(away);
        testing_support::PumpMessages();
        const auto shot = testing_support::CaptureWindow(View().m_hWnd);
        auto ink = [&shot](const CRect& rect) {
            int n = 0;
            for (int y = rect.top; y < rect.bottom; ++y)
                for (int x = rect.left; x < rect.right; ++x) {
                    const COLORREF c = shot->Pixel(x, y);
                    n += std::max({255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)}) >= 48 ? 1 : 0;
                }
            return n;
        };
        EXPECT_GE(ink(knob), 10) << "the knob shows";
        EXPECT_EQ(ink(knob + CPoint(right ? 40 : -40, 0)), 0) << "and nothing beside it";
        if (HasFailure())
            shot->SaveBmp(testing_support::OutputPath("folded-side.bmp"));
    }
}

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
