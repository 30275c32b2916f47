// CDocTabCtrl: the strip of document tabs along an edge of the main frame,
// one slanted tab per open map. An owner-drawn window of its own class: tabs
// overlap their neighbours by half the strip's thickness, scroll buttons
// page through tabs that do not fit, one tab is selected and others may be
// highlighted, a tab can be renamed in place, and the strip docks itself
// through the framework's layout message. The parent hears of clicks and
// changes through WM_NOTIFY with an NMTABSTRIP record.
//
// All layout works in the strip frame, in which the strip lies
// horizontally: for right and left placement the client rectangle
// (0, 0, W, H) becomes (0, 0, H, W) and a client point (x, y) becomes
// (H - y, x). L is the strip's length and T its thickness there.
#pragma once

#include "canvas/CAggCanvas.h"
#include "frame/CTabItem.h"
#include "framework/CArray.h"
#include "framework/CBitmap.h"
#include "framework/CEdit.h"
#include "framework/CFont.h"
#include "framework/CToolTipCtrl.h"
#include "framework/CWnd.h"

#include <uxtheme.h>

#include <map>

// Styles (the low word of the window style).
#define TSS_FIXEDWIDTH 0x0001
#define TSS_FOURBUTTONS 0x0002
#define TSS_AUTOHIDEBUTTONS 0x0004
#define TSS_TOOLTIPS 0x0008
#define TSS_MULTIHIGHLIGHT 0x0010
#define TSS_EDITLABELS 0x0020
#define TSS_DRAGMOVE 0x0040
#define TSS_DRAGCOPY 0x0080
#define TSS_CLOSEBUTTON 0x0100
#define TSS_BUTTONSAFTER 0x0200
#define TSS_TOP 0x0400
#define TSS_RIGHT 0x0800
#define TSS_LEFT 0x0C00

// Hit codes; a tab is hit with its index.
#define TSHT_ONFIRSTBUTTON (-1)
#define TSHT_ONPREVBUTTON (-2)
#define TSHT_ONNEXTBUTTON (-3)
#define TSHT_ONLASTBUTTON (-4)
#define TSHT_ONCLOSEBUTTON (-5)
#define TSHT_NOWHERE (-6)

// Results.
#define TSE_OUTOFMEMORY (-1)
#define TSE_BADINDEX (-2)
#define TSE_NOEDITSTYLE (-3)
#define TSE_NOHIGHLIGHTSTYLE (-4)
#define TSE_NOTSELECTED (-5)
#define TSE_EDITING (-6)
#define TSE_TEXTTOOLONG (-7)
#define TSE_NOTOOLTIPSTYLE (-8)
#define TSE_TOOLTIPFAILED (-9)
#define TSE_VERTICAL (-10)

// Notification codes.
#define TSN_SELCHANGE 0
#define TSN_HIGHLIGHTCHANGE 1
#define TSN_ITEMMOVE 2
#define TSN_ITEMCOPY 3
#define TSN_LABELUPDATE 4

// The record of every notification (lParam of WM_NOTIFY). When nItem is
// negative only hdr, nItem and pt are filled.
struct NMTABSTRIP {
    NMHDR hdr;
    int nItem;
    char szText[32]; // the label, cut to 31 bytes at a character boundary
    DWORD lParam;    // the tab's data
    RECT rcText;     // the label area (strip frame)
    POINT pt;        // the mouse point (client coordinates) or (0, 0)
    BOOL fSelected;
    BOOL fHighlighted;
};

class CUxTheme;

class CDocTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CDocTabCtrl)
public:
    // Button states.
    enum ButtonState { stateHidden = 0, stateNormal = 1, stateHot = 2, statePressed = 3 };
    // The longest label InsertItem accepts, and the rename edit's limit.
    enum { maxInsertLabel = 29, maxEditLabel = 30, maxLabelBytes = 31 };

    CDocTabCtrl();
    ~CDocTabCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int InsertItem(int nIndex, CString strLabel, DWORD dwData);
    int DeleteItem(int nIndex);
    int MoveItem(int nFrom, int nTo, BOOL bNotify);
    int CopyItem(int nFrom, int nTo, BOOL bNotify);
    int SetCurSel(int nIndex);
    int GetCurSel() const { return m_nSelected; }
    int GetItemCount() const { return static_cast<int>(m_items.GetSize()); }
    // Labels longer than 31 bytes are cut at a character boundary; the
    // caller keeps the whole name in the tab's tool tip.
    int SetItemText(int nIndex, CString strLabel);
    int GetItemData(int nIndex, DWORD& dwData) const;
    // Tabs 0..count-1, buttons -1..-5 (their hit codes).
    int SetItemTooltipText(int nIndex, CString strText);
    CString GetItemTooltipText(int nIndex) const;
    int HitTest(CPoint point) const;
    int EditLabel(int nIndex, BOOL bByMouse);
    void SetControlFont(const LOGFONTA& lf, BOOL bRedraw);

    // For the owner and tests.
    CString GetItemText(int nIndex) const;
    const CTabItem* GetItem(int nIndex) const
    {
        return nIndex >= 0 && nIndex < GetItemCount() ? m_items[nIndex] : nullptr;
    }
    int GetFirstVisible() const { return m_nFirstVisible; }
    ButtonState GetButtonState(int nHitCode) const;
    // The tool tip control with every tip set so far. It is made on first
    // use (the first pointer move over the strip, or this call), not with
    // the strip: the tips are kept until then.
    CToolTipCtrl& GetToolTips();
    CEdit& GetRenameEdit() { return m_edit; }
    // The label a copy of the tab would get: "Name (2)", "Name (3)"... or,
    // for a label already numbered "Name(n)", "Name(2)", "Name(3)"...
    CString MakeCopyLabel(const CString& strSource) const;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    static const LOGFONTA s_lfDefault;

