#include "document/CMapSnapshot.h"

#include "document/CMapBase.h"
#include "document/CMapNativeFile.h"
#include "document/CMapXmlDocument.h"
#include "document/CMapXmlReader.h"

const TiXmlElement* CMapSnapshot::Parse(const std::string& text, CMapXmlDocument& document)
{
    return CMapNativeFile::Parse(text, document);
}

void CMapSnapshot::Build(CMapBase& map, const TiXmlElement* pMap)
{
    CMapXmlReader reader(map, false);
    reader.ReadMapTexts(pMap);
    // The reset before a restore removed every picture, so no slot is taken
    // now: the restored pictures take their slots again.
    for (CMapPictureSlot& slot : map.GetPictureSlots())
        slot.m_bInUse = 0;
    if (!reader.ReadRoots(pMap))
        return;
    if (!reader.ReadLinkSet(pMap))
        return;
    if (pMap->FirstChildElement("CurvSet") != nullptr)
        reader.ReadCurvSet(pMap);
    if (reader.ReadFloatSet(pMap))
        reader.ReadSnapshotImageSet(pMap);
}
