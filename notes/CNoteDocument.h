// CNoteDocument: a note as a mutable tree (the document node owns the HTML
// element and everything below it), the user's selection in it, and the tags
// that the last load or paste refused. Loading parses with CNoteParser;
// reading back is CNoteWriter's. The editor view owns one; the wrappers of
// CHtmlDocument share it.
#pragma once

#include "notes/CNoteNode.h"
#include "notes/CNoteSelection.h"

#include <string>
#include <vector>

class CNoteDocument {
public:
    // An empty document: HTML holding HEAD and BODY.
    CNoteDocument();

    // Replaces the whole document with the parsed text. The tree always ends up
    // with an HTML element.
    void Load(std::wstring html);
    // Replaces the whole document with a copy of other's tree, node for node
    // (text runs stay split as they are), and its selection at the same
    // places in the copy. A reload of other's HTML would merge the runs that
    // edits split, and the selection would land elsewhere.
    void CopyFrom(const CNoteDocument& other);

    CNoteNode* GetRoot() const { return m_root.get(); }
    // The first HTML element and the first BODY below it (nullptr when none).
    CNoteNode* GetHtmlElement() const;
    CNoteNode* GetBody() const;
    // Elements with the tag (upper case), in document order.
    std::vector<CNoteNodePtr> GetElementsByTagName(const std::wstring& tag) const;

    // Tags refused by the parser since the last call, each once.
    std::vector<std::wstring> TakeRemovedTags();
    void AddRemovedTags(const std::vector<std::wstring>& tags);
    // Whether the last load hit a nesting or size limit.
    bool WasFlattened() const { return m_bFlattened; }

    // The editing mode as the editor set it ("On" while the user edits).
    const std::wstring& GetDesignMode() const { return m_strDesignMode; }
    void SetDesignMode(const std::wstring& mode) { m_strDesignMode = mode; }
    // Whether typed addresses become links (the editor turns it on); it
    // outlives loads.
    bool GetAutoLinks() const { return m_bAutoLinks; }
    void SetAutoLinks(bool on) { m_bAutoLinks = on; }

    CNoteSelection& Selection() { return m_selection; }
    const CNoteSelection& Selection() const { return m_selection; }
    // Puts the caret at the start of node's content (a text node: at offset).
    void SetCaret(CNoteNode* node, size_t offset = 0);
    // Selects the whole content of node as a text range.
    void SelectContent(CNoteNode* node);
    void SelectControl(CNoteNode* element);
    // Nothing selected: the caret at the end of the body.
    void ClearSelection();

    // Where the caret is in the text, as the ordinal of its text node and
    // the offset: a mark that holds when the tree is built again from the
    // same text.
    struct TextMark {
        size_t ordinal = 0;
        size_t offset = 0;
        bool valid = false;
    };
    TextMark MarkCaret() const;
    // Puts the caret at a mark (nothing when the mark is not valid).
    void RestoreCaret(const TextMark& mark);

private:
    CNoteNodePtr m_root;
    CNoteSelection m_selection;
    std::vector<std::wstring> m_removed;
    bool m_bFlattened = false;
    std::wstring m_strDesignMode = L"Off";
    bool m_bAutoLinks = false;
};
