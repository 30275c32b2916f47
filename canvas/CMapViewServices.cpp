#include "canvas/CMapViewServices.h"

namespace {
CMapViewServices* g_pServices = nullptr; // installed by the program, which keeps it alive
} // namespace

void CMapViewServices::Install(CMapViewServices* pServices)
{
    g_pServices = pServices;
}

CMapViewServices* CMapViewServices::Installed()
{
    return g_pServices;
}
