// 导出为图像 from the file page's 导出 menu, chosen with the mouse: the
// picture holds the whole map as the window draws it.
#include "FrameFixture.h"
#include "UserInput.h"
#include "imaging/CRasterImage.h"

#include <algorithm>
#include <functional>

using namespace frame_test;
using namespace user_input;

namespace {

// The smallest rectangle that holds every pixel that is not white.
CRect InkBounds(int nWidth, int nHeight, const std::function<COLORREF(int, int)>& pixel)
{
    CRect bounds(nWidth, nHeight, -1, -1);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            if (pixel(x, y) == RGB(255, 255, 255))
                continue;
            bounds.left = std::min<LONG>(bounds.left, x);
            bounds.top = std::min<LONG>(bounds.top, y);
            bounds.right = std::max<LONG>(bounds.right, x + 1);
            bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
        }
    return bounds;
}

} // namespace

// The first topic carries a memo and a boundary, and stands highest of the
// map: its bubble and the top of its boundary are the top of the drawing.
// Exported from a window lower than the map, the picture holds as much as
// a window tall enough to show the whole map draws.
TEST_F(FrameTest, AnExportedPictureHoldsTheMemoBubbleAndTheBoundary)
{
    CRect window;
    frame->GetWindowRect(&window);
    frame->MoveWindow(window.left, 0, window.Width(), 360);
    CMapTreeNode* root = View().GetRightRoot();
    for (int i = 0; i < 18; ++i) {
        View().SelectTopic(root);
        AddTopics({i == 0 ? "有备注和边界的主题" : "主题"});
    }
    View().SelectTopic(root->m_pFirstChild);
    ASSERT_TRUE(View().AddNote());
    ASSERT_TRUE(View().ToggleBoundary());
    View().SelectTopic(nullptr);
    testing_support::PumpMessages();

    const std::string path = dir.File("整张图.png");
    dialogs.paths = {path};
    dialogs.filterIndex = 2;
    CCommandBar& bar = frame->GetCommandBar();
    OpenBarPage(frame->GetCaptionBar(), bar, PAGE_FILE);
    {
        MenuChoice choice(1636);                        // 导出为图像...
        ClickAt(bar, BarItemCentre(PAGE_FILE, 6, bar)); // 导出
        ASSERT_TRUE(WaitUntil([&] { return choice.Chosen() && FileExists(path); }));
    }
    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    std::vector<unsigned char> bytes = testing_support::ReadFileBytes(path);
    CRasterImage exported;
    ASSERT_TRUE(exported.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), RASTER_FORMAT_PNG));
    const int width = static_cast<int>(exported.GetWidth()), height = static_cast<int>(exported.GetHeight());
    const CRect inPicture = InkBounds(width, height, [&](int x, int y) {
        const RGBQUAD c = exported.GetPixelColor(x, height - 1 - y, false);
        return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
    });

    frame->MoveWindow(window.left, 0, window.Width(), ::GetSystemMetrics(SM_CYSCREEN));
    View().RedrawWindow();
    testing_support::PumpMessages();
    const auto shot = testing_support::CaptureWindow(View().GetSafeHwnd());
    shot->SaveBmp(testing_support::OutputPath("exported-map-on-screen.bmp"));
    const CRect onScreen =
        InkBounds(shot->width(), shot->height(), [&](int x, int y) { return shot->Pixel(x, y); });
    ASSERT_GT(onScreen.top, 0) << "the whole map is in the window";
    ASSERT_LT(onScreen.bottom, shot->height());
    EXPECT_EQ(inPicture.Width(), onScreen.Width());
    EXPECT_EQ(inPicture.Height(), onScreen.Height()) << "the top of the bubble or the boundary is cut off";
}
