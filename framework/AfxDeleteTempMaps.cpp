#include "framework/CDC.h"
#include "framework/CHandleMap.h"
#include "framework/CWnd.h"

void AfxDeleteTempMaps()
{
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
}
