// Loading and storing a note, its body, and the tag filter that keeps a
// loaded or pasted note inside the editor's small HTML vocabulary.
#include "notes/CHtmlDocument.h"

#include "framework/AfxMessageBox.h"
#include "notes/CHtmlStringStream.h"
#include "notes/HtmlDomHelpers.h"
#include "notes/NoteMessages.h"

#include <vector>

namespace {

const char kRemovedTags[] =
    "<COLGROUP><SCRIPT><NOSCRIPT><FRAMESET><IFRAME><LAYER><SELECT><OBJECT><APPLET><CAPTION><MAP>";
const char kInlineTags[] = "<A><SPAN><FONT><EM><I><STRONG><B><U><NOBR><THEAD><TFOOT><TR><TITLE>";
const char kBlockTags[] = "<HTML><BODY><HEAD><DIV><BR><TABLE><TBODY><TR><TD><OL><UL><LI><HR><IMG><WBR>";
const char kHeadingTags[] = "<H1><H2><H3><H4><H5><H6>";
const char kStyledTags[] = "<FONT><TABLE><IMG>";
const char kFormatTags[] = "<A><B><U><I><EM><STRONG><NOBR>";

bool InList(const char* list, const CString& bracketed)
{
    return CString(list).Find(bracketed) >= 0;
}

void Record(CString& report, const CString& tag)
{
    if (tag.GetLength() > 1 && tag[1] == '/')
        return; // elements of unmatched end tags go silently
    if (report.Find(tag) < 0)
        report += " " + tag;
}

// The bytes of a note as text: UTF-8 when it says so (a byte-order mark, or a
// UTF-8 character set declared near the start) and is valid UTF-8; otherwise
// the ANSI code page, as the editor always wrote notes.
std::wstring DecodeNote(const std::vector<char>& bytes)
{
    size_t skip = 0;
    bool utf8 = false;
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
        skip = 3;
        utf8 = true;
    } else {
        CString head(bytes.data(), static_cast<int>(bytes.size() < 1024 ? bytes.size() : 1024));
        head.MakeLower();
        head.Remove(' ');
        utf8 = head.Find("charset=utf-8") >= 0 || head.Find("charset=\"utf-8") >= 0;
    }
    const char* p = bytes.data() + skip;
    int n = static_cast<int>(bytes.size() - skip);
    if (utf8 && n > 0) {
        int len = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, p, n, nullptr, 0);
        if (len > 0) {
            std::wstring w(static_cast<size_t>(len), L'\0');
            MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, p, n, &w[0], len);
            return w;
        }
    }
    return AnsiToWide(p, n);
}

} // namespace

BOOL CHtmlDocument::SetHTML(CString html)
{
    BOOL ok = FALSE;
    if (m_document) {
        std::wstring text;
        {
            CHtmlStringStream stream;
            stream.SetText(html);
            std::vector<char> bytes;
            bytes.reserve(stream.GetLength());
            char chunk[65536];
            ULONG read = 0;
            while (stream.Read(chunk, sizeof(chunk), &read) == S_OK)
                bytes.insert(bytes.end(), chunk, chunk + read);
            text = DecodeNote(bytes);
        }
        m_document->Load(std::move(text));
        ok = TRUE;
    }
    if (m_host != nullptr)
        m_host->StartCleanupTimer();
    return ok;
}

CString CHtmlDocument::GetHTML() const
{
    CHtmlElementCollection html;
    if (GetElementsByTagName("HTML", html) == 0)
        return CString();
    return GetCollectionItem(0, html).GetOuterHTML();
}

CHtmlElement CHtmlDocument::NormalizeBody(BOOL create)
{
    if (!m_document)
        return CHtmlElement();
    CHtmlElement body(m_document->GetBody());
    if (!body.IsValid() && create)
        body = GetHtmlElement().AppendNewChild("BODY");
    if (body.IsValid() && body.IsBlank())
        body.SetInnerHTML("<DIV></DIV>");
    return body;
}

void CHtmlDocument::FilterTags()
{
    NormalizeBody(TRUE);
    CString report;
    // What the parser refused when the note was loaded or pasted is reported here.
    if (m_document) {
        for (const std::wstring& tag : m_document->TakeRemovedTags())
            Record(report, WideToAnsi(tag));
    }
    FilterElement(GetHtmlElement(), report);
    if (m_host != nullptr)
        m_host->NotifyOwnerUpdate(5003, FALSE);
    if (!report.IsEmpty()) {
        CString text = "The following tags have been removed as the Editor does not support them:\n" + report;
        AfxShowMessageBox(GetNoteMessageOwner(), text, "Unsupported Tags", MB_ICONEXCLAMATION | MB_OK);
    }
}

// The steps before an element's children are visited; false when the
// element is gone (or done) and its children are not to be visited.
static bool FilterBeforeChildren(CHtmlElement& element, CString& tag, CString& report)
{
    if (InList(kRemovedTags, tag)) {
        element.Remove();
        Record(report, tag);
        return false;
    }
    if (tag == "<STYLE>") {
        element.Remove();
        return false;
    }
    if (tag == "<META>") {
        CString outer = element.GetOuterHTML();
        if (outer.MakeUpper().Find("REFRESH") >= 0)
            element.Remove();
        return false;
    }
    if (tag == "<TH>") {
        element.GetNode()->SetTag(L"TD"); // a header cell keeps its text as a plain cell
        tag = "<TD>";
    }
    if (!InList(kStyledTags, tag))
        element.RemoveAttribute("Style");
    static const char* const handlers[] = {"className",  "onMousedown", "onMouseover",
                                           "onMouseout", "onClick",     "onLoad"};
    for (const char* name : handlers)
        element.RemoveAttribute(name);
    return true;
}

