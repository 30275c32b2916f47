// ICO files made by the tests.
#pragma once

#include "framework/AfxTypes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace frame_test {

// A 16 x 16 icon of one colour, 32 bits per pixel with an empty mask.
inline std::vector<BYTE> SolidIcon(COLORREF colour)
{
    // Builds the bytes of a one-image ICO file in memory: a fixed head, one directory entry
    // pointing at byte 22, then the bitmap header, the pixels and the mask, in that order.
    const int size = 16;
    // Each mask row of 16 bits is padded to four bytes, so 16 rows take 64 bytes.
    const DWORD pixelBytes = size * size * 4, maskBytes = size * 4;
    const DWORD imageBytes = sizeof(BITMAPINFOHEADER) + pixelBytes + maskBytes;
    std::vector<BYTE> file(6 + 16);
    const BYTE head[] = {0, 0, 1, 0, 1, 0};
    std::copy(std::begin(head), std::end(head), file.begin());
    BYTE* entry = file.data() + 6;
    entry[0] = size;
    entry[1] = size;
    entry[4] = 1;  // planes
    entry[6] = 32; // bits per pixel
    memcpy(entry + 8, &imageBytes, 4);
    // 22 is the 6 bytes of head plus the one 16-byte entry, where the bitmap header starts.
    const DWORD offset = 22;
    memcpy(entry + 12, &offset, 4);
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = size;
    // Twice the height, because an icon's bitmap counts its colour rows and its mask rows
    // together.
    info.biHeight = size * 2;
    info.biPlanes = 1;
    info.biBitCount = 32;
    const BYTE* pInfo = reinterpret_cast<const BYTE*>(&info);
    file.insert(file.end(), pInfo, pInfo + sizeof(info));
    for (int i = 0; i < size * size; ++i) {
        // Stored blue, green, red, then a full alpha of 255.
        const BYTE pixel[] = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 255};
        file.insert(file.end(), std::begin(pixel), std::end(pixel));
    }
    file.insert(file.end(), maskBytes, 0);
    return file;
}

} // namespace frame_test
