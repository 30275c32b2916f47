// CExcerptEditCtrl: the excerpt window's editor. Ctrl+M puts marker 0 (a
// circle) on the caret's line, so the user can flag lines of an excerpt;
// every other key is Scintilla's own.
#pragma once

#include "notes/CSciEditCtrl.h"

class CExcerptEditCtrl : public CSciEditCtrl {
public:
    enum { LINE_MARKER = 0 };

    void MarkCurrentLine() { MarkerAdd(GetCurrentLine(), LINE_MARKER); }

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
