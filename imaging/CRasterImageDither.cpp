// Reduction to one bit: error diffusion by one of six weight tables, or an
// ordered threshold matrix.
#include "imaging/CRasterImage.h"

#include <algorithm>
#include <vector>

namespace {

// One neighbour of a diffusion table: its column and row offset from the current pixel, and the
// share of that pixel's error it receives.
struct Weight {
    int dx, dy, w;
};

// A diffusion method number with its weight table. In every table the weights add up to the
// divisor, so the whole error is spread apart from rounding. For example, 7+3+5+1 = 16.
struct Diffusion {
    long method;
    int divisor;
    std::vector<Weight> weights;
};

// Every offset points right on the current row or down onto a later row. Only pixels not yet
// thresholded receive error, so no check for a negative row is needed.
const Diffusion kDiffusions[] = {
    {2, 32, {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}},
    {3,
     42,
     {{1, 0, 8},
      {2, 0, 4},
      {-2, 1, 2},
      {-1, 1, 4},
      {0, 1, 8},
      {1, 1, 4},
      {2, 1, 2},
      {-2, 2, 1},
      {-1, 2, 2},
      {0, 2, 4},
      {1, 2, 2},
      {2, 2, 1}}},
    {4,
     48,
     {{1, 0, 7},
      {2, 0, 5},
      {-2, 1, 3},
      {-1, 1, 5},
      {0, 1, 7},
      {1, 1, 5},
      {2, 1, 3},
      {-2, 2, 1},
      {-1, 2, 3},
      {0, 2, 5},
      {1, 2, 3},
      {2, 2, 1}}},
    {5,
     32,
     {{1, 0, 5},
      {2, 0, 3},
      {-2, 1, 2},
      {-1, 1, 4},
      {0, 1, 5},
      {1, 1, 4},
      {2, 1, 2},
      {-1, 2, 2},
      {0, 2, 3},
      {1, 2, 2}}},
    {6,
     200,
     {{2, 0, 32},
      {-3, 1, 12},
      {-1, 1, 26},
      {1, 1, 30},
      {3, 1, 16},
      {-3, 2, 5},
      {-2, 2, 12},
      {-1, 2, 12},
      {0, 2, 26},
      {1, 2, 12},
      {2, 2, 12},
      {3, 2, 5}}},
};
// Used for method 0 and for any number that matches neither a table nor one of the two ordered
// methods.
const Diffusion kFloydSteinberg = {0, 16, {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}};

} // namespace

bool CRasterImage::Dither(long method)
{
    // GrayScale must succeed first; after it, each pixel index is read as a grey level from 0 to
    // 255.
    if (!m_dib || !GrayScale())
        return false;
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    // The result is built in a new one-bit image with black at index 0 and white at index 1, then
    // handed over by Transfer.
    CRasterImage tmp;
    tmp.CopyInfo(*this);
    if (!tmp.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), 1, GetType()))
        return false;
    tmp.SelectionCopy(*this);
    tmp.AlphaCopy(*this);
    tmp.SetPaletteColor(0, 0, 0, 0);
    tmp.SetPaletteColor(1, 255, 255, 255);
    // grey levels by row from the top; the picture's rows are stored from the bottom
    auto grey = [&](long x, long y) { return BlindGetPixelIndex(x, height - 1 - y); };
    auto put = [&](long x, long y, bool white) { tmp.BlindSetPixelIndex(x, height - 1 - y, white ? 1 : 0); };
    if (method == 1) {
        static const int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        for (long y = 0; y < height; ++y)
            for (long x = 0; x < width; ++x) {
                // d runs from 0 to 16. Grey 128 gives 2048/255 = 8, so cells whose matrix value is
                // below 8 (half the 4x4 pattern) turn white. Only grey 255 reaches 16, which is
                // white everywhere.
                const int d = grey(x, y) * 16 / 255;
                put(x, y, d == 16 || kMatrix[y & 3][x & 3] < d % 16);
            }
        return Transfer(tmp);
    }
    if (method == 7) {
        std::vector<BYTE> matrix(256);
        for (int i = 0; i < 256; ++i) {
            // Each pass appends two bits, (x^y)&1 then y&1, and moves on to the next bits of x and
            // y. The first pair ends up highest, so entry 1 (x 0, y 1) becomes binary 11 shifted
            // up six places: 192.
            int x = i / 4, y = i % 4, d = 0;
            for (int k = 0; k < 4; ++k) {
                d = (((d << 1) | ((x ^ y) & 1)) << 1) | (y & 1);
                x >>= 1;
                y >>= 1;
            }
            matrix[static_cast<size_t>(i)] = static_cast<BYTE>(d);
        }
        for (long y = 0; y < height; ++y)
            for (long x = 0; x < width; ++x)
                put(x, y, grey(x, y) > matrix[static_cast<size_t>((x % 4) + 4 * (y % 4))]);
        return Transfer(tmp);
    }
    const Diffusion* diffusion = &kFloydSteinberg;
    for (const Diffusion& d : kDiffusions)
        if (d.method == method)
            diffusion = &d;
    // The grey levels are copied into a signed grid, so diffused errors change the copy and not
    // the picture.
    std::vector<int> levels(static_cast<size_t>(width) * height);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            levels[static_cast<size_t>(y) * width + x] = grey(x, y);
    for (long y = 0; y < height; ++y) {
        // Checked once per row, so a stop request ends the work between rows; the partial result
        // is still transferred.
        if (m_info.escape)
            break;
        RowProgress(y, height);
        for (long x = 0; x < width; ++x) {
            const int level = levels[static_cast<size_t>(y) * width + x];
            // Levels of 129 and above become white. For example, 200 gives error -55, and the
            // Floyd-Steinberg right neighbour gets -55*7/16 = -24, truncated toward zero.
            const bool white = level > 128;
            const int error = white ? level - 255 : level;
            put(x, y, white);
            for (const Weight& w : diffusion->weights) {
                const long nx = x + w.dx, ny = y + w.dy;
                if (nx < 0 || nx >= width || ny >= height)
                    continue;
                int& n = levels[static_cast<size_t>(ny) * width + nx];
                // Each neighbour is clamped to 0..255 as soon as its share is added.
                n = std::min(255, std::max(0, n + error * w.w / diffusion->divisor));
            }
        }
    }
    return Transfer(tmp);
}
