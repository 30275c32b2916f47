// NavPaneCtrlBase: a vertical control that shows one child window (a pane)
// at a time over a column of large buttons, one per pane, and a strip of
// small icon buttons at the bottom; pressing a button shows its pane. A
// splitter above the large buttons moves panes between the two forms, by
// dragging or by a double click. An optional caption strip shows the active
// pane's icon and caption and a close mark that hides the control's parent.
//
// The base does the pane list, the layout, the mouse and the hover timer;
// every drawing step is a virtual that the base leaves empty (NavPaneCtrl
// draws). Item codes, the values of hit tests and of the hot and pressed
// items: a pane's record for its button, ITEM_SPLITTER, ITEM_MENU, or 0.
#pragma once

#include "controls/NavPaneItem.h"
#include "framework/CFont.h"
#include "framework/CImageList.h"
#include "framework/CWnd.h"

#include <memory>
#include <vector>

class CDC;
class CToolTipCtrl;

class NavPaneCtrlBase : public CWnd {
    DECLARE_DYNAMIC(NavPaneCtrlBase)
public:
    typedef UINT_PTR ItemCode;
    enum : ItemCode { ITEM_NONE = 0, ITEM_SPLITTER = 1, ITEM_MENU = 2 };
    enum { LIST_LARGE = 0, LIST_SMALL, LIST_LARGE_DISABLED, LIST_SMALL_DISABLED, LIST_COUNT };
    // The non-client hit code of the splitter.
    enum { HT_SPLITTER = 0xFFF0 };
    enum { TIMER_HOVER = 1, HOVER_PERIOD = 10 };
    // The right-most part of the caption that closes the side pane.
    enum { CLOSE_MARK_WIDTH = 16 };

