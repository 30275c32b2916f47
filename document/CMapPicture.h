// CMapPicture: a picture placed on the map, outside the trees.
#pragma once

#include "document/CMapLineText.h"
#include "document/CMapNode.h"
#include "document/CPictureBytes.h"
#include "document/CPictureImage.h"

#include <memory>
#include <string>

class CMapPicture : public CMapNode {
public:
    int m_nSlot = -1;      // index of its picture slot, -1 for none
    CPictureImage m_image; // its image, shared with its slot
    CString m_strType;     // "ICO", "BMP", "GIF", "WMF" or "PNG"
    int m_nXRef = 0;       // XRef, YRef: position relative to the left root
    int m_nYRef = 0;
    int m_nDragX = 0; // absolute position while it is dragged
    int m_nDragY = 0;
    // The file the image was read from, byte for byte: saved as it is, so a
    // picture that cannot be encoded again (WMF) is not lost.
    CPictureBytes m_fileBytes;
    int m_nArchiveKey = -1; // its entry in the map's picture archive, -1 before the first snapshot
    int m_nWidth = 0;       // the size the last paint drew it at
    int m_nHeight = 0;
    // Its line of the native file (with the bytes as hex) as last written,
    // and where it stood then: the bytes never change, so while it stands
    // there the line is reused instead of encoded again.
    mutable CMapLineText::Ptr m_pFileLine;
    mutable int m_nFileLineX = 0;
    mutable int m_nFileLineY = 0;
    mutable CString m_strFileLineType;
};
