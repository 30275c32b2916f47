// One render of the whole map for output: the section the map was drawn on
// and the packed device-independent bitmap made of it (header and pixel
// rows in one block of fixed global memory, see imaging/DDBToDIB.h).
// Both go with the object unless the packed block is released (the
// clipboard takes it).
#pragma once

#include "canvas/CSectionBitmap.h"

#include <memory>

// What an output member made of its work; the failures each have one
// message for the user.
enum MapOutputStatus {
    MAP_OUTPUT_OK,
    MAP_OUTPUT_NO_PATH,       // an empty file name
    MAP_OUTPUT_TOO_LARGE,     // no bitmap of the map's size could be made
    MAP_OUTPUT_ENCODE_FAILED, // the picture could not be encoded
    MAP_OUTPUT_WRITE_FAILED,  // the file could not be written; an earlier one is kept
    MAP_OUTPUT_FORMAT_LIMIT   // the picture is larger than the file format allows
};

class CMapRender {
public:
    CMapRender() = default;
    ~CMapRender();
    CMapRender(const CMapRender&) = delete;
    CMapRender& operator=(const CMapRender&) = delete;

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // The packed bitmap; null until a render succeeded.
    HGLOBAL Packed() const { return m_hPacked; }
    BITMAPINFOHEADER* Header() const { return static_cast<BITMAPINFOHEADER*>(m_hPacked); }
    BYTE* Bits() const;
    SIZE_T PackedSize() const { return m_hPacked ? ::GlobalSize(m_hPacked) : 0; }
    // The caller becomes the owner of the packed block.
    HGLOBAL Release();

private:
    friend class CMapView;
    std::unique_ptr<CSectionBitmap> m_pSection;
    HGLOBAL m_hPacked = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
