// CMapOccManager: the program's control-site manager: every control the
// program hosts gets the program's own site (CCustomControlSite), which
// hands pages the program's window.external object.
#pragma once

#include "framework/COccManager.h"

class CMapOccManager : public COccManager {
public:
    // A new CCustomControlSite; the caller holds its one reference and
    // releases it (InternalRelease) when the control goes.
    COleControlSite* CreateSite(COleControlContainer* pCtrlCont) override;
};