// An inline element with nothing in it goes; one holding only blanks gives
// them back to the text, where they may be all that parts two words.
static void RemoveIfBlank(CHtmlElement& element)
{
    if (!element.IsBlank())
        return;
    if (element.GetNode()->GetTextContent().empty())
        element.Remove();
    else
        element.RemoveKeepContent();
}

void CHtmlDocument::FilterElement(CHtmlElement element, CString& report)
{
    // Depth-first without recursion: each frame visits its children from the
    // last to the first (a child's replacement goes after it, out of the way),
    // then finishes its own element.
    struct Frame {
        CHtmlElement element;
        CString tag;
        CNoteNodePtr next;
        bool started;
    };
    std::vector<Frame> stack;
    stack.push_back({element, CString(), CNoteNodePtr(), false});
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (!f.started) {
            f.started = true;
            if (!f.element.IsValid() || f.element.GetTagName().IsEmpty()) {
                stack.pop_back();
                continue;
            }
            f.tag = "<" + f.element.GetTagName() + ">";
            if (!FilterBeforeChildren(f.element, f.tag, report)) {
                stack.pop_back();
                continue;
            }
            CNoteNode* last = f.element.GetNode()->GetLastChild();
            f.next = last != nullptr && !last->IsElement() ? last->GetPrevElement() : last;
        }
        if (f.next) {
            CNoteNodePtr child = f.next;
            f.next = child->GetPrevElement();
            stack.push_back({CHtmlElement(child.get()), CString(), CNoteNodePtr(), false});
            continue;
        }
        CHtmlElement e = f.element;
        CString tag = f.tag;
        stack.pop_back();
        if (InList(kHeadingTags, tag)) {
            ConvertHeading(tag, e);
        } else if (tag == "<P>") {
            ConvertParagraph(e);
        } else if (InList(kInlineTags, tag)) {
            RemoveIfBlank(e);
        } else if (!InList(kBlockTags, tag)) {
            e.RemoveKeepContent();
            Record(report, tag);
        }
    }
}

void CHtmlDocument::ConvertHeading(const CString& tag, CHtmlElement element)
{
    int size = 7 - (tag.GetLength() > 2 ? tag[2] - '0' : 1);
    CString html;
    html.Format("<DIV><FONT size=%d><B>%s</B></FONT></DIV>", size, element.GetInnerHTML().GetString());
    if (element.InsertAdjacentHTML(html, FALSE, FALSE))
        element.Remove();
}

void CHtmlDocument::ConvertParagraph(CHtmlElement element)
{
    CString html = "<DIV>&nbsp;</DIV><DIV>" + element.GetInnerHTML() + "</DIV>";
    if (element.GetOuterHTML().Find("</P>") >= 0)
        html += "<DIV>&nbsp;</DIV>";
    if (element.InsertAdjacentHTML(html, FALSE, FALSE))
        element.Remove();
}

BOOL CHtmlDocument::ConvertParagraphsAfterEnter()
{
    CHtmlElementCollection paragraphs;
    int count = GetElementsByTagName("P", paragraphs);
    for (int i = count - 1; i >= 0; --i) {
        CHtmlElement p = GetCollectionItem(i, paragraphs);
        CString inner = p.GetInnerHTML();
        if (inner.IsEmpty())
            inner = "&nbsp;";
        if (p.InsertAdjacentHTML("<DIV>" + inner + "</DIV>", TRUE, FALSE))
            p.Remove();
    }
    return count > 0 ? TRUE : FALSE;
}

void CHtmlDocument::RemoveBlankFonts()
{
    CHtmlElementCollection fonts;
    for (int i = GetElementsByTagName("FONT", fonts) - 1; i >= 0; --i) {
        CHtmlElement font = GetCollectionItem(i, fonts);
        if (font.IsBlank())
            font.Remove();
    }
}

BOOL CHtmlDocument::SetFontSizePixels(int n)
{
    if (n <= 0 || !m_document)
        return FALSE;
    VARIANT seven;
    VariantInit(&seven);
    TextToVariant(seven, "7");
    if (!ExecCommand(CMD_FONT_SIZE, seven, TRUE))
        return FALSE;
    CHtmlElement top = GetSelectedElement(TRUE).GetAncestorNotIn(kFormatTags);
    if (!top.IsValid())
        return FALSE;
    CString size;
    size.Format("%upx", static_cast<unsigned>(n));
    CNoteNode* root = top.GetNode();
    for (CNoteNode* node = root; node != nullptr; node = node->NextInTree(root)) {
        if (node->IsElement(L"FONT") && node->FindAttribute(L"size") != nullptr) {
            node->RemoveAttribute(L"size");
            CHtmlStyle(node).SetProperty(CHtmlStyle::FontSize, size);
        }
    }
    return TRUE;
}
