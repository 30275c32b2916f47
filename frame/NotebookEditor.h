// The notebook's text editor: a Scintilla window set up the way the
// notebook panel and the excerpt window both show it (C++ colouring on a
// white page, 11-point Verdana, a folding margin, no line numbers).
#pragma once

#include "notes/CSciEditCtrl.h"

enum { IDC_NOTEBOOK_EDITOR = 10000 };

// Registers Scintilla's window classes once per process; FALSE when that fails.
BOOL RegisterScintillaClasses();

// Creates the editor over rc in pParent when it has no window yet, then sets
// its lexer, styles, folding margin and markers and shows it. FALSE when the
// window cannot be made.
BOOL SetUpNotebookEditor(CSciEditCtrl& editor, CWnd* pParent, const RECT& rc);
