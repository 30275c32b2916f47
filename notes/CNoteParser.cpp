#include "notes/CNoteParser.h"

#include "notes/HtmlDomHelpers.h"

#include "notes/CNoteNestingGuard.h"
#include "notes/CNoteNode.h"

#include <libxml/HTMLparser.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwctype>

namespace {

// The parser's text, UTF-8 with a length or up to its zero.
std::wstring FromXmlText(const xmlChar* s, int len)
{
    return len > 0 ? Utf8ToWide(reinterpret_cast<const char*>(s), static_cast<size_t>(len)) : std::wstring();
}

std::wstring FromXmlText(const xmlChar* s)
{
    return s == nullptr
               ? std::wstring()
               : Utf8ToWide(reinterpret_cast<const char*>(s), std::strlen(reinterpret_cast<const char*>(s)));
}

std::wstring Lower(std::wstring s)
{
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

// An address with blanks and control characters taken out, in lower case, as
// a browser reads it ("java\tscript:" is still a script).
std::wstring PlainAddress(const std::wstring& url)
{
    std::wstring s;
    for (wchar_t c : url) {
        if (c > L' ')
            s += static_cast<wchar_t>(std::towlower(c));
    }
    return s;
}

bool IsScriptAddress(const std::wstring& url)
{
    std::wstring s = PlainAddress(url);
    return WideStartsWith(s, L"javascript:") || WideStartsWith(s, L"vbscript:") ||
           WideStartsWith(s, L"livescript:");
}

bool IsUrlAttribute(const std::wstring& name)
{
    static const wchar_t* const names[] = {L"href",   L"src",  L"action",   L"background", L"dynsrc",
                                           L"lowsrc", L"data", L"codebase", L"formaction", L"longdesc"};
    for (const wchar_t* n : names) {
        if (name == n)
            return true;
    }
    return false;
}

// A style that runs script (an expression) or fetches a picture from
// another machine (url() with a remote address).
bool IsActiveStyle(const std::wstring& style)
{
    std::wstring s = PlainAddress(style);
    if (s.find(L"expression(") != std::wstring::npos || s.find(L"behavior:") != std::wstring::npos)
        return true;
    for (size_t at = s.find(L"url("); at != std::wstring::npos; at = s.find(L"url(", at + 4)) {
        size_t from = at + 4;
        while (from < s.size() && (s[from] == L'"' || s[from] == L'\''))
            ++from;
        if (CNoteParser::IsRemoteAddress(s.substr(from)) || IsScriptAddress(s.substr(from)))
            return true;
    }
    return false;
}

// Elements that run code or load other documents: dropped with their content.
bool IsActiveElement(const std::wstring& tag)
{
    static const wchar_t* const tags[] = {L"SCRIPT", L"IFRAME", L"FRAME", L"FRAMESET", L"OBJECT",
                                          L"EMBED",  L"APPLET", L"LAYER", L"ILAYER"};
    for (const wchar_t* t : tags) {
        if (tag == t)
            return true;
    }
    return false;
}

class SaxBuilder {
public:
    explicit SaxBuilder(CNoteParser::Result& result) : m_result(result)
    {
        m_result.document = CNoteNode::CreateDocument();
        m_path.push_back(m_result.document.get());
    }

    void StartElement(const xmlChar* name, const xmlChar** atts)
    {
        std::wstring tag = FromXmlText(name);
        CNoteNodePtr element = CNoteNode::CreateElement(tag);
        for (const xmlChar** a = atts; a != nullptr && a[0] != nullptr; a += 2)
            AddAttribute(*element, FromXmlText(a[0]), FromXmlText(a[1]));
        if (IsUnsafe(*element)) {
            // A refresh goes silently, as the filter's would; so does what
            // lies inside an element already refused.
            if (!element->IsElement(L"META") && m_held.empty())
                Record(element->GetTag());
            // Its content is built aside: dropped with the element at its end
            // tag, handed to the parent when the element had none.
            m_held.push_back(element);
            m_path.push_back(element.get());
            m_actions.push_back(Action::Held);
            return;
        }
        if (m_path.size() > CNoteParser::MAX_DEPTH || m_nElements >= CNoteParser::MAX_ELEMENTS) {
            m_result.bFlattened = true;
            m_actions.push_back(Action::Flattened);
            return;
        }
        ++m_nElements;
        CNoteNode* parent = m_path.back();
        if (element->IsElement(L"TR") && parent->IsElement(L"TABLE"))
            parent = RowSection(parent);
        parent->AppendChild(element.get());
        m_path.push_back(element.get());
        m_actions.push_back(Action::Pushed);
    }

    // bClosed: the element's own end tag ended it (not the end of its
    // parent or of the text).
    void EndElement(bool bClosed)
    {
        if (m_actions.empty())
            return;
        Action a = m_actions.back();
        m_actions.pop_back();
        if (a == Action::Held) {
            CNoteNodePtr held = m_held.back();
            m_held.pop_back();
            m_path.pop_back();
            // Script and style text is never content.
            if (!bClosed && !held->IsElement(L"SCRIPT") && !held->IsElement(L"STYLE"))
                GiveContent(*held, *m_path.back());
        } else if (a == Action::Pushed && m_path.size() > 1) {
            m_path.pop_back();
        }
    }

    void Characters(const xmlChar* ch, int len)
    {
        if (len <= 0)
            return;
        CNoteNode* parent = m_path.back();
        std::wstring text = FromXmlText(ch, len);
        CNoteNode* last = parent->GetLastChild();
        if (last != nullptr && last->IsText()) {
            last->Text() += text;
            return;
        }
        // Blanks between the rows and cells of a table are layout, not content.
        const std::wstring& tag = parent->GetTag();
        if ((tag == L"TABLE" || tag == L"TBODY" || tag == L"THEAD" || tag == L"TFOOT" || tag == L"TR") &&
            text.find_first_not_of(L" \t\r\n") == std::wstring::npos)
            return;
        CNoteNodePtr node = CNoteNode::CreateText(text);
        parent->AppendChild(node.get());
    }

    void Comment(const xmlChar* value)
    {
        CNoteNodePtr node = CNoteNode::CreateComment(FromXmlText(value));
        m_path.back()->AppendChild(node.get());
    }

private:
    enum class Action : char { Pushed, Flattened, Held };

    static void GiveContent(CNoteNode& from, CNoteNode& to)
    {
        while (CNoteNode* child = from.GetFirstChild()) {
            CNoteNode* last = to.GetLastChild();
            if (child->IsText() && last != nullptr && last->IsText()) {
                last->Text() += child->GetText();
                child->Detach();
            } else {
                to.AppendChild(child);
            }
        }
    }

    static void AddAttribute(CNoteNode& element, const std::wstring& name, const std::wstring& value)
    {
        std::wstring lower = Lower(name);
        if (lower.size() > 2 && lower[0] == L'o' && lower[1] == L'n')
            return; // event handlers
        if (IsUrlAttribute(lower) && IsScriptAddress(value))
            return;
        if (lower == L"background" && CNoteParser::IsRemoteAddress(value))
            return;
        if (lower == L"style" && IsActiveStyle(value))
            return;
        element.SetAttribute(name, value);
    }

    static bool IsUnsafe(const CNoteNode& element)
    {
        const std::wstring& tag = element.GetTag();
        if (IsActiveElement(tag))
            return true;
        if (tag == L"META") {
            const std::wstring* equiv = element.FindAttribute(L"http-equiv");
            return equiv != nullptr && Lower(*equiv).find(L"refresh") != std::wstring::npos;
        }
        if (tag == L"IMG") {
            const std::wstring* src = element.FindAttribute(L"src");
            return src != nullptr && CNoteParser::IsRemoteAddress(*src);
        }
        return false;
    }

    // Rows written straight into a table go into a body section, as every
    // other writer of notes puts them.
    CNoteNode* RowSection(CNoteNode* table)
    {
        CNoteNode* last = table->GetLastChild();
        if (last != nullptr && last->IsElement(L"TBODY"))
            return last;
        CNoteNodePtr body = CNoteNode::CreateElement(L"TBODY");
        table->AppendChild(body.get());
        ++m_nElements;
        return body.get();
    }

    void Record(const std::wstring& tag)
    {
        std::wstring bracketed = L"<" + tag + L">";
        for (const std::wstring& r : m_result.removed) {
            if (r == bracketed)
                return;
        }
        m_result.removed.push_back(bracketed);
    }

    CNoteParser::Result& m_result;
    std::vector<CNoteNode*> m_path;   // open elements; not owned (the tree owns them)
    std::vector<Action> m_actions;    // one per start tag the parser reported and has not ended
    std::vector<CNoteNodePtr> m_held; // refused elements open now, outside the tree
    size_t m_nElements = 0;
};

SaxBuilder* Builder(void* ctx)
{
    // libxml2 hands the parser context to the callbacks; our builder is its user data.
    return static_cast<SaxBuilder*>(static_cast<htmlParserCtxtPtr>(ctx)->_private);
}

void OnStartElement(void* ctx, const xmlChar* name, const xmlChar** atts)
{
    Builder(ctx)->StartElement(name, atts);
}

// Whether the text just read is the element's own end tag ("</name>").
bool EndTagJustRead(htmlParserCtxtPtr ctxt, const xmlChar* name)
{
    if (ctxt->input == nullptr || ctxt->input->cur == nullptr || ctxt->input->base == nullptr ||
        name == nullptr)
        return false;
    const xmlChar* base = ctxt->input->base;
    const xmlChar* p = ctxt->input->cur;
    if (p == base || p[-1] != '>')
        return false;
    --p;
    while (p > base && (p[-1] == ' ' || p[-1] == '\t' || p[-1] == '\r' || p[-1] == '\n'))
        --p;
    const size_t n = std::strlen(reinterpret_cast<const char*>(name));
    if (static_cast<size_t>(p - base) < n + 2)
        return false;
    p -= n;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(p[i]) != std::tolower(name[i]))
            return false;
    }
    return p[-1] == '/' && p[-2] == '<';
}

