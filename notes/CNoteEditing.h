// CNoteEditing: the editing commands of the note editor as operations on the
// note tree and its selection: inline formats (bold, italic, colours, font
// size) wrap the selected text, removing formats takes the inline format
// elements off it, and inserting (a rule, a picture, pasted HTML) replaces
// the selection. Formats are split at the edges of the selection, so text
// outside it keeps its look. After a format command the selection covers the
// same text as before.
#pragma once

#include "notes/CNoteDocument.h"

#include <string>
#include <vector>

class CNoteEditing {
public:
    // Wraps each selected text run in a new element tag with one attribute
    // (none when name is empty). False when no text is selected.
    static bool ApplyInline(CNoteDocument& doc, const std::wstring& tag,
                            const std::wstring& name = std::wstring(),
                            const std::wstring& value = std::wstring());
    // Bold or italic: when every selected run already lies in tag or alias,
    // those are taken off the selection; otherwise the runs are wrapped in tag.
    static bool ToggleInline(CNoteDocument& doc, const std::wstring& tag, const std::wstring& alias);
    // Takes every inline format element (B, I, U, FONT, SPAN...) off the selected text.
    static bool RemoveFormat(CNoteDocument& doc);
    // Replaces the selection (a control, or a text range) with nodes; the caret
    // ends after them.
    static bool InsertNodes(CNoteDocument& doc, const std::vector<CNoteNodePtr>& nodes);
    // Parses html (refused tags are added to the document's list) and inserts it.
    static bool InsertHtml(CNoteDocument& doc, const std::wstring& html);
    // The selected content as HTML, with the elements around it that it lies
    // in (the document is not changed); empty without a selection.
    static std::wstring SelectedHtml(const CNoteDocument& doc);
    // Removes the selected content; the caret stays where it began.
    static void DeleteSelection(CNoteDocument& doc);
    // The text runs of the selection, split at its edges; the selection is
    // moved to cover exactly them.
    static std::vector<CNoteNode*> SelectedTextRuns(CNoteDocument& doc);

    // The block (a DIV, P, list item, cell or the body) that holds a node.
    static CNoteNode* BlockOf(CNoteNode* node);
    // A cell or the body: its inline content is not split into blocks.
    static bool IsContainerBlock(const CNoteNode* node);
    // Moves the second block's content to the end of the first and removes
    // it, with wrappers it leaves empty; false when the two may not be
    // joined (a container, different cells, the first inside the second).
    static bool JoinBlocks(CNoteNode* first, CNoteNode* second);

    // Whether tag is one of the inline format elements.
    static bool IsInlineFormat(const std::wstring& tag);
};
