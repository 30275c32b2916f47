#include "frame/CCustomMarkers.h"

#include "document/MapExportWalk.h"

namespace {

const DWORD kIcoFormat = 4;

} // namespace

bool CCustomMarkers::GetMarkerIcon(int nId, std::vector<BYTE>& icon) const
{
    if (!HasMarkerImage(nId) || m_slots[nId - FIRST_ID].icon.empty())
        return false;
    icon = m_slots[nId - FIRST_ID].icon;
    return true;
}

bool CCustomMarkers::SetMarkerIcon(int nId, const std::vector<BYTE>& icon)
{
    if (!HasMarkerImage(nId) || icon.empty())
        return false;
    CRasterImage image;
    std::vector<BYTE> bytes(icon);
    if (!image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), kIcoFormat))
        return false;
    Slot& slot = m_slots[nId - FIRST_ID];
    slot.image.Transfer(image);
    slot.icon = icon;
    return true;
}

const CRasterImage* CCustomMarkers::GetImage(int nId) const
{
    if (!HasMarkerImage(nId) || !m_slots[nId - FIRST_ID].image.IsValid())
        return nullptr;
    return &m_slots[nId - FIRST_ID].image;
}

int CCustomMarkers::AddIcon(const std::vector<BYTE>& icon)
{
    if (m_nNextId >= END_ID)
        return 0;
    const int nId = m_nNextId++;
    SetMarkerIcon(nId, icon);
    return nId;
}

void CCustomMarkers::AdvancePastIdsIn(const CMapBase& map)
{
    ForEachExportedTopic(map, [this](const CMapTreeNode* pTopic, int) {
        const int nId = pTopic->m_icon.m_nValue;
        if (pTopic->m_icon.m_nFlag && HasMarkerImage(nId) && nId >= m_nNextId)
            m_nNextId = nId + 1;
    });
}
