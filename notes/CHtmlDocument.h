// CHtmlDocument: the note editor's wrapper of its note document. It shares
// the document (CNoteDocument) it is attached to and reaches its editor only
// through CHtmlDocumentHost. Its operations fall in three groups, each in a
// source file of its own:
//   CHtmlDocument.cpp        attaching, design mode, commands, selection, paste
//   CHtmlDocumentContent.cpp loading, storing, the body and the tag filter
//   CHtmlDocumentTables.cpp  the table commands at the caret
#pragma once

#include "framework/CString.h"
#include "notes/CHtmlDocumentHost.h"
#include "notes/CHtmlElement.h"
#include "notes/CHtmlTableCell.h"
#include "notes/CNoteDocument.h"

#include <memory>
#include <oleauto.h>

class CHtmlDocument : public CHtmlNode {
public:
    // Commands that ExecCommand understands (the editing command ids of the
    // note editor); FONT_SIZE_PIXELS is the program's own.
    enum Command : UINT {
        CMD_FONT_SIZE = 19,
        CMD_SAVE_AS = 71,
        CMD_PASTE = 26,
        CMD_BACK_COLOR = 51,
        CMD_BOLD = 52,
        CMD_FORE_COLOR = 55,
        CMD_ITALIC = 56,
        CMD_HORIZONTAL_LINE = 2150,
        CMD_IMAGE = 2168,
        CMD_REMOVE_FORMAT = 2230,
        CMD_AUTO_URL_DETECT = 2400,
        CMD_KEEP_SELECTION = 2410,
        CMD_FONT_SIZE_PIXELS = 5005,
    };

    CHtmlDocument() { Attach(nullptr, nullptr); }

    // Shares document (nullptr detaches) and remembers the host (not owned: the
    // editor owns this wrapper).
    void Attach(std::shared_ptr<CNoteDocument> document, CHtmlDocumentHost* host);
    BOOL IsValid() const override { return m_document ? TRUE : FALSE; }
    CNoteDocument* GetNoteDocument() const { return m_document.get(); }

    BOOL IsDesignMode() const;
    // designMode becomes "On" or "Off".
    void SetDesignMode(BOOL on);
    void SetDesignModeText(const CString& mode);

    // Runs an editing command on the selection; arg is cleared afterwards.
    // The picture command takes the picture's path; without one, and with
    // showUI, the user is asked for a picture file. Save as takes the path of
    // the file that receives the note's HTML.
    BOOL ExecCommand(UINT cmd, VARIANT arg, BOOL showUI);

    // --- loading, storing, normalisation (CHtmlDocumentContent.cpp) ---
    BOOL SetHTML(CString html);
    CString GetHTML() const;
    CHtmlElement NormalizeBody(BOOL create);
    void FilterTags();
    void FilterElement(CHtmlElement element, CString& report);
    void ConvertHeading(const CString& tag, CHtmlElement element);
    void ConvertParagraph(CHtmlElement element);
    // After an Enter key: every P becomes a DIV ("&nbsp;" when it was empty);
    // FALSE when there was no P.
    BOOL ConvertParagraphsAfterEnter();
    // Removes every FONT whose inner HTML is blank.
    void RemoveBlankFonts();
    BOOL SetFontSizePixels(int n);

    CHtmlElement GetHtmlElement() const;
    int GetElementsByTagName(CString tag, CHtmlElementCollection& collection) const;
    CHtmlElement GetSelectedElement(BOOL evenIfEmpty) const;
    BOOL PasteHTML(CString html);

    // --- table commands (CHtmlDocumentTables.cpp) ---
    BOOL InsertTable(UINT rows, UINT cols);
    CHtmlTableCell GetCaretCell();
    void InsertRow(BOOL below);
    void InsertColumn(BOOL right);

private:
    std::shared_ptr<CNoteDocument> m_document;
    CHtmlDocumentHost* m_host = nullptr; // not owned: the editor
};
