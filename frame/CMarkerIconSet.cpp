/*
 * Holds one slot per marker id from nFirstId onward, each with a decoded image and the icon file
 * bytes it came from. SetMarkerIcon fills a slot only when the bytes decode, and GetMarkerIcon and
 * GetImage hand back what a slot holds. ReadIconFile loads the bytes from disk that SetMarkerIcon
 * takes.
 */
#include "frame/CMarkerIconSet.h"

#include "framework/CFile.h"

namespace {

const DWORD kIcoFormat = 4;

} // namespace

CMarkerIconSet::CMarkerIconSet(int nFirstId, int nSlots)
    : m_nFirstId(nFirstId), m_slots(static_cast<size_t>(nSlots))
{
}

bool CMarkerIconSet::HasMarkerImage(int nId) const
{
    // With first id 1801 and 48 slots, 1848 is the last id; 1849 gives 48, which is not below 48.
    // An empty slot still counts here.
    return nId >= m_nFirstId && nId - m_nFirstId < GetSlotCount();
}

bool CMarkerIconSet::GetMarkerIcon(int nId, std::vector<BYTE>& icon) const
{
    if (!HasMarkerImage(nId) || m_slots[static_cast<size_t>(nId - m_nFirstId)].icon.empty())
        return false;
    icon = m_slots[static_cast<size_t>(nId - m_nFirstId)].icon;
    return true;
}

bool CMarkerIconSet::SetMarkerIcon(int nId, const std::vector<BYTE>& icon)
{
    if (!HasMarkerImage(nId) || icon.empty())
        return false;
    CRasterImage image;
    std::vector<BYTE> bytes(icon);
    // A failed decode returns before the slot is touched, so its old image and bytes stay.
    if (!image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), kIcoFormat))
        return false;
    Slot& slot = m_slots[static_cast<size_t>(nId - m_nFirstId)];
    slot.image.Transfer(image);
    slot.icon = icon;
    return true;
}

const CRasterImage* CMarkerIconSet::GetImage(int nId) const
{
    if (!HasMarkerImage(nId) || !m_slots[static_cast<size_t>(nId - m_nFirstId)].image.IsValid())
        return nullptr;
    return &m_slots[static_cast<size_t>(nId - m_nFirstId)].image;
}

bool CMarkerIconSet::ReadIconFile(LPCSTR lpszPath, std::vector<BYTE>& icon)
{
    icon.clear();
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead))
        return false;
    const ULONGLONG nLength = file.GetLength();
    if (nLength > 0 && nLength <= MAX_ICON_FILE_BYTES) {
        icon.resize(static_cast<size_t>(nLength));
        if (file.Read(icon.data(), static_cast<UINT>(icon.size())) != icon.size())
            icon.clear();
    }
    file.Close();
    return !icon.empty();
}
