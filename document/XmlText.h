// XML documents of other programs through TinyXML: parsing from memory with
// a bound on the nesting (the parser recurses once per level), reading a
// file with a bound on its size, printing, and the UTF-8 edge of the ANSI
// (GBK) program.
#pragma once

#include "document/CTextCodec.h"
#include "framework/CString.h"

#include <string>

#include <tinyxml.h>

// Where a tag that starts at p ends: its ">", quoted values skipped; null
// when the text ends first.
const char* EndOfTag(const char* p, const char* pEnd);
// The deepest element nesting of the text; counting stops above nLimit.
int MeasureXmlNesting(const char* pszText, int nLimit);

// CR LF and a lone CR made LF, as in a file loaded by TinyXML itself.
void MakeLineEndsLf(std::string& text);

// Parses UTF-8 text (or text of the given encoding) into the document, line
// ends made LF and white space in texts kept as it is. False for an empty
// text, a nesting deeper than MAX_XML_NESTING and malformed XML.
bool ParseXmlText(TiXmlDocument& doc, std::string text, TiXmlEncoding encoding = TIXML_ENCODING_UTF8);
// The same for a file of at most MaxMapFileBytes.
bool LoadXmlFile(TiXmlDocument& doc, LPCSTR pszPath);

// The document as text, one element per line, indented per level.
std::string PrintXml(const TiXmlDocument& doc, const char* pszIndent, const char* pszLineBreak);

// The encoding named by the text's XML declaration, lower case; empty when
// there is none.
std::string DeclaredXmlEncoding(const std::string& text);
// Text of the code page as UTF-8.
std::string ToUtf8(const std::string& text, UINT nCodePage);
inline std::string AnsiToUtf8(LPCSTR pszText)
{
    return ToUtf8(pszText, CP_ACP);
}
// UTF-8 text in the ANSI code page; a character it lacks becomes one "?".
// pUnkept, when given, grows by the number of such characters.
CString Utf8ToAnsi(const CTextCodec& codec, const std::string& text, size_t* pUnkept = nullptr);

// The attribute's value, or an empty text when the element lacks it.
const char* AttributeOrEmpty(const TiXmlElement* pElement, const char* pszName);

// Parent steps of the deepest chain of elements named pszName below the
// element, each one a child of the previous one's first pszThrough child (or
// a direct child when pszThrough is null).
int NestedElementDepth(const TiXmlElement* pElement, const char* pszName, const char* pszThrough);
