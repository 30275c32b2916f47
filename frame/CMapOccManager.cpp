#include "frame/CMapOccManager.h"

#include "notes/CCustomControlSite.h"

COleControlSite* CMapOccManager::CreateSite(COleControlContainer*)
{
    return new CCustomControlSite; // born with its creator's reference
}
