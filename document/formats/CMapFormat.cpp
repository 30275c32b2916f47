#include "document/formats/CMapFormat.h"

#include "document/CMapBase.h"

void CMapFormat::ClearMapTexts()
{
    m_map.m_strMMemo.Empty();
    m_map.m_strMTime.Empty();
    m_map.m_strMAddr.Empty();
}
