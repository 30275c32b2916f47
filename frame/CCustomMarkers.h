// CCustomMarkers: the marker icons the user loads from ICO files (Insert
// Marker), ids 1024 to 1119. A map's native file carries them, so the
// frame installs this table as the document's marker image store, and the
// map view draws them through the frame's view services.
#pragma once

#include "document/CMarkerImageStore.h"
#include "imaging/CRasterImage.h"

#include <vector>

class CMapBase;

class CCustomMarkers : public CMarkerImageStore {
public:
    enum { FIRST_ID = 1024, SLOTS = 100, END_ID = 1120 };

    bool HasMarkerImage(int nId) const override { return nId >= FIRST_ID && nId < END_ID; }
    bool GetMarkerIcon(int nId, std::vector<BYTE>& icon) const override;
    bool SetMarkerIcon(int nId, const std::vector<BYTE>& icon) override;

    // The image of an id, or null for an id without a slot or an empty one.
    const CRasterImage* GetImage(int nId) const;
    // The id the next loaded icon gets; END_ID once every id is given out.
    int GetNextId() const { return m_nNextId; }
    // Takes the next id for an icon file's bytes: the id, or 0 when all are
    // given out. An icon that does not decode still uses up its id.
    int AddIcon(const std::vector<BYTE>& icon);
    // Moves the next id past every custom marker a map's topics use, so that
    // a new icon never takes the id of one the loaded map carries.
    void AdvancePastIdsIn(const CMapBase& map);

private:
    struct Slot {
        CRasterImage image;
        std::vector<BYTE> icon;
    };
    Slot m_slots[SLOTS];
    int m_nNextId = FIRST_ID;
};
