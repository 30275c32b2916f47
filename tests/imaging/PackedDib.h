// Packed device-independent bitmaps built by hand for the writer tests:
// header, colour table (2^bits entries up to 8 bits), bottom-up rows padded
// to 4 bytes.
#pragma once

#include "framework/AfxTypes.h"

#include <vector>

class PackedDib {
public:
    PackedDib(int width, int height, WORD bits) : m_width(width), m_height(height), m_bits(bits)
    {
        const DWORD entries = bits <= 8 ? (1u << bits) : 0;
        m_stride = ((width * bits + 31) / 32) * 4;
        m_bytes.assign(sizeof(BITMAPINFOHEADER) + 4 * entries + static_cast<size_t>(m_stride) * height, 0);
        BITMAPINFOHEADER* h = Header();
        h->biSize = sizeof(BITMAPINFOHEADER);
        h->biWidth = width;
        h->biHeight = height;
        h->biPlanes = 1;
        h->biBitCount = bits;
        h->biCompression = BI_RGB;
        m_pixels = sizeof(BITMAPINFOHEADER) + 4 * entries;
    }
    BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(m_bytes.data()); }
    RGBQUAD* Table() { return reinterpret_cast<RGBQUAD*>(m_bytes.data() + sizeof(BITMAPINFOHEADER)); }
    // Row y counted from the top of the picture.
    BYTE* Row(int y) { return m_bytes.data() + m_pixels + static_cast<size_t>(m_height - 1 - y) * m_stride; }
    BYTE* Pixels() { return m_bytes.data() + m_pixels; }
    // 24- and 32-bit pixels from 0x00RRGGBB
    void Set(int x, int y, DWORD rgb)
    {
        BYTE* p = Row(y) + x * (m_bits / 8);
        p[0] = static_cast<BYTE>(rgb);
        p[1] = static_cast<BYTE>(rgb >> 8);
        p[2] = static_cast<BYTE>(rgb >> 16);
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width, m_height;
    WORD m_bits;
    int m_stride;
    size_t m_pixels;
    std::vector<BYTE> m_bytes;
};
