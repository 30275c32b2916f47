// Attribute helpers shared by the map's XML formats: how values are set for
// printing and how they are read back with the formats' defaults.
#pragma once

#include "framework/CString.h"

#include <tinyxml.h>

// "1" when set, else "0".
void SetFlagAttribute(TiXmlElement* pElement, const char* pszName, int nFlag);

bool HasAttribute(const TiXmlElement* pElement, const char* pszName);
// The value, or the default when the attribute is absent.
CString ReadText(const TiXmlElement* pElement, const char* pszName, const char* pszDefault = "");
// Leading blanks, an optional sign and digits, up to the first other
// character (no digits give 0; a value beyond the int range is clamped);
// the default when the attribute is absent.
int ReadInt(const TiXmlElement* pElement, const char* pszName, int nDefault);
// 1 when the value is 1, 0 for any other value, the default when absent.
int ReadFlag(const TiXmlElement* pElement, const char* pszName, int nDefault);
// ParseColorHex of the value; 0xC0C0C0 when it is absent or too short.
COLORREF ReadColor(const TiXmlElement* pElement, const char* pszName);
