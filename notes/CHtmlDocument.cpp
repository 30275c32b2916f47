/*
 * Implements the editing interface of a note document: commands run on a shared CNoteDocument
 * through CNoteEditing, and queries answer with element wrappers over its nodes. Attach must come
 * first; with no document, every command except the pixel font size fails and every query returns
 * an empty result. Command arguments arrive as VARIANTs and are checked by the helpers in the
 * anonymous namespace before the tree is changed. Pasted content asks the host to start its
 * cleanup timer.
 */
#include "notes/CHtmlDocument.h"

#include "document/SafeFile.h"
#include "framework/AfxMessageBox.h"
#include "notes/CNoteEditing.h"
#include "notes/CNoteParser.h"
#include "notes/HtmlDomHelpers.h"
#include "notes/NoteMessages.h"

#include <cstdio>
#include <cwchar>

namespace {

// A colour argument as "#RRGGBB": a Windows colour value, or a text made only
// of letters, digits and '#' (a colour name or "#RRGGBB").
bool ColourText(const VARIANT& arg, std::wstring& colour)
{
    // A COLORREF holds red in its low byte, so 0x0000FF becomes "#FF0000".
    if (arg.vt == VT_I4) {
        COLORREF c = static_cast<COLORREF>(arg.lVal);
        wchar_t buf[16];
        swprintf(buf, 16, L"#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
        colour = buf;
        return true;
    }
    if (arg.vt != VT_BSTR || arg.bstrVal == nullptr || SysStringLen(arg.bstrVal) == 0)
        return false;
    colour.assign(arg.bstrVal, SysStringLen(arg.bstrVal));
    // This check keeps the text to letters, digits and '#', so no other character of the argument
    // reaches the attribute text.
    for (wchar_t c : colour) {
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'#'))
            return false;
    }
    return true;
}

// Font sizes 1 to 7, given as a number or as its text.
int FontSizeArgument(const VARIANT& arg)
{
    long n = 0;
    if (arg.vt == VT_I4)
        n = arg.lVal;
    else if (arg.vt == VT_BSTR && arg.bstrVal != nullptr)
        n = std::wcstol(arg.bstrVal, nullptr, 10);
    // Anything outside 1 to 7, including non-numeric text (for which wcstol gives 0), maps to 0,
    // the failure value: "3" gives 3 and "9" gives 0.
    return n >= 1 && n <= 7 ? static_cast<int>(n) : 0;
}

std::wstring StringArgument(const VARIANT& arg)
{
    return arg.vt == VT_BSTR && arg.bstrVal != nullptr ? std::wstring(arg.bstrVal, SysStringLen(arg.bstrVal))
                                                       : std::wstring();
}

// The picture file the user chooses; empty when none.
std::wstring AskForPicture()
{
    char path[MAX_PATH] = {};
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = GetNoteMessageOwner();
    ofn.lpstrFilter = "图像文件\0*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico\0所有文件\0*.*\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof(path);
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    // A cancelled dialog returns an empty path, which ExecCommand treats as no picture.
    if (!AfxRunFileDialog(true, &ofn))
        return std::wstring();
    return AnsiToWide(path);
}

} // namespace

void CHtmlDocument::Attach(std::shared_ptr<CNoteDocument> document, CHtmlDocumentHost* host)
{
    m_host = host;
    m_document = std::move(document);
    // A null document leaves m_node null as well.
    m_node = m_document ? m_document->GetRoot() : nullptr;
}

BOOL CHtmlDocument::IsDesignMode() const
{
    // Design mode counts as on only when the document's mode text is "On" in any letter case; no
    // document counts as off.
    return m_document && CString(m_document->GetDesignMode().c_str()).CompareNoCase("On") == 0 ? TRUE : FALSE;
}

void CHtmlDocument::SetDesignMode(BOOL on)
{
    SetDesignModeText(on ? "On" : "Off");
}

void CHtmlDocument::SetDesignModeText(const CString& mode)
{
    if (m_document)
        m_document->SetDesignMode(AnsiToWide(mode));
}

