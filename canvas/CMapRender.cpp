/*
 * Owns the packed bitmap block, freeing it at destruction unless Release has handed it over.
 */
#include "canvas/CMapRender.h"

#include "imaging/DDBToDIB.h"

CMapRender::~CMapRender()
{
    if (m_hPacked != nullptr)
        ::GlobalFree(m_hPacked);
}

BYTE* CMapRender::Bits() const
{
    return m_hPacked ? PackedDibBits(Header()) : nullptr;
}

HGLOBAL CMapRender::Release()
{
    HGLOBAL packed = m_hPacked;
    // Nulled so the destructor leaves the returned block to its new owner.
    m_hPacked = nullptr;
    return packed;
}