    NavPaneCtrlBase();
    ~NavPaneCtrlBase() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, const RECT& rect, UINT nID);
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;

    // ---- Panes.
    NavPaneItem* AddPane(HWND hWnd, LPCSTR lpszCaption, int nImage, int nSmallImage);
    NavPaneItem* InsertPane(int nPos, HWND hWnd, LPCSTR lpszCaption, int nImage, int nSmallImage);
    void RemoveAllPanes();
    int GetPaneCount() const { return static_cast<int>(m_Panes.size()); }
    NavPaneItem* GetPane(int nIndex) const { return m_Panes[static_cast<size_t>(nIndex)].get(); }
    int FindPane(const NavPaneItem* pPane) const;
    NavPaneItem* GetActivePane() const { return m_pActivePane; }
    void ActivatePane(NavPaneItem* pPane);
    // Lays out and repaints.
    void Update();
    void RecalcLayout();

    void SetImageLists(CImageList* pLarge, CImageList* pSmall, CImageList* pLargeDisabled,
                       CImageList* pSmallDisabled);
    CImageList* GetImageLists() { return m_ImageLists; }
    const CSize* GetImageSizes() const { return m_szImages; }
    void SetCaptionFont(CFont* pFont);
    void SetButtonFont(CFont* pFont);

    void GetPaneText(const NavPaneItem* pPane, CString& rText) const { rText = pPane->strCaption; }
    void GetPaneImages(const NavPaneItem* pPane, int* pImage, int* pSmallImage) const;
    void SetPaneVisible(NavPaneItem* pPane, BOOL bVisible) { pPane->bVisible = bVisible ? 1 : 0; }
    BOOL IsPaneVisible(const NavPaneItem* pPane) const { return pPane->bVisible; }
    BOOL IsPaneDisabled(const NavPaneItem* pPane) const { return pPane->bDisabled; }
    // The pane list itself, rewritten by the options dialog.
    std::vector<std::unique_ptr<NavPaneItem>>& GetPaneList() { return m_Panes; }

    // None of the setters lays out again: the caller calls Update.
    void SetShowCaption(BOOL bShow) { m_bShowCaption = bShow ? 1 : 0; }
    void SetShowMenuButton(BOOL bShow) { m_bShowMenuButton = bShow ? 1 : 0; }
    void SetStripFromLeft(BOOL bFromLeft) { m_bStripFromLeft = bFromLeft; }
    int GetLayout() const { return m_nLayout; }
    BOOL IsSplitterGripper() const { return m_bSplitterGripper; }
    BOOL IsCaptionShown() const { return m_bShowCaption; }

    int GetLargeCount() const;
    int GetSmallCount() const;
    int GetVisibleCount() const { return GetLargeCount() + GetSmallCount(); }
    BOOL HasLargeButtons() const { return GetLargeCount() > 0; }
    BOOL HasStrip() const;
    void ShowMoreLarge();
    void ShowFewerLarge();
    void SetLargeCount(int n);

    ItemCode HitTest(CPoint point) const;
    ItemCode GetHotItem() const { return m_pHotItem; }
    ItemCode GetPressedItem() const { return m_pPressedItem; }
    static ItemCode CodeOf(const NavPaneItem* pPane) { return reinterpret_cast<ItemCode>(pPane); }

    const CRect& GetCaptionRect() const { return m_rcCaption; }
    const CRect& GetPaneAreaRect() const { return m_rcPaneArea; }
    const CRect& GetSplitterRect() const { return m_rcSplitter; }
    const CRect& GetMenuButtonRect() const { return m_rcMenuButton; }
    const CRect& GetButtonsRect() const { return m_rcButtons; }
    const CRect& GetStripRect() const { return m_rcStrip; }
    CToolTipCtrl* GetToolTip() const { return m_pToolTip; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ---- The steps a derived class fills in.
    virtual BOOL Initialize() { return TRUE; }
    virtual int GetBorderWidth() { return 1; }
    virtual int GetCaptionHeight();
    virtual int GetSplitterHeight() { return m_bSplitterGripper ? 7 : 5; }
    virtual int GetButtonHeight();
    virtual int GetStripHeight();
    virtual int GetSmallButtonWidth();
    // The selected and hot looks of an item with these states (is active,
    // is hot, is pressed); the result tells whether a press is in progress.
    virtual BOOL GetItemLook(const BOOL* pStates, BOOL* pSelectedLook, BOOL* pHotLook);
    virtual void DrawButtonBackground(CDC*, const BOOL* /*pStates*/, const CRect&) {}
    virtual void DrawCaption(CDC*, const CRect&) {}
    virtual void DrawBorder(CDC*) {}
    virtual void DrawSplitter(CDC*, const CRect&) {}
    virtual void DrawMenuButton(CDC*, const CRect&) {}
    virtual void DrawLargeButton(CDC*, NavPaneItem*, BOOL /*bSeparator*/) {}
    virtual void DrawSmallButton(CDC*, NavPaneItem*) {}
    virtual void OnMenuButton(const CRect&) {}
    virtual BOOL CanActivatePane(NavPaneItem*) { return TRUE; }
    virtual void OnPaneActivated(NavPaneItem*) {}

protected:
    // The three states of an item, in the order GetItemLook takes them.
    void GetItemStates(ItemCode item, BOOL* pStates) const;
    int TextHeight(CFont& font);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnNcPaint();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    NavPaneItem* m_pActivePane = nullptr;
    ItemCode m_pHotItem = ITEM_NONE;
    ItemCode m_pPressedItem = ITEM_NONE;
    CToolTipCtrl* m_pToolTip = nullptr; // set by the derived class's Initialize; not owned
    std::vector<std::unique_ptr<NavPaneItem>> m_Panes;
    int m_nLayout = 0;
    BOOL m_bStripFromLeft = FALSE;
    CRect m_rcCaption, m_rcPaneArea, m_rcSplitter, m_rcMenuButton, m_rcButtons, m_rcStrip;
    NavPaneItem* m_pFirstLarge = nullptr;
    NavPaneItem* m_pLastLarge = nullptr;
    BYTE m_bBorder = 0;
    BYTE m_bShowCaption = 0;
    BYTE m_bSplitterGripper = 1;
    BYTE m_bShowMenuButton = 1;
    BYTE m_bHideEmptyStrip = 0;
    UINT_PTR m_nHoverTimer = 0;
    CPoint m_ptDragStart;
    int m_nDragStartCount = 0;
    CImageList m_ImageLists[LIST_COUNT];
    CSize m_szImages[LIST_COUNT];
    CFont m_fontCaption;
    CFont m_fontButton;

private:
    void Normalise();
    void PlaceButtons();
    void PlaceActivePane(NavPaneItem* pPrevious);
    static void MakeWindow(NavPaneItem* pPane);
    void UpdateToolTips();
    NavPaneItem* FirstActivatable() const;
    static bool ReplaceFont(CFont& target, CFont* pSource);
    void EndHover();
};
