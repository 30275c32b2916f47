#include "framework/CWnd.h"

#include "framework/CHandleMap.h"

IMPLEMENT_DYNAMIC(CWnd, CObject)

namespace
{

std::unique_ptr<CWnd> MakeTemporary(HWND hWnd)
{
    auto p = std::make_unique<CWnd>();
    p->m_hWnd = hWnd;
    return p;
}

void ReleaseTemporary(CWnd *p)
{
    p->m_hWnd = nullptr;
}

CHandleMap<CWnd, HWND> &WndMap()
{
    thread_local CHandleMap<CWnd, HWND> map(MakeTemporary, ReleaseTemporary);
    return map;
}

} // namespace

CWnd::~CWnd()
{
    if (m_hWnd != nullptr)
        ::DestroyWindow(Detach());
}

CWnd *CWnd::FromHandle(HWND hWnd)
{
    return WndMap().FromHandle(hWnd);
}

CWnd *CWnd::FromHandlePermanent(HWND hWnd)
{
    return WndMap().LookupPermanent(hWnd);
}

void CWnd::DeleteTempMap()
{
    WndMap().DeleteTemp();
}

size_t CWnd::TempMapCount()
{
    return WndMap().TemporaryCount();
}

BOOL CWnd::Attach(HWND hWndNew)
{
    ASSERT(m_hWnd == nullptr);
    if (hWndNew == nullptr)
        return FALSE;
    m_hWnd = hWndNew;
    WndMap().SetPermanent(hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr)
        WndMap().RemoveHandle(hWnd, this);
    m_hWnd = nullptr;
    return hWnd;
}
