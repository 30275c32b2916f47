// COccManager: makes the site for every control a window of the program
// hosts. The application hands its manager to AfxEnableControlContainer once
// at start-up; the framework owns it from then on.
#pragma once

#include "framework/COleControlSite.h"

class COleControlContainer;

class COccManager {
public:
    COccManager() = default;
    virtual ~COccManager() = default;
    COccManager(const COccManager&) = delete;
    COccManager& operator=(const COccManager&) = delete;

    // A new site for a control of the container; the framework's own
    // manager makes none.
    virtual COleControlSite* CreateSite(COleControlContainer* pCtrlCont);
};

// Turns control hosting on with this manager (owned from then on; a later
// call replaces and deletes the earlier one; null turns hosting off).
void AfxEnableControlContainer(COccManager* pOccManager = nullptr);
// The manager set last; null while hosting is off.
COccManager* AfxGetOccManager();
