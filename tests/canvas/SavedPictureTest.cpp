// The pictures the tests save to look at: GDI's pixels (text, fills) carry
// a zero fourth byte that viewers take for transparency, so a saved picture
// must be opaque everywhere and show every pixel where it was drawn.
#include "MapViewFixture.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The pixels of a 32-bit BMP file, top row first, with their fourth byte.
struct BmpPixels {
    int width = 0;
    int height = 0;
    std::vector<DWORD> rows;

    explicit BmpPixels(const std::vector<unsigned char>& file)
    {
        BITMAPFILEHEADER fh;
        BITMAPINFOHEADER ih;
        if (file.size() < sizeof(fh) + sizeof(ih))
            return;
        std::memcpy(&fh, file.data(), sizeof(fh));
        std::memcpy(&ih, file.data() + sizeof(fh), sizeof(ih));
        if (ih.biBitCount != 32 || file.size() < fh.bfOffBits + 4ull * ih.biWidth * std::abs(ih.biHeight))
            return;
        width = ih.biWidth;
        height = std::abs(ih.biHeight);
        rows.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const int stored = ih.biHeight < 0 ? y : height - 1 - y;
            std::memcpy(&rows[static_cast<size_t>(y) * width],
                        file.data() + fh.bfOffBits + static_cast<size_t>(stored) * width * 4, width * 4u);
        }
    }
    DWORD At(int x, int y) const { return rows[static_cast<size_t>(y) * width + x]; }
};

COLORREF ColorOf(DWORD pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// Every pixel of the saved file is opaque and has the colour the picture
// has at that place; returns how many differ.
template <class Picture> int SavedDifferences(const std::string& path, const Picture& picture, int cx, int cy)
{
    const BmpPixels saved(testing_support::ReadFileBytes(path));
    EXPECT_EQ(saved.width, cx);
    EXPECT_EQ(saved.height, cy);
    if (saved.width != cx || saved.height != cy)
        return -1;
    int wrong = 0;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            wrong += (saved.At(x, y) >> 24) != 0xFF || ColorOf(saved.At(x, y)) != picture.Pixel(x, y) ? 1 : 0;
    return wrong;
}

} // namespace

TEST(SavedPictureTest, PixelCanvasKeepsGdiTextAndFills)
{
    testing_support::PixelCanvas canvas(80, 40);
    const RECT square = {4, 2, 20, 12}; // near the top, so that a flipped picture shows
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(canvas.dc(), &square, red);
    DeleteObject(red);
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOutA(canvas.dc(), 30, 12, "Ag", 2);
    ASSERT_GT(canvas.CountNot(RGB(255, 255, 255), RECT{30, 12, 80, 40}), 0);

    const std::string path = testing_support::OutputPath("saved-pixel-canvas.bmp");
    ASSERT_TRUE(canvas.SaveBmp(path));
    EXPECT_EQ(SavedDifferences(path, canvas, 80, 40), 0);
}

TEST(SavedPictureTest, RenderedMapKeepsTheViewsText)
{
    TestView view;
    Child(view, view.GetRightRoot(), "人员");
    RenderedMap map(view, 300, 200);
    map.Save("saved-rendered-map");
    EXPECT_EQ(SavedDifferences(testing_support::OutputPath("saved-rendered-map.bmp"), map, 300, 200), 0);
}
