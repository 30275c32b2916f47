// Undo snapshots: the map as text in memory, in the native file's dialect,
// indented by TABs with LF line ends. Unlike the file, a snapshot carries no
// image bytes and no pane texts: pictures are named by their key in the map's
// picture archive (and by the slot they had), custom marker images stay in
// the frame. It carries the decorations, so undo and redo keep them.
#include "document/CMapBase.h"

#include "document/CMapXmlDocument.h"
#include "document/MapXmlAttributes.h"

CString CMapBase::WriteSnapshot()
{
    CMapXmlDocument document;
    document.AppendDeclaration();
    TiXmlElement* map = document.AppendMapElement();
    SetMapAttributes(map);
    WriteSnapshotContent(map);
    return CString(document.PrintToString("\t", "\n"));
}

void CMapBase::WriteSnapshotContent(TiXmlElement* pMap)
{
    WriteTopicSets(pMap, NodeForm::Snapshot);
    auto* images = new TiXmlElement("ImageSet");
    pMap->LinkEndChild(images);
    POSITION pos = m_pictureIndex.GetStartPosition();
    while (pos != nullptr) {
        CMapNode* object;
        CLayoutRecord* record;
        m_pictureIndex.GetNextAssoc(pos, object, record);
        auto* picture = static_cast<CMapPicture*>(object);
        const bool hasSlot = picture->m_nSlot >= 0 && picture->m_nSlot < MAX_PICTURE_SLOTS;
        const int key = m_pictureArchive.KeyOf(
            *picture, hasSlot ? m_pictureSlots[picture->m_nSlot].m_strSourcePath : CString());
        TiXmlElement* image = NewImageElement(*picture);
        image->SetAttribute("PBin", picture->m_nSlot);
        image->SetAttribute("PKey", key);
        images->LinkEndChild(image);
    }
}

bool CMapBase::LoadSnapshot(const CString& strText)
{
    CMapXmlDocument document;
    if (!document.LoadFromString(strText))
        return false;
    const TiXmlElement* map = document.FindMapElement();
    if (map == nullptr)
        return false;
    ReadMapTexts(map);
    ReadSnapshotContent(map);
    InvalidateMap();
    return true;
}

void CMapBase::ReadSnapshotContent(const TiXmlElement* pMap)
{
    // The reset before a restore removed every picture, so no slot is taken
    // now: the restored pictures take their slots again.
    for (CMapPictureSlot& slot : m_pictureSlots)
        slot.m_bInUse = 0;
    const TiXmlElement* nodes = pMap->FirstChildElement("NodeSet");
    if (nodes == nullptr)
        return;
    for (const TiXmlElement* e = nodes->FirstChildElement("Node"); e != nullptr;
         e = e->NextSiblingElement("Node"))
        ReadSnapshotNode(e);
    if (!ReadLinkSet(pMap))
        return;
    if (pMap->FirstChildElement("CurvSet") != nullptr)
        ReadCurvSet(pMap);
    if (ReadFloatSet(pMap))
        ReadSnapshotImageSet(pMap);
}

void CMapBase::ReadSnapshotNode(const TiXmlElement* pNode)
{
    FillRoot(pNode, false);
}

bool CMapBase::ReadSnapshotImageSet(const TiXmlElement* pMap)
{
    const TiXmlElement* set = pMap->FirstChildElement("ImageSet");
    if (set == nullptr)
        return false;
    for (const TiXmlElement* e = set->FirstChildElement("Image"); e != nullptr;
         e = e->NextSiblingElement("Image")) {
        const int x = ReadInt(e, "XRef", 0);
        const int y = ReadInt(e, "YRef", 0);
        const int slot = ReadInt(e, "PBin", -1);
        const int key = ReadInt(e, "PKey", -1);
        // Every snapshot of this map names archived pictures; an unknown key
        // has no image to show and is left out.
        if (const CPictureArchive::Entry* entry = m_pictureArchive.Find(key))
            RestorePicture(x, y, slot, key, *entry);
    }
    return true;
}

CMapPicture* CMapBase::RestorePicture(int x, int y, int nSlot, int nKey, const CPictureArchive::Entry& entry)
{
    if (nSlot < 0 || nSlot >= MAX_PICTURE_SLOTS || m_pictureSlots[nSlot].m_bInUse)
        nSlot = FindFreePictureSlot();
    if (nSlot >= 0) {
        CMapPictureSlot& slot = m_pictureSlots[nSlot];
        slot.m_bInUse = 1;
        slot.m_strType = entry.strType;
        slot.m_image = entry.image;
        slot.m_fileBytes = entry.fileBytes;
        slot.m_strSourcePath = entry.strSourcePath;
    }
    CMapPicture* picture = AddPicture(x, y, nSlot);
    picture->m_strType = entry.strType;
    picture->m_image = entry.image;
    picture->m_fileBytes = entry.fileBytes;
    picture->m_nArchiveKey = nKey;
    return picture;
}
