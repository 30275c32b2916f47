#include "document/CMapSnapshot.h"

#include "document/CMapBase.h"
#include "document/CMapNativeFile.h"
#include "document/CMapXmlReader.h"

const CMapXmlTree::Element* CMapSnapshot::Parse(std::string text, CMapXmlTree& tree)
{
    return CMapNativeFile::Parse(std::move(text), tree);
}

void CMapSnapshot::Build(CMapBase& map, const CMapXmlTree::Element* pMap)
{
    CMapXmlReader reader(map, false);
    reader.ReadMapTexts(pMap);
    // The reset before a restore removed every picture, so no slot is taken
    // now: the restored pictures take their slots again.
    for (CMapPictureSlot& slot : map.GetPictureSlots())
        slot.m_bInUse = 0;
    if (!reader.ReadRoots(pMap))
        return;
    if (reader.ReadLinkSet(pMap)) {
        if (pMap->FirstChildElement("CurvSet") != nullptr)
            reader.ReadCurvSet(pMap);
        if (reader.ReadFloatSet(pMap))
            reader.ReadSnapshotImageSet(pMap);
    }
    reader.ResolveFloatingEnds();
}