void OnEndElement(void* ctx, const xmlChar* name)
{
    Builder(ctx)->EndElement(EndTagJustRead(static_cast<htmlParserCtxtPtr>(ctx), name));
}

void OnCharacters(void* ctx, const xmlChar* ch, int len)
{
    Builder(ctx)->Characters(ch, len);
}

void OnComment(void* ctx, const xmlChar* value)
{
    Builder(ctx)->Comment(value);
}

void OnError(void*, xmlErrorPtr) {}

void RunParser(const std::string& utf8, SaxBuilder& builder)
{
    htmlParserCtxtPtr ctxt = htmlNewParserCtxt();
    if (ctxt == nullptr)
        return;
    htmlSAXHandler sax;
    std::memset(&sax, 0, sizeof(sax));
    sax.startElement = OnStartElement;
    sax.endElement = OnEndElement;
    sax.characters = OnCharacters;
    sax.cdataBlock = OnCharacters;
    sax.comment = OnComment;
    sax.serror = OnError;
    sax.initialized = XML_SAX2_MAGIC; // so that errors go to serror, not to stderr
    *ctxt->sax = sax;
    ctxt->_private = &builder;
    // Options are set through htmlCtxtReadMemory: recover, no network, no
    // messages, and the text is UTF-8 whatever a META of the note says.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT;
    const char* data = utf8.empty() ? " " : utf8.data();
    int size = utf8.empty() ? 1 : static_cast<int>(utf8.size());
    htmlDocPtr doc = htmlCtxtReadMemory(ctxt, data, size, nullptr, "UTF-8", options);
    if (doc != nullptr)
        xmlFreeDoc(doc);
    htmlFreeParserCtxt(ctxt);
}

