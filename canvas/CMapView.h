// CMapView: the window that shows one map. It derives from the map itself
// (CMapBase), so one object is the model and its window.
//
// Two passes. The layout (LayOutMap, CMapLayout) places both trees
// and writes every box into the layout records, the memo bubbles, the
// floating topics and pictures; hit tests, exports and the paint read them
// from there. The paint (CMapPainter, one per paint) draws the trees, then
// the relationship lines, pictures, floating topics, boundaries and
// decorations into an off-screen 32-bit bitmap through the AGG canvas and
// GDI text, and the window copies it in one transfer; it writes nothing
// into the map.
//
// The map's operations only report a change (OnMapChanged): the window is
// invalidated and paints once, however many changes came before. A paint
// lays the map out first unless an edit (EditMap) has just done so for the
// same client size and zoom. A layout recomputes only the topics an edit
// noted and their ancestors (every shown topic after a change that named
// none), places afresh the branches that changed and leaves the others a
// pending move, applied when they are drawn or read.
//
// Coordinates: layout works in map coordinates; adding the origin (the
// negated scroll positions) gives window coordinates.
#pragma once

#include "canvas/CAggCanvas.h"
#include "canvas/CBasicEdit.h"
#include "canvas/CBlinkThread.h"
#include "canvas/CMapEditRoad.h"
#include "canvas/CMapFrameRequests.h"
#include "canvas/CMapLayout.h"
#include "canvas/CMapPainter.h"
#include "canvas/CMapRender.h"
#include "canvas/CMapScrollBars.h"
#include "canvas/CMapViewServices.h"
#include "canvas/CPagesAhead.h"
#include "canvas/CPaintIndex.h"
#include "canvas/CSectionBitmap.h"
#include "canvas/CTopicEditorHost.h"
#include "document/CMapBase.h"
#include "framework/CDC.h"
#include "framework/CFont.h"
#include "framework/CMenu.h"
#include "framework/CPoint.h"
#include "framework/CRect.h"
#include "framework/CSize.h"

