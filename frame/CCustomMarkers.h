// CCustomMarkers: the custom marker images the frame draws and a map's
// native file carries: the icons the user loads from ICO files (Insert
// Marker), ids 1024 to 1119, and the marker panel's icons, ids 1801 to 1848
// (the panel owns those and attaches them here). The frame installs this
// table as the document's marker image store, and the map view draws them
// through the frame's view services.
#pragma once

#include "frame/CMarkerIconSet.h"

class CMapBase;

class CCustomMarkers : public CMarkerImageStore {
public:
    enum { FIRST_ID = 1024, SLOTS = 100, END_ID = 1120 };

    bool HasMarkerImage(int nId) const override { return SetOf(nId) != nullptr; }
    bool GetMarkerIcon(int nId, std::vector<BYTE>& icon) const override;
    bool SetMarkerIcon(int nId, const std::vector<BYTE>& icon) override;

    // The image of an id, or null for an id without a slot or an empty one.
    const CRasterImage* GetImage(int nId) const;
    // The marker panel's icons join the table (null takes them out again).
    void AttachPanelIcons(CMarkerIconSet* pPanelIcons) { m_pPanelIcons = pPanelIcons; }
    // The id the next loaded icon gets; END_ID once every id is given out.
    int GetNextId() const { return m_nNextId; }
    // Takes the next id for an icon file's bytes: the id, or 0 when all are
    // given out. An icon that does not decode still uses up its id.
    int AddIcon(const std::vector<BYTE>& icon);
    // Moves the next id past every custom marker a map's topics use, so that
    // a new icon never takes the id of one the loaded map carries.
    void AdvancePastIdsIn(const CMapBase& map);

private:
    // The set that has a slot for the id, or null.
    const CMarkerIconSet* SetOf(int nId) const;

    CMarkerIconSet m_loaded{FIRST_ID, END_ID - FIRST_ID};
    CMarkerIconSet* m_pPanelIcons = nullptr; // the marker panel's, which outlives the frame's use of it
    int m_nNextId = FIRST_ID;
};
