// CFontListBox: an owner-drawn list box of the installed font faces, filled
// from the font registry. Each row shows a 20 x 12 font-type glyph and the
// face's name; a section of recently used faces can stand above the full
// list, closed by a double line; a preview popup can follow the mouse or the
// selection. The style word (SetFlags) chooses all of this.
#pragma once

#include "controls/CFontMruList.h"
#include "controls/CFontPreviewWnd.h"
#include "framework/CBitmap.h"
#include "framework/CDC.h"
#include "framework/CListBox.h"

#include <vector>

class CFontListBox : public CListBox {
public:
    // Style word bits
    enum : DWORD {
        FL_PREVIEW = 0x1,           // the preview popup is shown
        FL_PREVIEW_NAME = 0x2,      // it shows each face's name instead of the sample
        FL_PREVIEW_SELECTION = 0x4, // it also lists the selected faces
        FL_OWN_FONT = 0x100,        // each face is drawn in its own font
        FL_PREVIEW_HOVER = 0x200,   // the preview follows the row under the mouse
        FL_MRU_A = 0x400,
        FL_MRU_B = 0x800,
        FL_MRU_C = 0x1000,
        FL_MRU_BITS = 0x1C00,  // any of them: a recently-used section
        FL_MRU_GLOBAL = 0xC00, // both set: the global list
        FL_MRU_NAMED = 0x1400, // both set: the list named by m_strMruName
        FL_NO_FACES = 0x10000, // the box holds no faces
    };
    // Item data of a row
    enum : DWORD { ITEM_GLYPH = 0xFF, ITEM_MRU = 0x100, ITEM_KIND2 = 0x200 };
    // Messages others send to the box
    enum : UINT {
        WM_FONTLIST_REFILL = WM_USER + 1,
        WM_FONTLIST_MRU = WM_USER + 2,
        WM_FONTLIST_SNAPSHOT = 0xA001
    };

    CFontListBox() = default;
    ~CFontListBox() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void Init();
    DWORD SetFlags(DWORD nFlags);
    // A list box cannot change its selection kind in place: a change of the
    // effective style makes the window again, with the rows, their data and
    // the selection. TRUE when the style changed.
    using CListBox::ModifyStyle;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd);
    DWORD GetFlags() const { return m_nFlags; }

    int GetSelectedFonts(std::vector<CString>& names) const;
    int GetSelectedEntries(std::vector<CFontEntry*>& entries) const;
    int GetSelectedFaces(std::vector<CString>& names) const { return CollectSelected(names, false); }
    int GetSelectedMruFaces(std::vector<CString>& names) const { return CollectSelected(names, true); }
    void SelectFaces(const std::vector<CString>& names) { SelectNames(names, false); }
    void SelectMruFaces(const std::vector<CString>& names) { SelectNames(names, true); }
    int ClearSelection();
    int GetMruRowCount() const;
    CFontMruList* GetMruList() const { return m_pMruList; }
    CFontPreviewWnd& GetPreview() { return m_wndPreview; }

    CString m_strMruName;

    // Acceptance hooks and colours a derived box may change.
    virtual int GetRowHeight() const;
    virtual bool IncludeFace(const CFontEntry*) const { return true; }
    virtual bool IncludeMruFace(const CFontEntry* pEntry) const { return IncludeFace(pEntry); }
    virtual COLORREF GetSelectedBackColor() const { return ::GetSysColor(COLOR_HIGHLIGHT); }
    virtual COLORREF GetSelectedTextColor() const { return ::GetSysColor(COLOR_HIGHLIGHTTEXT); }
    virtual COLORREF GetBackColor() const { return ::GetSysColor(COLOR_WINDOW); }
    virtual COLORREF GetTextColor() const { return ::GetSysColor(COLOR_WINDOWTEXT); }
    virtual COLORREF GetDisabledTextColor() const { return ::GetSysColor(COLOR_GRAYTEXT); }
    virtual COLORREF GetSeparatorColor() const { return GetTextColor(); }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    virtual void DrawItemText(CDC* pDC, CRect rc, const CString& strText, DWORD nItemData);
    virtual void DrawFaceName(CDC* pDC, const CString& strText, CRect rc);

    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    static DWORD ForcedStyle(DWORD dwStyle);
    bool IsMultiSelect() const;
    bool IsNoSelect() const;
    bool IsTransparent() const;
    DWORD ItemDataOf(const CFontEntry* pEntry) const;
    void Fill();
    void Refill();
    void RebuildMruSection();
    void ApplyRowHeight();
    int CollectSelected(std::vector<CString>& names, bool bMru) const;
    void SelectNames(const std::vector<CString>& names, bool bMru);
    void CollectPreviewSelection();
    // Shows or hides the preview for the row under pt (client point; the
    // mouse position when null) or the current row.
    void UpdatePreview(bool bReselect, const CPoint* pPoint = nullptr);
    void ShowPreviewState(bool bReselect);
    void HidePreview();
    void TakeSnapshot(HDC hdcParent, bool bForce);
    void RecreateWindow(DWORD dwStyle);

    DWORD m_nFlags = 0;
    CFontPreviewWnd m_wndPreview;
    CFontMruList* m_pMruList = nullptr; // owned by the font registry
    BOOL m_bTracking = FALSE;
    HBITMAP m_hGlyphs = nullptr; // the registry's strip, kept for the process
    int m_nGlyphWidth = 0, m_nGlyphHeight = 0;
    CDC m_dcSnapshot;
    CBitmap m_bmSnapshot;
    CBitmap* m_pOldSnapshot = nullptr;
    BOOL m_bSnapshotDirty = TRUE;
    int m_nClickRow = -1;       // the selected row when the left button went down
    BOOL m_bSelChanged = FALSE; // the selection changed since then
};