protected:
    enum { btnPrev, btnNext, btnFirst, btnLast, btnClose, btnCount };

    // The style's low word; a strip without a window keeps the one given to
    // SetDetachedLayout (headless layout).
    virtual DWORD GetTabStyle() const;
    virtual void GetTabClientRect(CRect& rc) const;
    // Width of a label in the bold font.
    virtual int MeasureLabel(CDC* pDC, const CString& strLabel) const;
    void SetDetachedLayout(DWORD dwStyle, int cx, int cy);

    // Layout
    void GetStripFrame(int& L, int& T) const;
    CPoint ToStripFrame(CPoint point) const;
    // A strip-frame area in window coordinates.
    CRect ToWindow(const CRect& rcFrame) const;
    int GetEndLimit(int nReserved) const;
    // MeasureItems, then PositionItems.
    void Reposition(int nReserved);
    bool IsTop() const { return (GetTabStyle() & TSS_TOP) != 0; }
    bool IsVertical() const { return (GetTabStyle() & TSS_RIGHT) != 0; }
    int MeasureItems();
    void PositionItems(int nReserved);
    void RecalcLayout(int nMode, int nIndex);
    void PullBack(int nReserved, int nLimit);
    CRect GetButtonRect(int nHitCode) const;
    int GetStartOffset(int nReserved) const;
    void SetButtonToolRects(bool bScrollButtons);

    // Selection and notification
    int SelectItem(int nIndex, BOOL bByMouse, BOOL bCtrl);
    int HighlightItem(int nIndex, BOOL bByMouse, BOOL bCtrl);
    int ProcessLButtonDown(int nCode, UINT nFlags, CPoint point);
    LRESULT NotifyParent(int nCode, int nItem, CPoint point);
    static void RegisterWindowClass();

    // Tool tips travel with their tabs: re-adds the tools of tabs from nFirst on.
    void SyncTabTools(int nFirst, int nOldCount);
    void SetToolRect(int nIndexOrCode, const CRect& rc);
    bool MakeToolTips();

    // Painting
    void DrawThemedButton(CDC* pDC, const CRect& rc, HBITMAP hImage, BOOL bLayout, const MARGINS& margins,
                          int nFrame);
    void DrawGlyph(CDC* pDC, CPoint point, int nGlyph, int nFrame);
    void PaintStrip(CDC* pDC, int L, int T);
    void DrawButtons(CDC* pDC, int L, int T, const CRect& rcArea);
    void DrawButton(CDC* pDC, const CRect& rc, int nState, HBITMAP hImage, BOOL bLayout,
                    const MARGINS& margins, int nGlyph, CPoint ptGlyph, int nClassicShift);
    HBITMAP ThemeImageFor(bool bTowardsStart, bool bRtl, BOOL& bLayout, MARGINS& margins) const;
    void DrawDropMarker(CDC* pDC, int L, int T);
    void CopyRotated(HDC hdc, const DWORD* pFrame, int L, int T);
    void CreateGlyphStrip();
    void FreeThemeImages();
    // Reads the SPIN class's button images; without them the buttons are classic frames.
    void LoadTheme();
    // The visual-style wrapper the theme is read through (tests give one without styles).
    virtual CUxTheme* NewTheme() const;
    bool LoadThemeSide(CUxTheme& theme, int nPart, HBITMAP& hImage, BOOL& bLayout, MARGINS& margins);
    bool LoadThemeGlyphColours(CUxTheme& theme);

    // Label editing
    void UpdateEditPosition(int nReserved, int nIndex);
    void RunEditLoop(int nIndex);
    int TextHeight(const CString& strText);
    // Esc: the old label comes back.
    void CancelEdit();
    // TRUE when the parent accepted the edit's text and the edit has ended.
    BOOL EndEdit(int nIndex);
    void DestroyEdit();

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg LRESULT OnThemeChanged();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnRenameEditUpdate();
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    void PreSubclassWindow() override;
    DECLARE_MESSAGE_MAP()

    void ResetButtons();
    void TrackDrop(CPoint ptFrame);

    CAggCanvas m_canvas;
    HCURSOR m_hMoveCursor = nullptr;
    HCURSOR m_hCopyCursor = nullptr;
    CFont m_font;
    CFont m_fontBold;
    int m_nSelected = -1;
    int m_nFirstVisible = 0;
    int m_nDropTarget = 0;
    int m_nButtonState[btnCount] = {};
    int m_nPressed = TSHT_NOWHERE;
    DWORD m_dwPressTime = 0;
    COLORREF m_crGlyph[4] = {};
    CBitmap m_bmpGlyphs;
    HBITMAP m_hThemeLeft = nullptr;
    HBITMAP m_hThemeRight = nullptr;
    BOOL m_bLeftLayout = FALSE;
    BOOL m_bRightLayout = FALSE;
    MARGINS m_marginsLeft = {};
    MARGINS m_marginsRight = {};
    CToolTipCtrl m_tooltip;
    std::map<int, CRect> m_toolRects; // by tab index + 1 or button hit code
    CEdit m_edit;
    CString m_strOldLabel;
    // Owned tabs, in display order.
    CArray<CTabItem*, CTabItem*> m_items;
    // Tool tip texts of the buttons -1..-5.
    CString m_strButtonTips[btnCount];

    DWORD m_dwDetachedStyle = 0;
    CSize m_sizeDetached;
};
