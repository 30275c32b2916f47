// CNoteView: the window that shows and edits a note document. It is a
// Unicode window, so typed characters (including GBK input that arrives as
// narrow WM_CHAR pairs or as WM_IME_CHAR) reach it as UTF-16. It draws the
// document through CNoteLayout, keeps the caret and the selection in the
// document's own selection (so the editing commands of CNoteEditing act on
// what the user sees), and edits the tree directly for typing, Backspace,
// Delete and Enter (which splits the block and starts a P). A read-only view
// shows pages: the selection and copying work, editing keys do nothing and a
// click on a link is handed to the link handler. Content wider than the view
// (pictures, wide tables) scrolls across with the horizontal scroll bar, which
// shows only then. A double click selects the word under the pointer.
#pragma once

#include "notes/CNoteLayout.h"
#include "notes/CNoteUndo.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

class CNotePictures;

class CNoteView {
public:
    // The paste command id that the view's Ctrl+V sends to itself, so that a
    // window subclassing the view sees every paste.
    enum { ID_PASTE = 26 };

    CNoteView() = default;
    ~CNoteView();
    CNoteView(const CNoteView&) = delete;
    CNoteView& operator=(const CNoteView&) = delete;

    BOOL Create(HWND parent, const RECT& rect, UINT id, DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL);
    HWND GetSafeHwnd() const { return m_hWnd; }
    void Destroy();

    void SetDocument(std::shared_ptr<CNoteDocument> document);
    // With the folder its pictures' relative addresses start from.
    void SetDocument(std::shared_ptr<CNoteDocument> document, const std::wstring& pictureFolder);
    CNoteDocument* GetDocument() const { return m_document.get(); }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetLinkHandler(std::function<void(const std::wstring&)> handler) { m_onLink = std::move(handler); }
    // Called after every edit made through the view's keys, mouse and clipboard.
    void SetEditHandler(std::function<void()> handler) { m_onEdit = std::move(handler); }
    // The folder that relative picture addresses start from: the map's or
    // the page's (empty: none).
    void SetPictureFolder(const std::wstring& folder);
    const std::wstring& GetPictureFolder() const { return m_pictureFolder; }

    // The document changed behind the view's back: lay it out again, keeping
    // the caret when it is still in the document.
    void DocumentChanged();
    // After an edit made by a command: the undo history records it and the
    // edit handler hears of it.
    void NoteEdited(CNoteUndo::Edit edit = CNoteUndo::Edit::Step);
    // The document as it is now is where undo stops (after a load).
    void ResetUndo() { m_undo.Reset(*m_document); }
    // Ctrl+Z and Ctrl+Y: false when there is nothing to undo or redo.
    bool Undo();
    bool Redo();

    // What the keys do (each lays the document out again).
    void InsertText(const std::wstring& text);
    void InsertParagraph();
    bool DeleteSelectionOrFindCaret(NoteStop& caret);
    void DeleteBackward();
    void DeleteForward();
    void SelectAll();
    bool Copy();
    bool Cut();
    bool Paste();
    void ToggleFormat(const wchar_t* tag, const wchar_t* alias);

    const CNoteLayout& GetLayout() const { return m_layout; }
    int GetScrollY() const { return m_scrollY; }
    int GetScrollX() const { return m_scrollX; }
    // The caret's rectangle in client coordinates.
    RECT GetCaretRect() const;
    // The selection as layout stops (anchor, caret).
    bool GetStops(NoteStop& anchor, NoteStop& caret) const;

private:
    static bool RegisterViewClass();
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnKeyDown(UINT key);
    void OnPaint();
    void Relayout();
    void UpdateScrollBar();
    void OnScroll(int bar, UINT code);
    void ScrollTo(int y);
    void ScrollToX(int x);
    // The selection becomes the word under the point (client coordinates).
    void SelectWordAt(POINT pt);
    void ScrollToCaret();
    void UpdateCaret();
    void SetStops(const NoteStop& anchor, const NoteStop& caret);
    void MoveCaret(const NoteStop& to, bool extend);
    bool ValidSelection();
    CNotePosition TextCaret();
    void Edited(bool scroll = true);
    // When the document links typed addresses: the address that ends at
    // end in text (where a key was typed after it) becomes a link.
    void LinkTypedAddress(CNoteNode* text, size_t end);
    bool Restored();

    HWND m_hWnd = nullptr;
    std::shared_ptr<CNoteDocument> m_document;
    CNoteLayout m_layout;
    std::function<void(const std::wstring&)> m_onLink;
    std::function<void()> m_onEdit;
    CNoteUndo m_undo;
    bool m_bTyping = false; // a typed character is being inserted
    bool m_bReadOnly = false;
    bool m_bDragging = false;
    bool m_bHasCaret = false;
    int m_scrollY = 0;
    int m_scrollX = 0;
    int m_layoutWidth = -1; // the width of the last layout
    std::shared_ptr<CNotePictures> m_pictures;
    std::wstring m_pictureFolder;
    int m_caretX = -1; // the column kept by up and down moves
};
