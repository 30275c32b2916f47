/*
 * Halftone creation and entry counting for palettes.
 */
#include "framework/CPalette.h"

#include "framework/CDC.h"

IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

BOOL CPalette::CreateHalftonePalette(CDC* pDC)
{
    return pDC != nullptr && Attach(::CreateHalftonePalette(pDC->m_hDC));
}

int CPalette::GetEntryCount() const
{
    WORD nEntries = 0;
    // GetObject stores a palette's entry count in a WORD; a missing handle or a failed call gives
    // 0.
    if (m_hObject == nullptr || GetObject(sizeof(nEntries), &nEntries) == 0)
        return 0;
    return nEntries;
}
