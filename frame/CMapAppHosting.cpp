// The application's part in hosting: the Scintilla editor classes, the
// program's own control site for every hosted control and the one
// window.external object that the sites hand out.
#include "frame/CMapApp.h"

#include "frame/CMapOccManager.h"
#include "framework/AfxInstance.h"
#include "notes/CCustomControlSite.h"
#include "notes/CExternalDispatch.h"

#include <Scintilla.h>

void CMapApp::EnableControlHosting()
{
    Scintilla_RegisterClasses(AfxGetInstanceHandle());
    auto* pManager = new CMapOccManager;
    if (m_pDispatchOM == nullptr) {
        m_pDispatchOM = new CExternalDispatch;
        m_pDispatchOM->AddRef();
    }
    CCustomControlSite::SetExternalDispatch(m_pDispatchOM);
    AfxEnableControlContainer(pManager);
}
