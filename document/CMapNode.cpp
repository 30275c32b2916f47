#include "document/CMapNode.h"

#include "document/ColorText.h"

#include <ctime>

long long CMapNode::s_nCodeCounter = 0;
unsigned long long CMapNode::s_nSerialCounter = 0;

CMapNode::CMapNode() : m_strFont("新宋体")
{
    NewCode();
}

void CMapNode::NewCode()
{
    // time_t is wider than long on this platform; a long long keeps the same
    // digits and does not wrap in 2038.
    m_strCode.Format("N%lld", static_cast<long long>(time(nullptr)) + s_nCodeCounter);
    ++s_nCodeCounter;
}

int CMapNode::GetUnitFlags() const
{
    return (m_icon.m_nFlag ? UNIT_ICON : 0) | (m_attachment.m_nFlag ? UNIT_ATTACHMENT : 0);
}

CString CMapNode::GetColorText() const
{
    return ColorToHex(m_crText);
}

CString CMapNode::GetBorderText() const
{
    return ColorToHex(m_crBranch);
}

CString CMapNode::GetEdgeText() const
{
    return ColorToHex(m_crEdge);
}
