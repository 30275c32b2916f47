// The program's control-site manager: every hosted control gets the
// program's own site, which hands pages the window.external object.
#include "frame/CMapOccManager.h"
#include "notes/CCustomControlSite.h"
#include "notes/CExternalDispatch.h"

#include <gtest/gtest.h>

TEST(ControlHosting, EveryControlGetsTheProgramsSite)
{
    CExternalDispatch external;
    CCustomControlSite::SetExternalDispatch(&external);
    AfxEnableControlContainer(new CMapOccManager);
    COccManager* pManager = AfxGetOccManager();
    ASSERT_NE(pManager, nullptr);
    COleControlSite* pFirst = pManager->CreateSite(nullptr);
    COleControlSite* pSecond = pManager->CreateSite(nullptr);
    EXPECT_NE(pFirst, pSecond);
    auto* pSite = dynamic_cast<CCustomControlSite*>(pFirst);
    ASSERT_NE(pSite, nullptr);
    IDocHostUIHandler* pHandler = nullptr;
    ASSERT_EQ(pSite->InternalQueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&pHandler)),
              S_OK);
    IDispatch* pExternal = nullptr;
    EXPECT_EQ(pHandler->GetExternal(&pExternal), S_OK);
    // The page's external object is the registered one itself, and the reference GetExternal
    // handed out is released just below.
    EXPECT_EQ(pExternal, static_cast<IDispatch*>(&external));
    if (pExternal != nullptr)
        pExternal->Release();
    pHandler->Release();
    pSite->InternalRelease(); // the creator's reference: the site goes
    // Every site created here needs its creator's reference dropped, the second as well as the
    // first.
    dynamic_cast<CCustomControlSite*>(pSecond)->InternalRelease();
    AfxEnableControlContainer(nullptr);
    EXPECT_EQ(AfxGetOccManager(), nullptr);
    CCustomControlSite::SetExternalDispatch(nullptr);
}