// The value of the numeric reference at text[i] ("&#x..;" or "&#..;"), with
// its length in len; -1 when there is none.
long ReferenceAt(const std::wstring& text, size_t i, size_t& len)
{
    if (i + 3 >= text.size() || text[i] != L'&' || text[i + 1] != L'#')
        return -1;
    size_t j = i + 2;
    int base = 10;
    if (text[j] == L'x' || text[j] == L'X') {
        base = 16;
        ++j;
    }
    long value = 0;
    size_t digits = 0;
    for (; j < text.size() && digits < 8; ++j, ++digits) {
        wchar_t c = text[j];
        int d = -1;
        if (c >= L'0' && c <= L'9')
            d = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            d = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            d = c - L'A' + 10;
        if (d < 0)
            break;
        value = value * base + d;
    }
    if (digits == 0 || j >= text.size() || text[j] != L';')
        return -1;
    len = j + 1 - i;
    return value;
}

} // namespace

std::wstring CNoteParser::JoinSurrogateReferences(const std::wstring& html)
{
    std::wstring out;
    out.reserve(html.size());
    for (size_t i = 0; i < html.size();) {
        size_t len = 0;
        long v = html[i] == L'&' ? ReferenceAt(html, i, len) : -1;
        if (v < 0xD800 || v > 0xDFFF) {
            out += html[i++];
            continue;
        }
        size_t len2 = 0;
        long low = v <= 0xDBFF ? ReferenceAt(html, i + len, len2) : -1;
        wchar_t buf[16];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            long cp = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
            swprintf(buf, 16, L"&#x%lX;", cp);
            i += len + len2;
        } else {
            swprintf(buf, 16, L"&#xFFFD;");
            i += len;
        }
        out += buf;
    }
    return out;
}

