// CMapXmlWriter: writes the elements of the map's own XML dialect straight
// into a text, with no document tree in between. What it writes is byte for
// byte what TinyXML's printer makes of the same element: attribute values
// escaped the same way (every '&' too, so a typed "&#x41;" stays as typed; a
// value holding a double quote is put in single quotes), an empty element
// closed by " />".
//
// A writer builds one start tag at a time: Start, the attributes, then End
// (the element has children to follow, written on later lines) or Close (it
// is empty). Line breaks and indentation are the caller's.
#pragma once

#include "framework/CString.h"

#include <string>

class CMapXmlWriter {
public:
    explicit CMapXmlWriter(std::string& out) : m_out(out) {}

    // "<name".
    void Start(const char* pszName);
    void Attribute(const char* pszName, const char* pszValue, size_t nLength);
    void Attribute(const char* pszName, const CString& strValue)
    {
        Attribute(pszName, strValue.GetString(), static_cast<size_t>(strValue.GetLength()));
    }
    void Attribute(const char* pszName, const std::string& strValue)
    {
        Attribute(pszName, strValue.data(), strValue.size());
    }
    void Attribute(const char* pszName, int nValue);
    // "1" when set, else "0".
    void Flag(const char* pszName, int nFlag) { Attribute(pszName, nFlag ? "1" : "0", 1); }
    // ">" after the start tag of an element that has children.
    void End() { m_out += '>'; }
    // " />" after the start tag of an empty element.
    void Close() { m_out += " />"; }

    // "</name>".
    static std::string EndTag(const char* pszName);
    // The declaration every map document starts with.
    static const char* Declaration() { return "<?xml version=\"1.0\" encoding=\"GB2312\" ?>"; }
    // The text escaped as TinyXML escapes attribute values.
    static void AppendEscaped(std::string& out, const char* pszText, size_t nLength);

private:
    std::string& m_out;
};
