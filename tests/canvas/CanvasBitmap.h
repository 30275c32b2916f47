// A bottom-up 32-bit pixel buffer with a CAggCanvas attached, read back by
// canvas coordinates and written out as a BMP to look at.
#pragma once

#include "canvas/CAggCanvas.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class CanvasBitmap {
public:
    static constexpr uint32_t White = 0xFFFFFFFF;

    CanvasBitmap(int width, int height)
        : m_width(width), m_height(height), m_bits(static_cast<size_t>(width) * height, 0)
    {
        m_canvas.Attach(m_bits.data(), width, height);
    }

    CAggCanvas& canvas() { return m_canvas; }
    const std::vector<uint32_t>& bits() const { return m_bits; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The pixel as 0xAARRGGBB; row 0 is the last row in memory.
    uint32_t Pixel(int x, int y) const { return m_bits[static_cast<size_t>(m_height - 1 - y) * m_width + x]; }
    bool IsInk(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < m_width && y < m_height && Pixel(x, y) != White;
    }
    // Pixels other than white in the rectangle [left, right) x [top, bottom).
    int CountInk(int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += IsInk(x, y) ? 1 : 0;
        return n;
    }

    // Writes <name>.bmp into the test output folder.
    void Save(const char* name) const
    {
        BITMAPFILEHEADER fh = {};
        BITMAPINFOHEADER ih = {};
        ih.biSize = sizeof(ih);
        ih.biWidth = m_width;
        ih.biHeight = m_height; // bottom-up, as in memory
        ih.biPlanes = 1;
        ih.biBitCount = 32;
        ih.biCompression = BI_RGB;
        const DWORD size = static_cast<DWORD>(m_bits.size() * 4);
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof(fh) + sizeof(ih);
        fh.bfSize = fh.bfOffBits + size;
        std::ofstream out(testing_support::OutputPath((std::string(name) + ".bmp").c_str()),
                          std::ios::binary);
        out.write(reinterpret_cast<const char*>(&fh), sizeof(fh));
        out.write(reinterpret_cast<const char*>(&ih), sizeof(ih));
        out.write(reinterpret_cast<const char*>(m_bits.data()), size);
    }

private:
    int m_width, m_height;
    std::vector<uint32_t> m_bits;
    CAggCanvas m_canvas;
};
