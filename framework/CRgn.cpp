/*
 * Lets CombineRgn take CRgn pointers, passing a null handle for a null pointer.
 */
#include "framework/CRgn.h"

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    HRGN h1 = pRgn1 != nullptr ? static_cast<HRGN>(pRgn1->m_hObject) : nullptr;
    HRGN h2 = pRgn2 != nullptr ? static_cast<HRGN>(pRgn2->m_hObject) : nullptr;
    // The destination region must already exist.
    return ::CombineRgn(*this, h1, h2, nCombineMode);
}
