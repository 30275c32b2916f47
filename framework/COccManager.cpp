/*
 * Keeps the installed manager in one function-local owner; replacing it deletes the old one.
 */
#include "framework/COccManager.h"

#include <memory>

namespace {

std::unique_ptr<COccManager>& Installed()
{
    // Destroyed at process exit, which deletes the last manager installed.
    static std::unique_ptr<COccManager> manager;
    return manager;
}

} // namespace

COleControlSite* COccManager::CreateSite(COleControlContainer*)
{
    return nullptr;
}

void AfxEnableControlContainer(COccManager* pOccManager)
{
    Installed().reset(pOccManager);
}

COccManager* AfxGetOccManager()
{
    return Installed().get();
}
