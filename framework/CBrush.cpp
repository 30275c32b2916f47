/*
 * Builds a pattern brush from a bitmap's handle; a null bitmap fails.
 */
#include "framework/CBrush.h"

#include "framework/CBitmap.h"

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return pBitmap != nullptr && Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->m_hObject)));
}
