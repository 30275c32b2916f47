// CTitleMenu: a popup menu that can carry a title strip as its first item:
// disabled and owner-drawn, bold purple text on a light-yellow horizontal
// gradient. The owner attaches or creates the popup, calls AddTitle, then
// tracks it; its window routes the menu's WM_MEASUREITEM/WM_DRAWITEM here
// (CWnd does this for menus that have an object). Without a title it is an
// ordinary popup.
#pragma once

#include "canvas/CLogicalFont.h"
#include "framework/CMenu.h"
#include "framework/CString.h"

class CTitleMenu : public CMenu {
public:
    CTitleMenu();
    ~CTitleMenu() override;

    void AddTitle(LPCSTR lpszTitle);
    const CString& GetTitle() const { return m_strTitle; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    COLORREF GetBackgroundColor() const { return m_crBackground; }
    COLORREF GetGradientEndColor() const { return m_crGradientEnd; }
    BOOL IsGradientAvailable() const { return m_pfnGradientFill != nullptr; }

protected:
    using PFN_GradientFill = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

    // Draws with this function in place of msimg32's (null: the plain strip).
    void SetGradientFunction(PFN_GradientFill pfn) { m_pfnGradientFill = pfn; }

private:
    CLogicalFont m_font;
    CString m_strTitle;
    PFN_GradientFill m_pfnGradientFill = nullptr;
    HMODULE m_hGradientLib = nullptr; // owned
    COLORREF m_crGradientEnd = RGB(255, 255, 220);
    COLORREF m_crBackground = RGB(255, 255, 192);
    COLORREF m_crText = RGB(128, 0, 128);
    bool m_bDrawEdge = false;
    int m_nEdge = BDR_SUNKENINNER;
};
