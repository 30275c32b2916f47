// What the picture codecs cost on a map-sized bitmap (1600 x 1200, 24 bits):
// encode and decode time and file size per format, the GIF export's reduction
// to the standard palette, and the 90-degree rotation. Prints a table; there
// is no pass or fail.
#include "bench/BenchMeasures.h"
#include "imaging/CRasterImage.h"

#include <windows.h>

#include <cstdio>

namespace {

// Something like a rendered map: white with coloured bands and boxes.
void FillLikeAMap(CRasterImage& image)
{
    const long w = static_cast<long>(image.GetWidth()), h = static_cast<long>(image.GetHeight());
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            const bool box = (x / 160 + y / 60) % 5 == 0 && x % 160 < 120 && y % 60 < 40;
            const bool line = (x + 2 * y) % 97 < 2;
            image.SetPixelColor(x, y,
                                box    ? RGB(250, 240, 180)
                                : line ? RGB(60, 90, 200)
                                       : RGB(255, 255, 255));
        }
}

void Row(const char* name, CRasterImage& image, DWORD type)
{
    BYTE* buffer = nullptr;
    long size = 0;
    const double t0 = Seconds();
    const bool encoded = image.Encode(buffer, size, type);
    const double t1 = Seconds();
    CRasterImage back;
    const bool decoded = encoded && back.Decode(buffer, static_cast<DWORD>(size), type);
    const double t2 = Seconds();
    std::printf("%-16s %10ld %12.1f %12.1f %s\n", name, size, (t1 - t0) * 1000, (t2 - t1) * 1000,
                encoded && decoded ? "" : image.GetLastError());
    CRasterImage::FreeMemory(buffer);
}

} // namespace

int main()
{
    CRasterImage map(1600, 1200, 24);
    FillLikeAMap(map);
    std::printf("%-16s %10s %12s %12s\n", "format", "bytes", "encode ms", "decode ms");
    Row("BMP 24", map, RASTER_FORMAT_BMP);
    Row("PNG 24", map, RASTER_FORMAT_PNG);
    CRasterImage reduced(map);
    const double t0 = Seconds();
    reduced.DecreaseBpp(8, false);
    const double t1 = Seconds();
    Row("GIF 8 (LZW)", reduced, RASTER_FORMAT_GIF);
    reduced.SetCodecOption(2, RASTER_FORMAT_GIF);
    Row("GIF 8 (runs)", reduced, RASTER_FORMAT_GIF);
    Row("PNG 8", reduced, RASTER_FORMAT_PNG);
    CRasterImage turned;
    const double t2 = Seconds();
    map.RotateLeft(&turned);
    const double t3 = Seconds();
    std::printf("\nreduce to the standard palette: %.1f ms\nrotate left: %.1f ms\n", (t1 - t0) * 1000,
                (t3 - t2) * 1000);
    return 0;
}
