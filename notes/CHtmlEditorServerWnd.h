// CHtmlEditorServerWnd: subclasses the note editor's view window (the window
// that takes the keys and the mouse) to give it the note editor's context
// menu and Ctrl shortcuts and to tell the editor about focus, pastes and
// key-ups. Every other message goes on to the view's own procedure.
#pragma once

#include "framework/CMenu.h"
#include "framework/CWnd.h"

#include <functional>

class CHtmlEditor;

// Shows a popup menu and returns the chosen id (0: none). Tests replace it.
using NoteMenuTracker = std::function<UINT(CMenu& menu, int x, int y, CWnd* owner)>;

class CHtmlEditorServerWnd : public CWnd {
public:
    enum {
        ID_NOTE_EDIT_FIRST = 3322,
        ID_NOTE_CLEAR_ALL = 3322,
        ID_NOTE_REMOVE_FORMAT,
        ID_NOTE_RED,
        ID_NOTE_BLUE,
        ID_NOTE_TEXT_GREY,
        ID_NOTE_BOLD,
        ID_NOTE_ITALIC,
        ID_NOTE_RULE,
        ID_NOTE_IMAGE,
        ID_NOTE_TABLE,
        ID_NOTE_ROW_ABOVE,
        ID_NOTE_ROW_BELOW,
        ID_NOTE_COLUMN_LEFT,
        ID_NOTE_COLUMN_RIGHT,
        ID_NOTE_MERGE,
        ID_NOTE_SPLIT,
        ID_NOTE_CELL_GREY,
        ID_NOTE_DELETE_ROW,
        ID_NOTE_DELETE_COLUMN, // 3340
        ID_NOTE_PAGE_GREY = 3346,
    };

    ~CHtmlEditorServerWnd() override;

    // Subclasses hWnd; a wide window is called on through CallWindowProcW.
    BOOL SubclassServer(HWND hWnd, BOOL wide);
    BOOL IsSubclassed() const { return m_pfnServer != nullptr; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The twenty items of the menu, in order.
    static void AppendNoteMenuItems(CMenu& menu);
    void ShowNoteMenu(int x, int y);
    void RunMenuCommand(UINT id);
    static NoteMenuTracker SetMenuTracker(NoteMenuTracker tracker);

    CHtmlEditor* m_pEditor = nullptr;

private:
    static LRESULT CALLBACK ServerProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallServer(UINT message, WPARAM wParam, LPARAM lParam);
    void Unsubclass();

    WNDPROC m_pfnServer = nullptr;
    BOOL m_bWide = TRUE;
};