#include <commdlg.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class CMapView : public CMapBase, private CMapEditRoad::Site, private CTopicEditorHost::Site {
public:
    CMapView();
    ~CMapView() override;

    // The window is made with CWnd::Create (no class name: the view
    // registers its own), a child of the frame or the tab.
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // The main frame, which answers the view's requests; not owned.
    void SetFrame(CWnd* pFrame) { m_pFrame = pFrame; }
    CWnd* GetMainFrame() const { return m_pFrame; }

    // The frame's side of the view's requests; not owned. Null: the view
    // keeps its clips to itself.
    void SetFrameRequests(CMapFrameRequests* pRequests) { m_pRequests = pRequests; }

    // ---- In-place editing (CTopicEditorHost) ----
    // The text of a floating topic placed with the mouse.
    static const char s_szFloatingText[];
    // Edit kinds; none set is a topic edit.
    enum { EDIT_MEMO = 1, EDIT_RELATION = 2, EDIT_FLOATING = 4, EDIT_OBJECT = 8 };
    // Each opens the editor over its selection (the selected topic, its memo,
    // the selected floating topic, relationship line or decoration) and does
    // nothing without one.
    void BeginEditTopic();
    void BeginEditNote();
    void BeginEditFloatingTopic();
    void BeginEditRelationLabel();
    void BeginEditObject();
    // A typed character: to the open editor, else it opens one over the
    // selected topic with the whole text selected, so that it replaces it.
    void BeginTypingEdit(UINT nChar);
    // Ends the open edit; stored, with one undo step when the text changed,
    // or dropped. The editor is destroyed either way.
    void EndEdit(BOOL bStore);
    CBasicEdit* GetEditor() const { return m_editorHost.GetEditor(); }
    int GetEditKind() const { return m_editorHost.GetEditKind(); }
    CMapCurve* m_pSelectedCurve = nullptr; // one of GetCurves()

    // ---- Clipboard commands (CMapViewClip.cpp), on the selected topic ----
    void CopyBranch();
    void CopyTopic();
    void CutBranch();
    void CutTopic();
    // The frame's shared clip (the view's own without a frame) under the
    // selected topic.
    void Paste();
    // The system clipboard's text as an outline under the selected topic.
    void PasteText();

    // ---- Keyboard commands (CMapViewKeys.cpp) ----
    // Kinds: 0 child, 1 sibling below, 2 parent, 3 sibling above. The new
    // topic is selected; null when nothing was inserted (siblings of the
    // central topic, a parent of it).
    CMapTreeNode* InsertTopic(int nKind);
    // The selected branch, or the selected topic alone (a leaf as a branch);
    // false for the central topic or no selection.
    bool DeleteSelection();
    bool DeleteTopicOnly();
    // Each reports whether the selection moved.
    bool SelectLeft();
    bool SelectRight();
    bool SelectPrevSibling();
    bool SelectNextSibling();
    // Each exchanges what the selected topic shows with a neighbour and
    // selects it; false when there is none (the central topic never swaps).
    bool SwapWithPrevSibling();
    bool SwapWithNextSibling();
    // Each moves the selected topic with its branch one place among its
    // siblings; false at the end of the row.
    bool MoveUpAmongSiblings();
    bool MoveDownAmongSiblings();
    bool SwapLeft();
    bool SwapRight();
    // The selected topic's expanded state (both roots for the centre);
    // false when it already was so.
    bool SetExpanded(BOOL bExpanded);

    // Opens the text as a link (CLinkOpener): addresses and documents at
    // once, anything else after asking; true when something opened.
    bool OpenHyperlink(const CString& strText, int nShow);

    // ---- Property commands (CMapViewProperties.cpp) ----
    // Each changes the selected object and is one undo step when it changed
    // something; false when it changed nothing. A change of the central
    // topic goes to both roots. With bWholeBranch every descendant of the
    // selected topic takes the value too.
    bool SetMarkerIcon(int nIcon);
    bool RemoveMarkerIcon();
    // The link mark: a double click on it opens the topic's text as a link.
    bool AddLinkMarker();
    bool RemoveLinkMarker();
    // The expanded state goes through the keys' EditMap (SetExpanded).
    // Text colour: with an editor open its selected characters instead.
    bool SetTextColor(COLORREF color, BOOL bWholeBranch);
    bool SetBranchColor(COLORREF color, BOOL bWholeBranch);
    bool SetBranchStyle(int nStyle, BOOL bWholeBranch);
    bool SetRelationLineColor(COLORREF color);
    // The selected topic's face, else the selected floating topic's, else
    // the selected relationship line's.
    bool SetFontFace(LPCSTR pszFace, BOOL bWholeBranch);
    // Steps of 30 percent points; a shrink only above 30 (a line's from 31),
    // a growth only below 300.
    bool ChangeFontSize(BOOL bGrow, BOOL bWholeBranch);
    bool ToggleBoundary();
    // One decoration per topic, none on the central topic, at most 100.
    bool AddDecoration();
    bool RemoveDecoration();
    // Off leaves the topic's text shown.
    bool ToggleTopicBlink();
    bool TogglePassword();
    // A new memo "新备注"; an existing memo stays as it is and its editor opens.
    bool AddNote();
    bool DeleteNote();
    // The format of the selected topic: colours, size, style and face.
    void CopyFormat();
    bool PasteFormat();
    bool HasCopiedFormat() const { return m_format.bValid; }
    // The next press on the map places a floating topic or a picture there.
    void BeginPlaceFloatingTopic();
    void BeginPlacePicture();
    // The next press on a topic joins the selected topic to it by a new
    // relationship line, as a press with Ctrl (a curve) or with Shift (an
    // elbow, between topics of one side) does.
    void BeginPlaceRelationLine(bool bCurve);
    BOOL IsPlacingFloatingTopic() const { return m_bPlaceFloating; }
    BOOL IsPlacingPicture() const { return m_bPlacePicture; }
    bool IsPlacingRelationLine() const { return m_nPlaceLineFlags != 0; }
    // Resets the selected relationship line's slot; the selection is cleared.
    bool DeleteRelationLine();
    // The marker group of Ctrl+digit: digit d sets marker d + 10 x (group - 1).
    void SetMarkerGroup(int nGroup) { m_nMarkerGroup = nGroup; }
    int GetMarkerGroup() const { return m_nMarkerGroup; }

    // ---- Mouse editing (CMapViewMouse.cpp) ----
    // What a drag with the left button moves; a handle is hovered in
    // DRAG_HANDLE_HOVER without a button.
    enum DragMode {
        DRAG_NONE = 0,
        DRAG_LINK_START = 1, // the selected line's start control point
        DRAG_LINK_END = 2,
        DRAG_PAN = 3,
        DRAG_HANDLE_HOVER = 4,
        DRAG_HANDLE = 5, // a branch by its handle: Hgap and Vshift
        DRAG_TOPIC = 6,  // the selected topic, dropped onto another
        DRAG_FLOATING = 8,
        DRAG_PICTURE = 9,
    };
    int GetDragMode() const { return m_nDragMode; }
    // Hit tests in map coordinates: a line or decoration index (0..99) or
    // -1; whether the point lies on the topic's memo.
    int HitTestRelationLine(int x, int y);
    int HitTestDecoration(int x, int y);
    bool HitTestNote(const CMapTreeNode* pTopic, int x, int y) const;
    // The context menu of the selected topic, tracked at a screen point;
    // nothing without a selected topic.
    virtual void ShowContextMenu(CPoint ptScreen);
    // Fills an empty popup with the context menu's items; false without a
    // selected topic.
    bool BuildContextMenu(CMenu& menu);
    // The context menu's commands (1622..1708); true when the id is one.
    bool OnMapCommand(UINT nId);
    enum { MENU_FIRST_ID = 1622, MENU_LAST_ID = 1708 };

    // ---- Blinking (CMapViewBlink.cpp) ----
    // A worker posts WM_MAP_BLINK: topics with the blink flag are shown for
    // three periods and hidden for one. The window stops it when it goes.
    void StartBlink();
    void StopBlink();
    void ToggleBlink();
    BOOL IsBlinking() const { return m_bBlinking; }
    int GetBlinkPhase() const { return m_nBlinkPhase; }

    // ---- The road of every edit ----
    // EditMap for a change that reports whether it changed the map: one
    // undo step, one layout and paint, and, when asked, the selected topic
    // (as the change left it) brought into view.
    bool RunEdit(const std::function<bool()>& change, bool bShowSelection)
    {
        return m_editRoad.RunEdit(change, bShowSelection);
    }
    // The same for an insert (InsertTopic's kinds) and a delete of the
    // selection (the branch, or the topic alone): their undo steps are made
    // from the branch of the parent that held the change.
    bool RunInsert(int nKind);
    // The same for an insert that makes its topic itself (the frame's
    // commands, with their own texts and kinds): the new topic, selected,
    // or null.
    bool RunInsert(int nKind, const std::function<CMapTreeNode*()>& insert)
    {
        return m_editRoad.RunInsert(nKind, insert);
    }
    bool RunDelete(bool bTopicOnly) { return m_editRoad.RunDelete(bTopicOnly); }
    // The same for a change among the selected topic's parent's children
    // (swaps and moves among siblings, swaps with the parent or the first
    // child): its step is made from the parent's branch.
    bool RunInParentBranch(const std::function<bool()>& change)
    {
        return m_editRoad.RunInParentBranch(change);
    }
    // An undo or redo on the same road (no new step, nothing scrolled):
    // the window is invalidated where the restored topics changed it.
    bool RunUndo(bool bRedo) { return m_editRoad.RunUndo(bRedo); }

    // The notebook (kind 1) and note (kind 2) texts go through the frame,
    // which owns the panels that edit them.
    CString GetPaneText(int nKind) override;
    void SetPaneText(int nKind, const CString& strText) override;

    // The recovery file: a name unique to this map, in the folder the frame
    // gives. Setting the folder claims the name there (the file is created
    // empty, exclusively); the window deletes the file when it goes.
    void MakeRecoveryName();
    // Claims a name in the folder; GetRecoveryPath (the map's) is empty, and
    // nothing is claimed, while the folder is unset or a drive's root.
    void SetRecoveryFolder(const CString& strFolder);

    // Zoom: 1 in (up to 320 %), 0 out (down to 40 %), 2 back to 100 %.
    void Zoom(int nMode);

    // Scrolling, the same rules on both axes; other code scrolls to a
    // position with SB_THUMBTRACK.
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    // Scrolls so that the topic's box lies 30 pixels inside the window.
    void EnsureVisible(const CMapTreeNode* pTopic);
    // The client rectangle and the origin, from the window's scroll bars.
    void UpdateOrigin();
    // Both scroll positions back to 0, where the central topic stands in
    // the middle of the window, as in a window that was never scrolled.
    void ScrollToCentre();
    // The scroll ranges from the content extent: 30 pixels beyond each side.
    void UpdateScrollBars();
    CPoint GetOrigin() const { return m_ptOrigin; }
    // What the last paint covered, in map coordinates.
    CRect GetContentExtent() const { return m_rcContent; }

    // Full screen: the view covers the desktop with the slide-down bar over
    // it. Esc, and a close of the view's window (Alt+F4), bring it back
    // into its frame: a view is never closed on its own.
    void EnterFullScreen();
    void ExitFullScreen();
    void ToggleFullScreen();
    BOOL IsFullScreen() const { return m_bFullScreen; }

    // The user was asked about the map's changes and saved them or gave
    // them up: the recovery file goes with the window. Until then a window
    // that goes with unsaved changes leaves its recovery file behind.
    void DiscardChanges() { m_bChangesDiscarded = true; }

    // ---- The one road of every edit ----
    // What an edit's operation tells EditMap (CMapEditRoad says how each
    // result is taken): Changed, ValuesChanged, BranchChanged, Inserted,
    // Removed, Restored or Unchanged.
    using EditResult = CMapEditRoad::EditResult;
    // Every command that changes the map goes through here:
    //   1. operation() changes the model through CMapBase's operations, which
    //      only report the change and never paint;
    //   2. one undo step (PushSnapshot), when the map changed and the change
    //      is a new step, made from the changed topic when the result names it;
    //   3. one relayout, and one repaint: the window is invalidated and
    //      paints once, from that layout. An operation that names every topic
    //      it changed (NoteTopicChanged) has the layout start from those;
    //      one that names none has every shown topic checked;
    //   4. the topic the operation names is scrolled into view.
    // An unchanged map costs nothing. Returns whether the map changed.
    template <class Operation> bool EditMap(Operation operation) { return m_editRoad.Run(operation); }

    // Names a topic whose own values (text, font, size, marker, memo, fold,
    // Hgap, Vshift) or row of children changed: the next layout recomputes
    // it and its ancestors and takes the rest as it was. Inside EditMap, an
    // operation that notes topics must note every topic it changes; a
    // deleted topic notes its parent itself. Any change reported without a
    // note (OnMapChanged: a load, an undo, a zoom) has the next layout check
    // every shown topic, as LayOutMap always does.
    void NoteTopicChanged(const CMapTreeNode* pTopic);

    // The layout a read made of the map this view has just taken over from
    // a map filled apart (CLayoutAhead) becomes the view's: the next layout
    // places the roots for the window and the branches as wholes.
    void TakeLayoutAhead(CMapLayout& ahead);
    // Lays the map out now for the window's client area, with the window's
    // font, and fits the scroll bars to it; the next paint draws from it.
    void LayOutWindow();
    // Makes the back buffer for the client area ahead of the first paint,
    // its pages brought in on a thread while the frame is being shown.
    void PrepareBackBuffer();
    // How many layouts the view has made; exports and hit tests that keep
    // boxes compare it to tell whether the boxes are still current.
    unsigned GetLayoutCount() const { return m_nLayoutCount; }
    // How many of them placed every shown topic anew, because a change
    // named no topics.
    unsigned GetWholeLayoutCount() const { return m_nWholeLayoutCount; }

    // Lays both trees out for a client area of cx x cy: every shown topic's
    // position and box, with the user's offsets applied, the memo bubbles,
    // pictures, floating topics and the content extent. Every shown topic is
    // checked against what the last layout found, so a change made without
    // a report is seen too, and every position is settled.
    void LayOutMap(CDC* pDC, int cx, int cy);
    // The layout of paints and edits: it recomputes only the noted topics
    // and their ancestors (everything after an unnoted report), and a
    // branch that only moves keeps its move pending until it is drawn or
    // read. Both layouts give the same places.
    void RelayOutMap(CDC* pDC, int cx, int cy);
    // Applies every pending move, so that each topic's position, box and
    // memo bubble is the layout's. Whatever reads them (hit tests, exports,
    // the editor, tests) settles first; what the window shows is settled
    // when it is laid out or scrolled, before it is painted, and the paint
    // reads the map without writing into it.
    void SettlePlaces() { m_layout.SettlePlaces(); }
    // Lays the map out (RelayOutMap) and draws it as the window shows it (a
    // client area of cx x cy at the current origin) into pDC, a memory DC
    // whose selected 32-bit bottom-up section has the bits pBits, as the
    // paint handler does. Topics off the surface may keep pending moves.
    void DrawMap(CDC* pDC, void* pBits, int cx, int cy);

    // Output of the whole map (CMapViewOutput.cpp, CMapViewExport.cpp): each
    // member lays the map out as the window shows it and draws all of it,
    // tightly framed, into one bitmap. Failures of print and the exports
    // are shown to the user in one message; an export never leaves a
    // partial file over an earlier one.
    void PrintMap();
    BOOL CopyMapToClipboard();
    BOOL ExportBmp(CString strPath);
    void ExportPng(CString strPath);
    void ExportGif(CString strPath);
    void ExportJpeg(CString strPath);
    void ExportPdf(CString strPath);
    // The export behind the members above; the format from the extension
    // number (RASTER_FORMAT_BMP, _GIF, _PNG, or the two below).
    enum { EXPORT_JPEG = 100, EXPORT_PDF = 101 };
    MapOutputStatus ExportMap(const CString& strPath, DWORD nFormat, CString* pDetail = nullptr);
    // Renders the whole map; the render is (extent width + 12) x (extent
    // height + 40) with the extent's left-top corner at (0, 0).
    MapOutputStatus RenderMapBitmap(CMapRender& render, BOOL bPrinting = FALSE);
    // The path with the extension (".png") appended unless it already ends
    // with it, in any case.
    static CString WithExtension(const CString& strPath, LPCSTR pszExtension);
    // The picture's size on a page: as large as fits, proportions kept.
    static CSize FitToPage(int nWidth, int nHeight, int nPageWidth, int nPageHeight);
    // Test hooks: renders of more pixels than this are refused as too
    // large (a negative value restores the built-in limit); the print
    // dialog (the error is the common dialog's extended error, 0 for a
    // cancel).
    static void SetRenderPixelLimit(long long nPixels);
    // Whether paints and output bands draw only what reaches into them (the
    // branches that do and what the paint index finds; the default) or walk
    // every object of the map, as they do while the index is out of date;
    // the benchmarks compare the two.
    static void SetPaintIndexUsed(bool bUsed);
    using PrintDialogProc = std::function<BOOL(PRINTDLGA& pd, DWORD& dwError)>;
    static void SetPrintDialog(PrintDialogProc proc);
    // Whether the drawing canvas still points at a bitmap (it must not
    // once a paint or a render is over: the bitmap is gone).
    bool IsCanvasAttached() const { return m_canvas.IsAttached(); }

    // Measuring (map coordinates, at the current zoom).
    CSize MeasureTopic(CDC* pDC, const CMapTreeNode* pTopic) { return m_layout.MeasureTopic(pDC, pTopic); }
    CSize MeasureText(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize)
    {
        return m_layout.MeasureText(pDC, strText, pszFace, nSize);
    }
    CSize MeasureTextRaw(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize)
    {
        return m_layout.MeasureLines(pDC, strText, pszFace, nSize);
    }
    int RootWidth(CDC* pDC) { return MeasureTopic(pDC, GetRightRoot()).cx; }
    int RootHeight(CDC* pDC) { return MeasureTopic(pDC, GetRightRoot()).cy; }
    // The widths of the lines into the array; returns the widest.
    int MeasureTextLines(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize,
                         std::vector<int>& widths);
    CSize MeasureMemo(CDC* pDC, const CMapNode* pTopic) { return m_layout.MeasureMemo(pDC, pTopic); }
    // Widths of the first two lines; returns the height of the last line.
    int MeasureLabel(CDC* pDC, const CString& strText, LPCSTR pszFace, int nSize, int& nWidth1, int& nWidth2)
    {
        return m_layout.MeasureLabel(pDC, strText, pszFace, nSize, nWidth1, nWidth2);
    }

    // The whole-tree passes of the layout (CMapLayout says what each does).
    int LayoutRightSubtree(CDC* pDC, CMapTreeNode* pTopic, int y, int nDepth)
    {
        return m_layout.LayoutSubtree(pDC, pTopic, y, nDepth);
    }
    int LayoutLeftSubtree(CDC* pDC, CMapTreeNode* pTopic, int y, int nDepth)
    {
        return m_layout.LayoutSubtree(pDC, pTopic, y, nDepth);
    }
    int RightOffsetX(CDC* pDC, const CMapTreeNode* pTopic, const CMapTreeNode* pRoot)
    {
        return m_layout.RightOffsetX(pDC, pTopic, pRoot);
    }
    int LeftOffsetX(CDC* pDC, const CMapTreeNode* pTopic, const CMapTreeNode* pRoot)
    {
        return m_layout.LeftOffsetX(pDC, pTopic, pRoot);
    }
    int PlaceTopicsRight(CDC* pDC, CMapTreeNode* pTopic, int y, int nDepth)
    {
        return m_layout.PlaceTopics(pDC, pTopic, y, nDepth, true);
    }
    int PlaceTopicsLeft(CDC* pDC, CMapTreeNode* pTopic, int y, int nDepth)
    {
        return m_layout.PlaceTopics(pDC, pTopic, y, nDepth, false);
    }
    void ApplyOffsetsRight(CMapTreeNode* pTopic) { m_layout.ApplyOffsets(pTopic); }
    void ApplyOffsetsLeft(CMapTreeNode* pTopic) { m_layout.ApplyOffsets(pTopic); }
    int MeasureRightExtent(CDC* pDC, CMapTreeNode* pTopic, int nDepth)
    {
        return m_layout.MeasureExtent(pDC, pTopic, nDepth, true);
    }
    int MeasureLeftExtent(CDC* pDC, CMapTreeNode* pTopic, int nDepth)
    {
        return m_layout.MeasureExtent(pDC, pTopic, nDepth, false);
    }
    int GetRightExtent() const { return m_layout.GetRightExtent(); }
    int GetLeftExtent() const { return m_layout.GetLeftExtent(); }
    void ShiftSubtree(CMapTreeNode* pTopic, int dy) { m_layout.ShiftSubtree(pTopic, dy); }
    void ShiftSiblingsBelow(CMapTreeNode* pTopic, int dy) { m_layout.ShiftSiblingsBelow(pTopic, dy); }
    void ShiftSiblingsAbove(CMapTreeNode* pTopic, int dy) { m_layout.ShiftSiblingsAbove(pTopic, dy); }
    CMapTreeNode* NextUncle(const CMapTreeNode* pTopic) const { return m_layout.NextUncle(pTopic); }
    CMapTreeNode* PrevUncle(const CMapTreeNode* pTopic) const { return m_layout.PrevUncle(pTopic); }

    // n points of the cubic curve from p0 to p1 (controls c0, c1) at even
    // steps of 1 / (n + 1), the end points left out, each coordinate cut
    // toward zero; hit tests sample curves with it.
    static std::vector<CPoint> BezierPoints(CPoint p0, CPoint c0, CPoint c1, CPoint p1, int n);
    static double PointDistance(CPoint a, CPoint b);

    // The colour of a column of a line of text from the text's colour runs;
    // black where no run covers it.
    static COLORREF GetRunColour(const CString& strRuns, int nLine, int nColumn);

    // Where the last paint put the central topic (map coordinates).
    CPoint GetCentralPosition() const { return m_layout.GetCentralPosition(); }

    // View state that painting shows. Pointers name objects of this map;
    // the map clears them when it deletes the object.
    CMapFloatNode* m_pSelectedFloat = nullptr;
    CMapPicture* m_pSelectedPicture = nullptr;
    CMapTreeNode* m_pDropTarget = nullptr;  // a dragged topic is over it
    CMapTreeNode* m_pHandleTopic = nullptr; // its spacing handle is hovered or dragged
    BOOL m_bLeftRootKnobHovered = FALSE;    // the outer knob of each root shows while hovered
    BOOL m_bRightRootKnobHovered = FALSE;

    // How far painting reaches beyond a topic's box (knobs, handles, frames,
    // the thick end of a branch): a topic further off screen is only laid out.
    enum { DRAW_MARGIN = CMapLayout::DRAW_MARGIN };
    // The smallest rectangle holding both (an empty one's corners count).
    static CRect UnionOf(const CRect& a, const CRect& b) { return CMapLayout::UnionOf(a, b); }

