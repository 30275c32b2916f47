// The application's part in hosting controls: the program's own site for
// every hosted control, handing pages the one window.external object.
#include "frame/CMapApp.h"

#include "frame/CMapOccManager.h"
#include "notes/CCustomControlSite.h"

void CMapApp::EnableControlHosting()
{
    CCustomControlSite::SetExternalDispatch(m_pDispatchOM);
    AfxEnableControlContainer(new CMapOccManager);
}
