/*
 * Gives a relationship line's colour as text, through ColorToHex.
 */
#include "document/CMapLink.h"

#include "document/ColorText.h"

CString CMapLink::GetColorText() const
{
    return ColorToHex(m_crColor);
}
