// CMarkerIconSet: the custom marker images of a run of marker ids. Each
// image is kept both decoded (for painting) and as the bytes of its icon
// file, which is what a map's native file carries. The frame's Insert
// Marker icons and the marker panel's icons are one set each.
#pragma once

#include "document/CMarkerImageStore.h"
#include "imaging/CRasterImage.h"

#include <vector>

class CMarkerIconSet : public CMarkerImageStore {
public:
    // Icon files larger than this are not read.
    enum { MAX_ICON_FILE_BYTES = 1024 * 1024 };

    CMarkerIconSet(int nFirstId, int nSlots);

    int GetFirstId() const { return m_nFirstId; }
    int GetSlotCount() const { return static_cast<int>(m_slots.size()); }

    bool HasMarkerImage(int nId) const override;
    bool GetMarkerIcon(int nId, std::vector<BYTE>& icon) const override;
    bool SetMarkerIcon(int nId, const std::vector<BYTE>& icon) override;

    // The image of an id, or null for an id without a slot or an empty one.
    const CRasterImage* GetImage(int nId) const;

    // The bytes of an icon file; false (and no bytes) when it cannot be
    // read, is empty or is larger than MAX_ICON_FILE_BYTES.
    static bool ReadIconFile(LPCSTR lpszPath, std::vector<BYTE>& icon);

private:
    struct Slot {
        CRasterImage image;
        std::vector<BYTE> icon;
    };
    int m_nFirstId;
    std::vector<Slot> m_slots;
};
