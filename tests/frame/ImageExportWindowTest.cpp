// 导出为图像 from the file page's 导出 menu, chosen with the mouse: the
// picture holds the whole map as the window draws it, a map of many bands
// leaves as one picture, and a write that fails part way keeps the earlier
// file.
#include "FrameFixture.h"
#include "UserInput.h"
#include "canvas/CMapOutputPass.h"
#include "document/FileFaults.h"
#include "imaging/CPngRowWriter.h"
#include "imaging/CRasterImage.h"
#include "support/GrownMap.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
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

// A PNG file's pixels as libpng reads them, 0x00RRGGBB, top row first;
// empty when libpng refuses the file.
std::vector<DWORD> PngPixels(const std::string& path, int& width, int& height)
{
    width = height = 0;
    std::vector<DWORD> pixels;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return pixels;
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(reader);
    if (setjmp(png_jmpbuf(reader)) == 0) {
        png_init_io(reader, file);
        png_read_info(reader, info);
        if (png_get_color_type(reader, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(reader, info) == 8) {
            const int w = static_cast<int>(png_get_image_width(reader, info));
            const int h = static_cast<int>(png_get_image_height(reader, info));
            std::vector<png_byte> row(png_get_rowbytes(reader, info));
            for (int y = 0; y < h; ++y) {
                png_read_row(reader, row.data(), nullptr);
                for (int x = 0; x < w; ++x)
                    pixels.push_back((row[3 * x] << 16) | (row[3 * x + 1] << 8) | row[3 * x + 2]);
            }
            png_read_end(reader, nullptr);
            width = w;
            height = h;
        }
    } else {
        pixels.clear();
    }
    png_destroy_read_struct(&reader, &info, nullptr);
    fclose(file);
    return pixels;
}

// The names of the files in the folder.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(found.cFileName);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
}

class ImageExportTest : public FrameTest {
protected:
    void TearDown() override
    {
        CMapOutputPass::SetBandRows(0);
        FrameTest::TearDown();
    }

    // 导出 on the file page, then 导出为图像..., with the mouse; the dialog
    // answers the path and the PNG type. Waits until the command is done.
    void ExportPngAs(const std::string& path, const std::function<bool()>& done)
    {
        dialogs.paths = {path};
        dialogs.filterIndex = 2;
        CCommandBar& bar = frame->GetCommandBar();
        // the page's word again would hide the bar
        if (bar.GetPage() != PAGE_FILE || !bar.IsVisible())
            OpenBarPage(frame->GetCaptionBar(), bar, PAGE_FILE);
        MenuChoice choice(1636);                        // 导出为图像...
        ClickAt(bar, BarItemCentre(PAGE_FILE, 6, bar)); // 导出
        ASSERT_TRUE(WaitUntil([&] { return choice.Chosen() && done(); }));
    }
};

} // namespace

// The export draws the map in bands and encodes them on other threads while
// it draws the next: the file is the picture of one render of the whole map.
TEST_F(ImageExportTest, AMapOfManyBandsExportsAsThePictureOfOneRender)
{
    testing_support::GrowMap(View(), 300);
    View().RedrawWindow();
    testing_support::PumpMessages();
    CMapRender render;
    ASSERT_EQ(View().RenderMapBitmap(render), MAP_OUTPUT_OK);
    const int width = render.Width(), height = render.Height();
    // blocks enough to keep every deflate thread busy
    ASSERT_GT(static_cast<long long>(width) * height, 4LL * CPngRowWriter::BLOCK_PIXELS);
    CMapOutputPass::SetBandRows(97);

    const std::string path = dir.File("很多主题.png");
    ExportPngAs(path, [&] { return FileExists(path); });
    EXPECT_TRUE(dialogs.asked.empty());
    int w = 0, h = 0;
    const std::vector<DWORD> exported = PngPixels(path, w, h);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    const DWORD* bits = reinterpret_cast<const DWORD*>(render.Bits());
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const DWORD rendered = bits[static_cast<size_t>(height - 1 - y) * width + x] & 0xFFFFFF;
            if (rendered != exported[static_cast<size_t>(y) * width + x] && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    EXPECT_EQ(differing, 0) << "first at " << firstX << ", " << firstY;
}

// The disk fills up after some of the picture's data was written (on the
// encoding thread), or the earlier file is read-only: the user is told, the
// earlier file stays as it was, and no part of the new one is left.
TEST_F(ImageExportTest, AFailedWriteIsReportedAndLeavesNoHalfFile)
{
    testing_support::GrowMap(View(), 300);
    View().RedrawWindow();
    testing_support::PumpMessages();
    CMapOutputPass::SetBandRows(37);
    const std::string folder = dir.File("out");
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    const std::string target = folder + "\\导图.png";
    const std::string earlier = "earlier picture";
    const struct {
        const char* what;
        bool readOnly;
        ULONGLONG budget; // of bytes written before the disk is full; 0: never full
        const char* reason;
    } cases[] = {
        {"full disk part way", false, 100000, "磁盘空间不足"},
        {"read-only earlier file", true, 0, "只读"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(testing_support::WriteFileBytes(target, earlier.data(), earlier.size())) << c.what;
        if (c.readOnly)
            ::SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
        {
            std::unique_ptr<FailingWriteOps> disk;
            if (c.budget > 0)
                disk = std::make_unique<FailingWriteOps>(FailingWriteOps::AtWrite, ERROR_DISK_FULL, c.budget);
            dialogs.asked.clear();
            ExportPngAs(target, [&] { return !dialogs.asked.empty(); });
            if (disk != nullptr) {
                ULONGLONG written = 0;
                for (DWORD size : disk->Writes())
                    written += size;
                EXPECT_GT(written, 10000u) << "the disk filled before the picture's data";
            }
        }
        ::SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_EQ(dialogs.asked.size(), 1u) << c.what;
        EXPECT_NE(dialogs.asked[0].text.find(c.reason), std::string::npos) << c.what << dialogs.asked[0].text;
        const std::vector<unsigned char> kept = testing_support::ReadFileBytes(target);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), earlier) << c.what;
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"导图.png"}) << c.what;
    }
}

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
