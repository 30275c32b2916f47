/*
 * Empties the temporary handle maps of windows, menus, device contexts and GDI objects.
 */
#include "framework/CDC.h"
#include "framework/CHandleMap.h"
#include "framework/CMenu.h"
#include "framework/CWnd.h"

void AfxDeleteTempMaps()
{
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
}
