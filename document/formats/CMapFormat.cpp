#include "document/formats/CMapFormat.h"

#include "document/CMapBase.h"

void CMapFormat::ClearMapTexts()
{
    m_map.SetMMemo(CString());
    m_map.SetMTime(CString());
    m_map.SetMAddr(CString());
}
