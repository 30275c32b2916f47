// Metafiles drawn through GDI's own metafile DCs, as other programs write
// them, and the 22-byte placeable header that programs put in front of a
// Windows metafile.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace gdi_metafiles {

// The header at the start of the file: a picture of right x bottom units
// (from 0, 0) at inch units to the inch, with its check sum (wrong when
// asked).
inline void PutPlaceableHeader(std::vector<BYTE>& file, SHORT right, SHORT bottom, WORD inch,
                               bool goodChecksum = true)
{
    const WORD words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, static_cast<WORD>(right), static_cast<WORD>(bottom),
                            inch,   0,      0};
    WORD sum = 0;
    for (int i = 0; i < 10; ++i) {
        file[2 * i] = static_cast<BYTE>(words[i]);
        file[2 * i + 1] = static_cast<BYTE>(words[i] >> 8);
        sum ^= words[i];
    }
    if (!goodChecksum)
        sum ^= 1;
    file[20] = static_cast<BYTE>(sum);
    file[21] = static_cast<BYTE>(sum >> 8);
}

// A placeable Windows metafile of the drawing, its window right x bottom
// units.
inline std::vector<BYTE> PlaceableWmf(void (*draw)(HDC), SHORT right, SHORT bottom, WORD inch,
                                      bool goodChecksum = true)
{
    HDC dc = CreateMetaFileA(nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, right, bottom, nullptr);
    draw(dc);
    HMETAFILE wmf = CloseMetaFile(dc);
    std::vector<BYTE> bits(GetMetaFileBitsEx(wmf, 0, nullptr));
    GetMetaFileBitsEx(wmf, static_cast<UINT>(bits.size()), bits.data());
    DeleteMetaFile(wmf);
    std::vector<BYTE> file(22 + bits.size(), 0);
    std::copy(bits.begin(), bits.end(), file.begin() + 22);
    PutPlaceableHeader(file, right, bottom, inch, goodChecksum);
    return file;
}

inline std::vector<BYTE> Emf(void (*draw)(HDC))
{
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    draw(dc);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    std::vector<BYTE> bits(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, static_cast<UINT>(bits.size()), bits.data());
    DeleteEnhMetaFile(emf);
    return bits;
}

// A box of the colour from (0, 0) to (right, bottom), without an outline
// (Rectangle leaves out the right and bottom edges).
inline void FillBox(HDC dc, COLORREF colour, int right, int bottom)
{
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, right, bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

} // namespace gdi_metafiles
