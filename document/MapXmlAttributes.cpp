/*
 * Sets and reads attributes on TinyXML elements, turning absent values into the caller's defaults.
 */
#include "document/MapXmlAttributes.h"

#include "document/ColorText.h"

#include <climits>
#include <cstdlib>

void SetFlagAttribute(TiXmlElement* pElement, const char* pszName, int nFlag)
{
    pElement->SetAttribute(pszName, nFlag ? "1" : "0");
}

bool HasAttribute(const TiXmlElement* pElement, const char* pszName)
{
    return pElement->Attribute(pszName) != nullptr;
}

CString ReadText(const TiXmlElement* pElement, const char* pszName, const char* pszDefault)
{
    const std::string* value = pElement->Attribute(std::string(pszName));
    return value != nullptr ? CString(*value) : CString(pszDefault);
}

int ReadInt(const TiXmlElement* pElement, const char* pszName, int nDefault)
{
    const char* value = pElement->Attribute(pszName);
    if (value == nullptr)
        return nDefault;
    const long long n = strtoll(value, nullptr, 10);
    // strtoll saturates on overflow, and the result is then clamped, so "99999999999" gives
    // INT_MAX and "abc" gives 0.
    return n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

int ReadFlag(const TiXmlElement* pElement, const char* pszName, int nDefault)
{
    // "1x" reads as 1 because ReadInt stops at the x; "2" or "yes" gives 0.
    return HasAttribute(pElement, pszName) ? ReadInt(pElement, pszName, 0) == 1 : nDefault;
}

COLORREF ReadColor(const TiXmlElement* pElement, const char* pszName)
{
    const char* value = pElement->Attribute(pszName);
    // An absent attribute reaches ParseColorHex as a text shorter than 7 characters, which it
    // reads as 0xC0C0C0.
    return ParseColorHex(value != nullptr ? value : "");
}
