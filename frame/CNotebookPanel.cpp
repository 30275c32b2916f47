/*
 * Hosts a Scintilla editor that fills the panel and holds the map's notebook text. SetUpEditor
 * makes and styles an editor for any parent window, and OnCreate uses it for the panel's own
 * editor. Text set before the window exists waits in m_strWaiting and is moved into the editor in
 * OnCreate. GetText reads that buffer until then.
 */
#include "frame/CNotebookPanel.h"

#include "framework/AfxInstance.h"

#include <SciLexer.h>

BEGIN_MESSAGE_MAP(CNotebookPanel, CStatic)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// Scintilla's window classes, registered once for the program.
void RegisterScintilla()
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    // Registration runs only while no "Scintilla" class is known, so this can be called before
    // every editor.
    if (!::GetClassInfoExA(AfxGetInstanceHandle(), "Scintilla", &wc))
        Scintilla_RegisterClasses(AfxGetInstanceHandle());
}

} // namespace

BOOL CNotebookPanel::SetUpEditor(CSciEditCtrl& editor, CWnd* pParent, const RECT& rect, UINT nID)
{
    // An editor that already has a window is only restyled, not made again.
    if (editor.m_hWnd == nullptr) {
        RegisterScintilla();
        if (!editor.Create(WS_CHILD | WS_VISIBLE, rect, pParent, nID))
            return FALSE;
    }
    editor.SetLexer(SCLEX_CPP);
    editor.StyleSetFore(STYLE_DEFAULT, kBlack);
    editor.StyleSetSize(STYLE_DEFAULT, 11);
    editor.StyleSetFont(STYLE_DEFAULT, "Verdana");
    // StyleClearAll copies the default style to every style. So it comes after the default font,
    // size and colour are set, and before the per-style colours, which it would otherwise
    // overwrite.
    editor.StyleClearAll();
    struct StyleColour {
        int nStyle;
        COLORREF clr;
    };
    const StyleColour styles[] = {
        {SCE_C_DEFAULT, kBlack},
        {SCE_C_COMMENT, RGB(0, 128, 0)},
        {SCE_C_COMMENTLINE, RGB(0, 128, 0)},
        {SCE_C_COMMENTDOC, RGB(0, 128, 0)},
        {SCE_C_COMMENTLINEDOC, RGB(0, 128, 0)},
        {SCE_C_COMMENTDOCKEYWORD, RGB(0, 128, 0)},
        {SCE_C_COMMENTDOCKEYWORDERROR, RGB(0, 128, 0)},
        {SCE_C_NUMBER, RGB(0, 128, 128)},
        {SCE_C_WORD, RGB(0, 0, 128)},
        {SCE_C_STRING, RGB(128, 0, 128)},
        {SCE_C_IDENTIFIER, kBlack},
        {SCE_C_PREPROCESSOR, RGB(128, 0, 0)},
        {SCE_C_OPERATOR, RGB(128, 128, 0)},
    };
    for (const StyleColour& s : styles)
        editor.StyleSetFore(s.nStyle, s.clr);
    editor.StyleSetBold(SCE_C_WORD, TRUE);
    // The folding margin.
    editor.SetMarginWidthN(2, 16);
    editor.SetMarginSensitiveN(2, TRUE);
    editor.SetMarginTypeN(2, SC_MARGIN_SYMBOL);
    editor.SetMarginMaskN(2, static_cast<int>(SC_MASK_FOLDERS));
    editor.SetProperty("fold", "1");
    editor.MarkerDefine(SC_MARKNUM_FOLDEROPEN, SC_MARK_MINUS);
    editor.MarkerSetFore(SC_MARKNUM_FOLDEROPEN, kWhite);
    editor.MarkerSetBack(SC_MARKNUM_FOLDEROPEN, RGB(0, 0, 255));
    editor.MarkerDefine(SC_MARKNUM_FOLDER, SC_MARK_PLUS);
    editor.MarkerSetFore(SC_MARKNUM_FOLDER, kWhite);
    editor.MarkerSetBack(SC_MARKNUM_FOLDER, kBlack);
    for (int nMarker : {SC_MARKNUM_FOLDERSUB, SC_MARKNUM_FOLDERTAIL, SC_MARKNUM_FOLDEREND,
                        SC_MARKNUM_FOLDEROPENMID, SC_MARKNUM_FOLDERMIDTAIL}) {
        editor.MarkerDefine(nMarker, SC_MARK_EMPTY);
        editor.MarkerSetFore(nMarker, kWhite);
        editor.MarkerSetBack(nMarker, kBlack);
    }
    // Width 0 hides margin 0, the line-number margin.
    editor.SetMarginWidthN(0, 0);
    editor.AutoCSetSeparator(10);
    editor.SetMouseDwellTime(1000);
    editor.ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

int CNotebookPanel::OnCreate(LPCREATESTRUCTA)
{
    if (Default() == -1)
        return -1;
    CRect rc;
    GetClientRect(&rc);
    // If the editor cannot be made it has no window, and every method here then falls back to
    // m_strWaiting.
    SetUpEditor(m_wndEditor, this, rc, IDC_NOTEBOOK_EDITOR);
    // The waiting text moves into the editor and is cleared; GetText reads the editor from now on.
    if (!m_strWaiting.IsEmpty() && m_wndEditor.m_hWnd != nullptr) {
        m_wndEditor.SetText(m_strWaiting, TRUE);
        m_strWaiting.Empty();
    }
    return 0;
}

void CNotebookPanel::OnSize(UINT, int cx, int cy)
{
    Default();
    if (m_wndEditor.m_hWnd != nullptr)
        m_wndEditor.MoveWindow(0, 0, cx, cy);
}

CString CNotebookPanel::GetText() const
{
    // Before the editor exists, or when it could not be made, the waiting text is the answer.
    return m_wndEditor.m_hWnd != nullptr ? m_wndEditor.GetText(TRUE) : m_strWaiting;
}

void CNotebookPanel::SetText(LPCSTR lpszText)
{
    if (m_wndEditor.m_hWnd != nullptr)
        m_wndEditor.SetText(lpszText != nullptr ? lpszText : "", TRUE);
    else
        m_strWaiting = lpszText != nullptr ? lpszText : "";
}
