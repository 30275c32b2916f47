// A placeable WMF of a few dozen bytes, drawn through GDI's own metafile DC,
// whose header claims 32767 x 32767 units at one unit to the inch: decoded,
// it is a picture of 4000 x 4000 pixels, blue all over.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace huge_claim {

inline std::vector<BYTE> Wmf()
{
    HDC dc = CreateMetaFileA(nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 100, 100, nullptr);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(dc, blue);
    Rectangle(dc, -1, -1, 102, 102);
    SelectObject(dc, old);
    HMETAFILE wmf = CloseMetaFile(dc);
    DeleteObject(blue);
    std::vector<BYTE> bits(GetMetaFileBitsEx(wmf, 0, nullptr));
    GetMetaFileBitsEx(wmf, static_cast<UINT>(bits.size()), bits.data());
    DeleteMetaFile(wmf);

    std::vector<BYTE> file(22 + bits.size(), 0);
    std::copy(bits.begin(), bits.end(), file.begin() + 22);
    const WORD header[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 32767, 32767, 1, 0, 0};
    WORD sum = 0;
    for (int i = 0; i < 10; ++i) {
        file[2 * i] = static_cast<BYTE>(header[i]);
        file[2 * i + 1] = static_cast<BYTE>(header[i] >> 8);
        sum ^= header[i];
    }
    file[20] = static_cast<BYTE>(sum);
    file[21] = static_cast<BYTE>(sum >> 8);
    return file;
}

} // namespace huge_claim