protected:
    void OnObjectDeleted(const CMapNode* pObject) override;
    void OnMapReset() override;
    void OnMapChanged() override;
    // The next layout starts from the restored topics, not from every one.
    void OnTopicsRestored(const std::vector<const CMapTreeNode*>& topics) override;
    // Tells the user why an insert or move did nothing.
    void OnTooDeep() override;

private:
    enum {
        VERTICAL_GAP = CMapLayout::VERTICAL_GAP,
        HORIZONTAL_GAP = CMapLayout::HORIZONTAL_GAP,
        SCROLL_MARGIN = 30,
        MEMO_GAP = CMapLayout::MEMO_GAP
    };
    // How far outside the window a paint cuts lines.
    enum { WINDOW_CUT_MARGIN = 2048 };

    // In-place editing (CMapViewEdit.cpp).
    afx_msg LRESULT OnEditEnd(WPARAM wParam, LPARAM lParam);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnImeChar(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // The keys with Ctrl that are commands; false for the others.
    bool RunCtrlKey(UINT nChar, bool bShift);
    void RequestFrameCommand(int nCommand);
    // Redraws and brings the selection into view after it moved.
    void MoveSelection(const std::function<bool()>& move);
    // Invalidates the topic's box as the window shows it.
    void InvalidateTopicBox(const CMapTreeNode* pTopic);
    bool SwapSelectedWith(CMapTreeNode* pOther);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    // Clipboard (CMapViewClip.cpp).
    void SetSharedClip(const CString& strClip);
    // Puts the text on the system clipboard as CF_TEXT; false when the
    // clipboard could not be opened or filled.
    bool PutClipboardText(const CString& strText);

    // Window messages (CMapView.cpp).
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    // Draws what the window waits for, from BeginPaint to EndPaint.
    void PaintWindow();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    // The program's loop has nothing else to do: the recovery checkpoint
    // of a map just opened is written now, not on its first edit.
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    // The scroll bars (CMapScrollBars.cpp).
    friend class CMapScrollBars;
    CMapScrollBars m_scrollBars{*this};

    // Fonts of the topics and their measures (CMapLayout).
    CFont* TopicFont(LPCSTR pszFace, int nSize) { return m_layout.TopicFont(pszFace, nSize); }
    CTextWidths& TopicWidths(LPCSTR pszFace, int nSize) { return m_layout.TopicWidths(pszFace, nSize); }
    int FontTenths(int nSize) const { return m_layout.FontTenths(nSize); }
    int TextHeight(LPCSTR pszFace, int nSize) { return m_layout.TextHeight(pszFace, nSize); }
    bool BeginMeasureCache() { return m_layout.BeginMeasureCache(); }
    void EndMeasureCache() { m_layout.EndMeasureCache(); }

    // The paint (CMapViewPaint.cpp), drawn by a CMapPainter. RenderMap
    // draws into a section as DrawMap does, laying out first only when asked.
    // With pClip, only that part of the surface changes (the rest keeps
    // what the last drawing left there), and only what reaches into it is
    // drawn.
    void RenderMap(CDC* pDC, void* pBits, int cx, int cy, bool bLayOut, const CRect* pClip = nullptr);
    bool IsLayoutCurrent(int cx, int cy) const { return m_layout.IsCurrent(CSize(cx, cy)); }
    // Whether the last layout still holds for the window as it is: nothing
    // changed since it was made, for this client size and zoom.
    bool DoesLayoutStand();
    void ForgetLayout() { m_layout.Forget(); }
    void RecordBoxes(CDC* pDC, CMapTreeNode* pTopic);
    void PlaceMemo(CDC* pDC, CMapTreeNode* pTopic, int x, int y, int w)
    {
        m_layout.PlaceMemo(pDC, pTopic, x, y, w);
    }
    // The painter's passes on the window's surface, during a paint.
    void DrawTopicsRight(CDC* pDC, const CMapTreeNode* pTopic);
    void DrawTopicsLeft(CDC* pDC, const CMapTreeNode* pTopic);
    void DrawTopic(CDC* pDC, const CMapTreeNode* pTopic, const CString& strText, int x, int y, int w, int h);
    // A paint's surface: the section of pBits in pDC, its rows from nTop on,
    // at the current origin and zoom.
    CMapPainter::Surface PaintSurface(CDC* pDC, void* pBits, CSize size, int nTop, const CRect* pClip);
    // A painter of the window's surface, for the passes above.
    CMapPainter WindowPainter(CDC* pDC);
    // What the memo's bubble, its outline and its tail cover (map coordinates).
    static CRect MemoBubbleReach(const CTopicMemo& memo);
    void RecordTopicBox(const CMapTreeNode* pTopic, int x, int y, int w, int h);

    // What a paint draws (CMapPainterIndex.cpp), with the same members as
    // the whole walk, so the pixels are the same. The trees are walked from
    // their roots, passing over every branch whose reach stays off the
    // surface. The objects round them (lines, pictures, floating topics,
    // decorations) are in the paint index: each with the bounds it may
    // reach, in the whole walk's order. The layout builds the index at its
    // end; any change to the map drops it until the next layout, and
    // without it the passes walk the whole map.
    enum PaintKind : unsigned char {
        PAINT_LINK, // a relationship line (CMapLink)
        PAINT_PICTURE,
        PAINT_FLOAT,
        PAINT_DECORATION // a decoration (CMapCurve)
    };
    struct PaintItem {
        void* pObject;
        PaintKind nKind;
    };
    void BuildPaintIndex(CDC* pDC);
    void DropPaintIndex();
    bool IsPaintIndexReady() const;
    CPaintIndex m_paintIndex;
    std::vector<PaintItem> m_paintItems;

    // Draws the map laid out for a client area of layout.cx x layout.cy on
    // the surface, laying it out first when asked (at the view's origin,
    // which the surface's must then be), and settles what it draws first.
    void DrawMapSurface(const CMapPainter::Surface& surface, CSize layout, bool bLayOut = true);
    CRect OutputExtent() const;
    // Widens the extent by the memo bubbles and boundaries of the shown
    // topics of the tree, which the layout's boxes leave out.
    void WidenByTreeDrawing(CRect& extent, CMapTreeNode* pRoot) const;
    BOOL ExportAndShow(const CString& strPath, DWORD nFormat);
    void ShowOutputFailure(MapOutputStatus status, const CString& strPath, const CString& strDetail);
    void PrintRender(CMapRender& render, PRINTDLGA& pd);
    friend class CMapOutputPass;
    friend class CMapPainter;

    // Text, on the window's surface during a paint. Alignment 1 left, 2 centred.
    void DrawTopicText(CDC* pDC, int x, int y, const CString& strText, const CString& strRuns, LPCSTR pszFace,
                       int nSize, BOOL bMasked, int nAlign);

    // Relationship lines and the objects around the trees (CMapViewObjects.cpp).
    void PlaceMapObjects(CDC* pDC);
    // Their places in the drawing's coordinates, map coordinates plus the
    // origin (the window's when none is given).
    bool LinkAnchors(const CMapLink& link, CPoint& start, CPoint& end) const
    {
        return LinkAnchors(link, m_ptOrigin, start, end);
    }
    bool LinkAnchors(const CMapLink& link, CPoint origin, CPoint& start, CPoint& end) const;
    // The curve of a relationship line or a decoration; false when it is not shown.
    bool RelationCurve(const CMapLink& link, CPoint (&pts)[4]) const
    {
        return RelationCurve(link, m_ptOrigin, pts);
    }
    bool RelationCurve(const CMapLink& link, CPoint origin, CPoint (&pts)[4]) const;
    bool DecorationCurve(const CMapCurve& curve, CPoint (&pts)[4]) const
    {
        return DecorationCurve(curve, m_ptOrigin, pts);
    }
    bool DecorationCurve(const CMapCurve& curve, CPoint origin, CPoint (&pts)[4]) const;
    CPoint TopicAnchor(const CMapNode* pTopic) const { return TopicAnchor(pTopic, m_ptOrigin); }
    CPoint TopicAnchor(const CMapNode* pTopic, CPoint origin) const;
    CRect LinkEndBox(const CMapNode* pTopic) const;
    // The rectangle of the boundary round the branch (map coordinates).
    CRect BoundaryFrame(const CMapTreeNode* pTopic) const;
    static CRect FloatFrame(const CMapFloatNode& topic);
    void GrowContent(int x, int y);
    // Widens the content extent to hold the rectangle (map coordinates).
    void IncludeInContent(const CRect& rect);

    HICON m_hEmptyIcon = nullptr; // the attachment sign
    CAggCanvas m_canvas;          // the window's, attached afresh to every paint's bitmap
    // What the window shows, kept between paints: a paint redraws and copies
    // only what was invalidated. Made again when the client size changes.
    std::unique_ptr<CSectionBitmap> m_pBackBuffer;
    // A back buffer made before the window was shown, not painted yet: its
    // first paint draws all of it.
    bool m_bBackBufferFresh = false;
    // Brings in the pages of a back buffer made ahead (PrepareBackBuffer).
    CPagesAhead m_backPagesAhead;
    // The central topic's shaded ellipse as last drawn, kept while its size
    // and colours stay: a paint copies it instead of shading it again.
    struct CentralShade {
        std::unique_ptr<CSectionBitmap> pBitmap;
        CSize size;
        COLORREF first = 0, second = 0;
    } m_centralShade;
    BOOL m_bFullScreen = FALSE;
    bool m_bChangesDiscarded = false;
    CWnd* m_pSavedParent = nullptr; // the parent to return to from full screen; it outlives the view
    int m_nSavedId = 0;             // the child id to take again there
    DWORD m_dwSavedEdge = 0;        // and the edge
    std::unique_ptr<CMapViewServices::FullScreenBar> m_pFullScreenBar;
    CWnd* m_pFrame = nullptr;                 // the main frame; it outlives its views
    CMapFrameRequests* m_pRequests = nullptr; // the frame's requests; it outlives its views

    // The in-place editor and the running edit.
    CTopicEditorHost m_editorHost{*this, *this};
    // What the editor host and the edit road ask of the view
    // (CMapViewEdit.cpp).
    bool ShownTopicBox(const CMapTreeNode* pTopic, CRect& box) override;
    void SettleTopicPlace(const CMapTreeNode* pTopic) override;
    bool ShownRelationCurve(const CMapLink& link, CPoint (&pts)[4]) const override;
    bool ShownDecorationCurve(const CMapCurve& curve, CPoint (&pts)[4]) const override;
    bool PlacedTopicBox(const CMapTreeNode* pTopic, CRect& box) const override;
    void MarkWholeMapChanged() override;
    void DropLayout() override;
    CRect GetClientArea() const override;
    void NoteShownMoved() override;
    void PaintWithMovedPixels() override;
    CMapTreeNode* SelectUndoneDrop(unsigned long long nSerial) override;
    bool ListPaintBounds(std::vector<std::pair<const void*, CRect>>& items) const override;
    CMapScrollBars& GetScrollBars() override { return m_scrollBars; }

    // Geometry of the last paint.
    CRect m_rcClient;
    CPoint m_ptOrigin; // map coordinates plus this are window coordinates
    CRect m_rcContent; // what the topics cover, never less than the client area
    // Where the topics stand: the measures and places the layout keeps.
    CMapLayout m_layout{*this};
    const CPoint& m_ptCentral = m_layout.m_ptCentral; // the central topic's top-left corner
    unsigned m_nLayoutCount = 0;
    unsigned m_nWholeLayoutCount = 0;

    // Mouse editing (CMapViewMouse.cpp).
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The side a map point belongs to: right of the centre's middle.
    bool IsRightOfCentre(CPoint ptMap) const;
    // The shown topic of the side's index under the map point, or null.
    CMapTreeNode* TopicAtOnSide(CPoint ptMap, bool bRight) const;
    bool PressOnLinkHandle(CPoint point);
    bool PressOnObject(CPoint ptMap);
    // A Shift or Ctrl press on a topic joins the selected topic to it.
    void CreateLineByPress(UINT nFlags, CPoint ptMap, bool bRight);
    bool PressOnTopic(CPoint ptMap, bool bRight);
    void HoverHandles(CPoint ptMap);
    void DropDraggedTopic(CPoint point);
    // Where a topic stands in its tree: its root (0 right, 1 left), then
    // its place among its siblings at each level down; and the topic
    // standing there now, or null.
    std::vector<int> TopicAddress(const CMapTreeNode* pTopic) const;
    CMapTreeNode* TopicAtAddress(const std::vector<int>& address) const;
    // An undone drop selects the moved topic back where it was: the state
    // each drop's step made, and where its topic stood before.
    struct DropStep {
        unsigned long long nSerial;
        std::vector<int> from;
    };
    std::vector<DropStep> m_dropSteps;
    // Selects one object; the others are cleared.
    void SelectOnly(CMapTreeNode* pTopic, CMapLink* pLink, CMapFloatNode* pFloat, CMapPicture* pPicture);
    bool OpenLinkMark(CMapTreeNode* pTopic, CPoint ptMap, UINT nFlags);
    // The other objects of the map under a delete: a line, a floating topic, a picture.
    bool DeleteSelectedObject();
    bool ResetSelectedLine();
    enum { CURSOR_ARROW, CURSOR_PAN, CURSOR_MOVE, CURSOR_DRAG, CURSOR_PLACE };
    void SetMapCursor(int nCursor);
    int m_nDragMode = DRAG_NONE;
    CPoint m_ptLastMouse;
    bool m_bDragMoved = false; // the drag changed the map: one undo step at the release

    // Blinking (CMapViewBlink.cpp).
    afx_msg void OnDestroy();
    afx_msg LRESULT OnThemeChanged();
    afx_msg LRESULT OnBlinkTick(WPARAM wParam, LPARAM lParam);
    void DrawBlinkPhase(int nVisible);
    std::unique_ptr<CBlinkThread> m_pBlinkThread;
    BOOL m_bBlinking = FALSE;
    int m_nBlinkPhase = 0;
    // What the last walk for blinking topics saw: whether one blinks, and
    // how many times a topic had been set blinking by then.
    bool m_bBlinkingTopicSeen = true;
    unsigned long long m_nBlinkSetsSeen = 0;

    // Property commands (CMapViewProperties.cpp).
    // Runs the change on the selected topic (both roots for the centre) and,
    // asked, on every descendant; the change reports whether it changed the
    // topic. One undo step when anything changed.
    bool ChangeSelectedTopics(BOOL bWholeBranch, const std::function<bool(CMapNode&)>& change);
    struct FormatBuffer {
        bool bValid = false;
        COLORREF crText = 0;
        COLORREF crShown = 0; // the colour the copied text showed in
        COLORREF crBranch = 0;
        COLORREF crEdge = 0;
        int nSize = 100;
        int nBranchStyle = 1;
        CString strFont;
    } m_format;
    BOOL m_bPlaceFloating = FALSE;
    BOOL m_bPlacePicture = FALSE;
    UINT m_nPlaceLineFlags = 0; // the modifier the next press is taken with: MK_CONTROL or MK_SHIFT
    int m_nMarkerGroup = 1;

    // While a layout measures or a paint draws, the fonts stay selected.
    bool& m_bHoldMeasureFont = m_layout.m_bHoldFont;
    // What the last layout found for each shown topic (CMapLayout).
    using TopicPlace = CMapLayout::TopicPlace;
    // Drops the kept measures and places when the zoom or the device's
    // resolution changed.
    void CheckMeasures(CDC* pDC) { m_layout.CheckMeasures(pDC); }
    // The layouts' common body.
    void LayOutAll(CDC* pDC, int cx, int cy, bool bWhole);
    void SettleTopic(const CMapTreeNode* pTopic) { m_layout.SettleTopic(pTopic); }
    void SettleShown(const CRect& rcShown) { m_layout.SettleShown(rcShown); }
    // The kept place of a topic for the paint, which only reads it: an
    // unplaced topic's is empty.
    const TopicPlace& ShownPlace(const CMapTreeNode* pTopic) const { return m_layout.ShownPlace(pTopic); }
    CPoint PendingMove(const CMapTreeNode* pTopic) const { return m_layout.PendingMove(pTopic); }
    // The road every edit takes, with what the edit changed on screen
    // (CMapEditRoad.cpp). The layout reports into it what it changed.
    CMapEditRoad m_editRoad{*this, *this};
    std::vector<CMapEditRoad::EditMarks>& m_editMarks = m_editRoad.m_editMarks;
    // Paints at once what waits when the window moved what it shows: the
    // moved pixels are on the screen already, and the rest of the picture
    // must reach it with them, not a frame later.
    void PaintAroundMovedPixels();
    bool m_bShownMoved = false; // moved pixels wait for the rest of the picture

    DECLARE_MESSAGE_MAP()
};
