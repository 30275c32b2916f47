/*
 * Creates and styles a Scintilla editor for the notebook. Two tables drive the loops in
 * SetUpNotebookEditor: kCppStyles gives the C++ lexer's foreground colours, and kFolderMarkers
 * gives the fold markers drawn in margin kFoldMargin. Scintilla's window classes must be
 * registered before the window is created, and SetUpNotebookEditor does this itself whenever it
 * creates one.
 */
#include "frame/NotebookEditor.h"

#include <SciLexer.h>

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

struct StyleColour {
    int nStyle;
    COLORREF crFore;
};

// The C++ lexer's styles: comments green, numbers teal, keywords navy,
// strings purple, the preprocessor maroon, operators olive.
const StyleColour kCppStyles[] = {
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

struct FolderMarker {
    int nMarker;
    int nSymbol;
    COLORREF crBack;
};

const FolderMarker kFolderMarkers[] = {
    {SC_MARKNUM_FOLDEROPEN, SC_MARK_MINUS, RGB(0, 0, 255)}, {SC_MARKNUM_FOLDER, SC_MARK_PLUS, kBlack},
    {SC_MARKNUM_FOLDERSUB, SC_MARK_EMPTY, kBlack},          {SC_MARKNUM_FOLDERTAIL, SC_MARK_EMPTY, kBlack},
    {SC_MARKNUM_FOLDEREND, SC_MARK_EMPTY, kBlack},          {SC_MARKNUM_FOLDEROPENMID, SC_MARK_EMPTY, kBlack},
    {SC_MARKNUM_FOLDERMIDTAIL, SC_MARK_EMPTY, kBlack},
};

const int kFoldMargin = 2;

} // namespace

// Registering a second time fails, so a class already there counts.
BOOL RegisterScintillaClasses()
{
    HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    WNDCLASSA wc;
    // A class already found in the program's module short-circuits the registration; otherwise
    // Scintilla_RegisterClasses must return nonzero.
    return ::GetClassInfoA(hInstance, "Scintilla", &wc) || Scintilla_RegisterClasses(hInstance) != 0;
}

BOOL SetUpNotebookEditor(CSciEditCtrl& editor, CWnd* pParent, const RECT& rc)
{
    // An editor that already has a window is not created again but is restyled, so the call can be
    // repeated.
    if (editor.m_hWnd == nullptr && (!RegisterScintillaClasses() ||
                                     !editor.Create(WS_CHILD | WS_VISIBLE, rc, pParent, IDC_NOTEBOOK_EDITOR)))
        return FALSE;
    editor.SetLexer(SCLEX_CPP);
    editor.StyleSetFore(STYLE_DEFAULT, kBlack);
    editor.StyleSetBack(STYLE_DEFAULT, kWhite);
    editor.StyleSetSize(STYLE_DEFAULT, 11);
    editor.StyleSetFont(STYLE_DEFAULT, "Verdana");
    // StyleClearAll copies STYLE_DEFAULT to every style. It must therefore come after the default
    // font and colours are set, and before the per-style colours, which it would otherwise wipe
    // out.
    editor.StyleClearAll();
    for (const StyleColour& style : kCppStyles)
        editor.StyleSetFore(style.nStyle, style.crFore);
    editor.StyleSetBold(SCE_C_WORD, TRUE);

    editor.SetMarginWidthN(kFoldMargin, 16);
    editor.SetMarginSensitiveN(kFoldMargin, TRUE);
    editor.SetMarginTypeN(kFoldMargin, SC_MARGIN_SYMBOL);
    editor.SetMarginMaskN(kFoldMargin, static_cast<int>(SC_MASK_FOLDERS));
    // The lexer computes fold levels only when this property is set, and the margin's mask lets
    // the margin show only the folder markers.
    editor.SetProperty("fold", "1");
    for (const FolderMarker& marker : kFolderMarkers) {
        editor.MarkerDefine(marker.nMarker, marker.nSymbol);
        editor.MarkerSetFore(marker.nMarker, kWhite);
        editor.MarkerSetBack(marker.nMarker, marker.crBack);
    }
    editor.SetMarginWidthN(0, 0);
    // A newline as the separator lets an autocompletion entry contain spaces.
    editor.AutoCSetSeparator('\n');
    editor.SetMouseDwellTime(1000);
    editor.ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}
