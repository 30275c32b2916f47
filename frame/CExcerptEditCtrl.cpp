#include "frame/CExcerptEditCtrl.h"

#include "framework/AfxMsgMap.h"

BEGIN_MESSAGE_MAP(CExcerptEditCtrl, CSciEditCtrl)
ON_WM_CHAR()
END_MESSAGE_MAP()

// Ctrl+M arrives as a carriage return typed with Ctrl held (Enter alone is
// Scintilla's new line, Ctrl+Enter a line feed). It is not passed on, so it
// never becomes a line break.
void CExcerptEditCtrl::OnChar(UINT nChar, UINT, UINT)
{
    if (nChar == '\r' && ::GetKeyState(VK_CONTROL) < 0) {
        MarkCurrentLine();
        return;
    }
    Default();
}
