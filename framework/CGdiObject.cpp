/*
 * Connects GDI handles to their CGdiObject wrappers through a per-thread CHandleMap. Attach makes
 * the object a handle's permanent owner, and Detach removes it. FromHandle returns that owner, or
 * a map-owned temporary of the matching class. DeleteTempMap releases the temporaries after
 * clearing their handles, so their destructors delete no GDI object. A wrapper deletes the handle
 * it still holds when it is destroyed.
 */
#include "framework/CGdiObject.h"

#include "framework/CBitmap.h"
#include "framework/CBrush.h"
#include "framework/CFont.h"
#include "framework/CHandleMap.h"
#include "framework/CPalette.h"
#include "framework/CPen.h"
#include "framework/CRgn.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)

namespace {

template <class T> std::unique_ptr<CGdiObject> Wrap(HGDIOBJ h)
{
    auto p = std::make_unique<T>();
    p->m_hObject = h;
    return p;
}

// Temporaries get the class of their handle's kind, so that the typed
// FromHandle functions and CDC::SelectObject may return them as that class.
std::unique_ptr<CGdiObject> MakeTemporary(HGDIOBJ h)
{
    switch (::GetObjectType(h)) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return Wrap<CPen>(h);
    case OBJ_BRUSH:
        return Wrap<CBrush>(h);
    case OBJ_FONT:
        return Wrap<CFont>(h);
    case OBJ_BITMAP:
        return Wrap<CBitmap>(h);
    case OBJ_REGION:
        return Wrap<CRgn>(h);
    case OBJ_PAL:
        return Wrap<CPalette>(h);
    default:
        return Wrap<CGdiObject>(h);
    }
}

void ReleaseTemporary(CGdiObject* p)
{
    // With the handle cleared, the destructor's DeleteObject returns FALSE at once and leaves the
    // GDI object to whoever owns it.
    p->m_hObject = nullptr;
}

CHandleMap<CGdiObject, HGDIOBJ>& GdiMap()
{
    return AfxThreadHandleMap<CGdiObject, HGDIOBJ>(MakeTemporary, ReleaseTemporary);
}

} // namespace

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return GdiMap().FromHandle(hObject);
}

void CGdiObject::DeleteTempMap()
{
    GdiMap().DeleteTemp();
}

size_t CGdiObject::TempMapCount()
{
    return GdiMap().TemporaryCount();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // Attach expects an empty object. A null handle returns FALSE, so a failed creation call can
    // be passed straight in.
    ASSERT(m_hObject == nullptr);
    if (hObject == nullptr)
        return FALSE;
    m_hObject = hObject;
    // Once registered, FromHandle returns this object for the handle instead of a temporary.
    GdiMap().SetPermanent(hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ hObject = m_hObject;
    // RemoveHandle erases the entry only while it still names this object.
    if (hObject != nullptr)
        GdiMap().RemoveHandle(hObject, this);
    m_hObject = nullptr;
    return hObject;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    // Detach unregisters the handle before it is deleted, so the map never names a deleted handle.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObjectA(m_hObject, nCount, lpObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    return Attach(::GetStockObject(nIndex));
}
