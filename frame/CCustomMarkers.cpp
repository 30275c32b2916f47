#include "frame/CCustomMarkers.h"

#include "document/CMapBase.h"

const CMarkerIconSet* CCustomMarkers::SetOf(int nId) const
{
    if (m_loaded.HasMarkerImage(nId))
        return &m_loaded;
    if (m_pPanelIcons != nullptr && m_pPanelIcons->HasMarkerImage(nId))
        return m_pPanelIcons;
    return nullptr;
}

bool CCustomMarkers::GetMarkerIcon(int nId, std::vector<BYTE>& icon) const
{
    const CMarkerIconSet* pSet = SetOf(nId);
    return pSet != nullptr && pSet->GetMarkerIcon(nId, icon);
}

bool CCustomMarkers::SetMarkerIcon(int nId, const std::vector<BYTE>& icon)
{
    // The sets themselves are not const: this object holds or was given them.
    CMarkerIconSet* pSet = const_cast<CMarkerIconSet*>(SetOf(nId));
    return pSet != nullptr && pSet->SetMarkerIcon(nId, icon);
}

const CRasterImage* CCustomMarkers::GetImage(int nId) const
{
    const CMarkerIconSet* pSet = SetOf(nId);
    return pSet != nullptr ? pSet->GetImage(nId) : nullptr;
}

int CCustomMarkers::AddIcon(const std::vector<BYTE>& icon)
{
    if (m_nNextId >= END_ID)
        return 0;
    const int nId = m_nNextId++;
    m_loaded.SetMarkerIcon(nId, icon);
    return nId;
}

void CCustomMarkers::AdvancePastIdsIn(const CMapBase& map)
{
    // Every tree topic, through the indexes: their entries are read one
    // after another, where a walk of the trees would wait for each topic to
    // find the next.
    for (const CLayoutIndex* index : {&map.GetRightIndex(), &map.GetLeftIndex()}) {
        index->ForEachEntry([this, &map](const CMapNode* pTopic, CLayoutRecord*) {
            const int nId = pTopic->m_icon.m_nValue;
            if (pTopic->m_icon.m_nFlag && pTopic != map.GetLeftRoot() && m_loaded.HasMarkerImage(nId) &&
                nId >= m_nNextId)
                m_nNextId = nId + 1;
        });
    }
}
