// The application's part in hosting: the Scintilla editor classes, the
// program's own control site for every hosted control and the one
// window.external object that the sites hand out.
#include "frame/CMapApp.h"

#include "frame/CMapOccManager.h"
#include "framework/AfxInstance.h"
#include "notes/CCustomControlSite.h"
#include "notes/CExternalDispatch.h"

#include <Scintilla.h>

void CExternalDispatchDelete::operator()(CExternalDispatch* pDispatch) const
{
    if (CCustomControlSite::GetExternalDispatch() == pDispatch)
        CCustomControlSite::SetExternalDispatch(nullptr);
    delete pDispatch;
}

void CMapApp::EnableControlHosting()
{
    Scintilla_RegisterClasses(AfxGetInstanceHandle());
    auto* pManager = new CMapOccManager;
    m_pExternalDispatch.reset(new CExternalDispatch);
    CCustomControlSite::SetExternalDispatch(m_pExternalDispatch.get());
    AfxEnableControlContainer(pManager);
}