bool CNoteParser::IsRemoteAddress(const std::wstring& url)
{
    std::wstring s = PlainAddress(url);
    // "file://host/share/..." names another machine as "\\host\share" does;
    // "file:///C:/..." and "file://localhost/..." are this one.
    if (WideStartsWith(s, L"file:")) {
        std::wstring rest = s.substr(5);
        std::replace(rest.begin(), rest.end(), L'\\', L'/');
        const size_t slashes = rest.find_first_not_of(L'/');
        return slashes == std::wstring::npos || slashes >= 4 ||
               (slashes == 2 && !WideStartsWith(rest, L"//localhost/"));
    }
    return WideStartsWith(s, L"http:") || WideStartsWith(s, L"https:") || WideStartsWith(s, L"ftp:") ||
           WideStartsWith(s, L"//") || WideStartsWith(s, L"\\\\") || WideStartsWith(s, L"/\\") ||
           WideStartsWith(s, L"\\/");
}

CNoteParser::Result CNoteParser::Parse(std::wstring html)
{
    Result result;
    SaxBuilder builder(result);
    // Each stage's input is let go as soon as the next one has its text: a
    // note of 50 MB should not be held five times over.
    if (html.find(L"&#") != std::wstring::npos)
        html = JoinSurrogateReferences(html);
    bool dropped = false;
    html = CNoteNestingGuard::Apply(html, MAX_DEPTH, &dropped);
    std::string utf8 = WideToUtf8(html);
    html.clear();
    html.shrink_to_fit();
    RunParser(utf8, builder);
    result.bFlattened = result.bFlattened || dropped;
    return result;
}

std::vector<CNoteNodePtr> CNoteParser::ParseFragment(const std::wstring& html,
                                                     std::vector<std::wstring>* removed)
{
    // A marker element keeps libxml2 from moving leading text or blanks.
    Result result = Parse(L"<html><body>" + html);
    if (removed != nullptr)
        *removed = result.removed;
    std::vector<CNoteNodePtr> nodes;
    CNoteNode* root = result.document->GetFirstElementChild();
    if (root == nullptr)
        return nodes;
    for (CNoteNode* part = root->GetFirstChild(); part != nullptr; part = part->GetNext()) {
        bool container = part->IsElement(L"HEAD") || part->IsElement(L"BODY");
        for (CNoteNode* n = container ? part->GetFirstChild() : part; n != nullptr;
             n = container ? n->GetNext() : nullptr)
            nodes.emplace_back(n);
    }
    for (CNoteNodePtr& n : nodes)
        n->Detach();
    return nodes;
}
