// CMapPictureSlot: one entry of the map's picture library of 100 slots. A
// picture on the map names its slot by index and shares the slot's image;
// undo snapshots name pictures by slot, so a slot keeps its image after its
// picture is gone.
#pragma once

#include "document/CPictureBytes.h"
#include "document/CPictureImage.h"
#include "framework/CString.h"

class CMapPictureSlot {
public:
    CMapPictureSlot() = default;
    virtual ~CMapPictureSlot() = default;
    CMapPictureSlot(const CMapPictureSlot&) = delete;
    CMapPictureSlot& operator=(const CMapPictureSlot&) = delete;

    int m_bInUse = 0;
    CPictureImage m_image;
    CString m_strSourcePath; // the file the image came from
    CString m_strType;       // "ICO", "BMP", "GIF", "WMF" or "PNG"
    // The image's file, byte for byte.
    CPictureBytes m_fileBytes;
};