BOOL CHtmlDocument::ExecCommand(UINT cmd, VARIANT arg, BOOL showUI)
{
    BOOL ok = FALSE;
    CNoteDocument* doc = m_document.get();
    std::wstring text;
    // The pixel size is the only command handled before the document check, so it runs even with
    // no document attached; it needs an integer argument.
    if (cmd == CMD_FONT_SIZE_PIXELS) {
        ok = arg.vt == VT_I4 && SetFontSizePixels(arg.lVal);
    } else if (doc != nullptr) {
        switch (cmd) {
        case CMD_BOLD:
            ok = CNoteEditing::ToggleInline(*doc, L"B", L"STRONG");
            break;
        case CMD_ITALIC:
            ok = CNoteEditing::ToggleInline(*doc, L"I", L"EM");
            break;
        case CMD_FORE_COLOR:
            ok = ColourText(arg, text) && CNoteEditing::ApplyInline(*doc, L"FONT", L"color", text);
            break;
        case CMD_BACK_COLOR:
            ok = ColourText(arg, text) &&
                 CNoteEditing::ApplyInline(*doc, L"FONT", L"style", L"BACKGROUND-COLOR: " + text);
            break;
        case CMD_FONT_SIZE:
            // The argument is parsed twice, with the same result both times; for example, 4 writes
            // size="4".
            ok = FontSizeArgument(arg) != 0 &&
                 CNoteEditing::ApplyInline(*doc, L"FONT", L"size", std::to_wstring(FontSizeArgument(arg)));
            break;
        case CMD_REMOVE_FORMAT:
            ok = CNoteEditing::RemoveFormat(*doc);
            break;
        case CMD_HORIZONTAL_LINE:
            ok = CNoteEditing::InsertNodes(*doc, {CNoteNode::CreateElement(L"HR")});
            break;
        case CMD_IMAGE:
            text = StringArgument(arg);
            // With no path given, the file dialog is shown only when showUI is set; remote
            // addresses are refused, so only local pictures are inserted.
            if (text.empty() && showUI)
                text = AskForPicture();
            if (!text.empty() && !CNoteParser::IsRemoteAddress(text)) {
                CNoteNodePtr img = CNoteNode::CreateElement(L"IMG");
                img->SetAttribute(L"src", text);
                ok = CNoteEditing::InsertNodes(*doc, {img});
            }
            break;
        case CMD_SAVE_AS:
            text = StringArgument(arg);
            if (!text.empty()) {
                // The whole document's HTML is written to the named path; ok is true only if the
                // write reports FileStatus::Ok.
                CString html = GetHTML();
                ok = WriteWholeFile(WideToAnsi(text), html.GetString(),
                                    static_cast<size_t>(html.GetLength())) == FileStatus::Ok;
            }
            break;
        case CMD_PASTE:
            ok = CNoteEditing::InsertHtml(*doc, StringArgument(arg));
            if (ok && m_host != nullptr)
                m_host->StartCleanupTimer(); // pasted content passes the tag filter
            break;
        case CMD_AUTO_URL_DETECT:
            // Only a VT_BOOL argument is accepted; any other type leaves ok false.
            if (arg.vt == VT_BOOL) {
                doc->SetAutoLinks(arg.boolVal != VARIANT_FALSE);
                ok = TRUE;
            }
            break;
        case CMD_KEEP_SELECTION:
            ok = TRUE; // settings of the editing engine; nothing to change in the tree
            break;
        default:
            break;
        }
    }
    // The argument is cleared on every path, after the command has used it.
    VariantClear(&arg);
    return ok;
}

CHtmlElement CHtmlDocument::GetHtmlElement() const
{
    return CHtmlElement(m_document ? m_document->GetHtmlElement() : nullptr);
}

int CHtmlDocument::GetElementsByTagName(CString tag, CHtmlElementCollection& collection) const
{
    // Tag names are matched in upper case, so "b" looks up "B".
    std::wstring name = AnsiToWide(CString(tag).MakeUpper());
    collection = CHtmlElementCollection(m_document ? m_document->GetElementsByTagName(name)
                                                   : std::vector<CNoteNodePtr>());
    return collection.GetLength();
}

CHtmlElement CHtmlDocument::GetSelectedElement(BOOL evenIfEmpty) const
{
    if (!m_document)
        return CHtmlElement();
    const CNoteSelection& sel = m_document->Selection();
    // A control selection returns that node directly, without the text checks below.
    if (sel.IsControl())
        return CHtmlElement(sel.control.get());
    CNoteNode* a = sel.start.node.get();
    CNoteNode* b = sel.end.node.get();
    if (a == nullptr || b == nullptr)
        return CHtmlElement();
    if (!evenIfEmpty) {
        // Without evenIfEmpty, the selection must cover something: two different nodes, a non-text
        // node, or a text range whose end offset is past its start. A collapsed caret gives an
        // empty element.
        bool hasText = !sel.IsCollapsed() && (a != b || !a->IsText() || sel.end.offset > sel.start.offset);
        if (!hasText)
            return CHtmlElement();
    }
    // The innermost element that holds both ends.
    for (CNoteNode* p = a; p != nullptr; p = p->GetParent()) {
        // The start node itself counts when it is an element; if no ancestor contains the end
        // node, the result is empty.
        if (p->IsElement() && b->IsInside(p))
            return CHtmlElement(p);
    }
    return CHtmlElement();
}

BOOL CHtmlDocument::PasteHTML(CString html)
{
    if (!m_document)
        return FALSE;
    // The ANSI text is widened before insertion; unlike CMD_PASTE, this path does not start the
    // host's cleanup timer.
    return CNoteEditing::InsertHtml(*m_document, AnsiToWide(html)) ? TRUE : FALSE;
}
