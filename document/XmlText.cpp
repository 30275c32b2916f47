#include "document/XmlText.h"

#include "document/ImportLimits.h"
#include "document/SafeFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Past the end of the construct that starts at p with the opener, up to the
// closer; null when it is not closed.
const char* Skip(const char* p, const char* opener, const char* closer)
{
    const char* end = strstr(p + strlen(opener), closer);
    return end != nullptr ? end + strlen(closer) : nullptr;
}

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// One "?" for each character beyond the 16-bit range, written as one
// four-byte sequence or, as Java-based editors write them, as two encoded
// surrogate halves: GBK has none of them, and the system's conversion would
// turn each into two or more.
std::string FoldSupplementaryCharacters(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const auto at = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto isHalf = [&](size_t i, unsigned char mask) {
        return i + 2 < text.size() && at(i) == 0xED && (at(i + 1) & 0xF0) == mask &&
               IsContinuation(at(i + 2));
    };
    for (size_t i = 0; i < text.size();) {
        if (at(i) >= 0xF0 && at(i) <= 0xF4 && i + 3 < text.size() && IsContinuation(at(i + 1)) &&
            IsContinuation(at(i + 2)) && IsContinuation(at(i + 3))) {
            out += '?';
            i += 4;
        } else if (isHalf(i, 0xA0) || isHalf(i, 0xB0)) {
            const bool pair = isHalf(i, 0xA0) && isHalf(i + 3, 0xB0);
            out += '?';
            i += pair ? 6 : 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Text nodes keep their white space while a document is parsed; the
// parser's switch for it is global, so parses on two threads (a file read
// while the frame is made, beside the window's own) take turns.
class KeepWhiteSpace {
public:
    KeepWhiteSpace() : m_turn(Turns()), m_bCondensed(TiXmlBase::IsWhiteSpaceCondensed())
    {
        TiXmlBase::SetCondenseWhiteSpace(false);
    }
    ~KeepWhiteSpace() { TiXmlBase::SetCondenseWhiteSpace(m_bCondensed); }
    KeepWhiteSpace(const KeepWhiteSpace&) = delete;
    KeepWhiteSpace& operator=(const KeepWhiteSpace&) = delete;

private:
    static std::mutex& Turns()
    {
        static std::mutex turns;
        return turns;
    }

    const std::lock_guard<std::mutex> m_turn;
    bool m_bCondensed;
};

} // namespace

const char* EndOfTag(const char* p, const char* pEnd)
{
    char quote = 0;
    for (; p < pEnd; ++p) {
        if (quote != 0) {
            if (*p == quote)
                quote = 0;
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == '>') {
            return p;
        }
    }
    return nullptr;
}

int MeasureXmlNesting(const char* pszText, int nLimit)
{
    int depth = 0, deepest = 0;
    const char* p = pszText;
    const char* const end = pszText + strlen(pszText);
    while (p != nullptr && (p = strchr(p, '<')) != nullptr && deepest <= nLimit) {
        if (strncmp(p, "<!--", 4) == 0) {
            p = Skip(p, "<!--", "-->");
        } else if (strncmp(p, "<![CDATA[", 9) == 0) {
            p = Skip(p, "<![CDATA[", "]]>");
        } else if (p[1] == '?' || p[1] == '!' || p[1] == '/') {
            if (p[1] == '/' && depth > 0)
                --depth;
            p = strchr(p, '>');
        } else {
            const char* close = EndOfTag(p, end);
            if (close == nullptr)
                break;
            if (close[-1] != '/')
                deepest = std::max(deepest, ++depth);
            p = close + 1;
        }
    }
    return deepest;
}

void MakeLineEndsLf(std::string& text)
{
    // Most texts have no CR at all, and the ones that do keep what is before it.
    size_t out = text.find('\r');
    if (out == std::string::npos)
        return;
    for (size_t in = out; in < text.size(); ++in) {
        if (text[in] == '\r') {
            text[out++] = '\n';
            if (in + 1 < text.size() && text[in + 1] == '\n')
                ++in;
        } else {
            text[out++] = text[in];
        }
    }
    text.resize(out);
}

bool ParseXmlText(TiXmlDocument& doc, std::string text, TiXmlEncoding encoding)
{
    doc.Clear();
    MakeLineEndsLf(text);
    if (text.empty() || MeasureXmlNesting(text.c_str(), MAX_XML_NESTING) > MAX_XML_NESTING)
        return false;
    const KeepWhiteSpace keep;
    doc.Parse(text.c_str(), nullptr, encoding);
    return !doc.Error();
}

bool LoadXmlFile(TiXmlDocument& doc, LPCSTR pszPath)
{
    std::string text;
    return ReadWholeFile(pszPath, MaxMapFileBytes(), text) == FileStatus::Ok &&
           ParseXmlText(doc, std::move(text));
}

std::string PrintXml(const TiXmlDocument& doc, const char* pszIndent, const char* pszLineBreak)
{
    TiXmlPrinter printer;
    printer.SetIndent(pszIndent);
    printer.SetLineBreak(pszLineBreak);
    doc.Accept(&printer);
    return printer.Str();
}

std::string DeclaredXmlEncoding(const std::string& text)
{
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    at = text.find_first_not_of(" \t\r\n", at);
    if (at == std::string::npos || text.compare(at, 5, "<?xml") != 0)
        return std::string();
    const size_t end = text.find("?>", at);
    const size_t name = text.find("encoding", at);
    if (name == std::string::npos || name > end)
        return std::string();
    const size_t quote = text.find_first_of("\"'", name);
    if (quote == std::string::npos || quote > end)
        return std::string();
    const size_t close = text.find(text[quote], quote + 1);
    if (close == std::string::npos || close > end)
        return std::string();
    std::string encoding = text.substr(quote + 1, close - quote - 1);
    std::transform(encoding.begin(), encoding.end(), encoding.begin(),
                   [](unsigned char c) { return static_cast<char>(tolower(c)); });
    return encoding;
}

std::string ToUtf8(const std::string& text, UINT nCodePage)
{
    if (text.empty() || text.size() > 0x7FFFFFFF)
        return std::string();
    const int length = static_cast<int>(text.size());
    const int units = MultiByteToWideChar(nCodePage, 0, text.data(), length, nullptr, 0);
    if (units <= 0)
        return std::string();
    std::vector<wchar_t> wide(static_cast<size_t>(units));
    MultiByteToWideChar(nCodePage, 0, text.data(), length, wide.data(), units);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::string();
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

CString Utf8ToAnsi(const CTextCodec& codec, const std::string& text, size_t* pUnkept)
{
    // ASCII is the same text in both, and is most of many maps.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return CString(text);
    // Only a four-byte sequence or an encoded surrogate half is folded.
    const bool foldable = std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == 0xED || (byte >= 0xF0 && byte <= 0xF4);
    });
    const std::string folded = foldable ? FoldSupplementaryCharacters(text) : std::string();
    const std::string& source = foldable ? folded : text;
    CString ansi;
    codec.Utf8ToAnsi(ansi, reinterpret_cast<const BYTE*>(source.data()), static_cast<int>(source.size()));
    if (pUnkept != nullptr) {
        // A '?' is never part of a GBK character's bytes: every one in the
        // result that the text did not hold stands for a character lost.
        const auto marks = [](const char* p, size_t n) {
            return static_cast<size_t>(std::count(p, p + n, '?'));
        };
        const size_t made = marks(ansi.GetString(), static_cast<size_t>(ansi.GetLength()));
        const size_t held = marks(text.data(), text.size());
        *pUnkept += made > held ? made - held : 0;
    }
    return ansi;
}

const char* AttributeOrEmpty(const TiXmlElement* pElement, const char* pszName)
{
    const char* value = pElement->Attribute(pszName);
    return value != nullptr ? value : "";
}

int NestedElementDepth(const TiXmlElement* pElement, const char* pszName, const char* pszThrough)
{
    const TiXmlElement* holder = pszThrough != nullptr ? pElement->FirstChildElement(pszThrough) : pElement;
    int deepest = 0;
    for (const TiXmlElement* c = holder != nullptr ? holder->FirstChildElement(pszName) : nullptr;
         c != nullptr; c = c->NextSiblingElement(pszName))
        deepest = std::max(deepest, 1 + NestedElementDepth(c, pszName, pszThrough));
    return deepest;
}
