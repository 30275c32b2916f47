// CMapPainter: draws a laid-out map. One painter is one paint: it is made
// with everything that paint draws on and with (the DC and the canvas, the
// origin, the zoom, the rectangle that changes) and reads the map, its
// layout and its measures through the view's read-only lookups. Nothing of
// a paint is kept in the view, so that the window, the output bands and a
// test draw the same map each through a painter of its own.
//
// The trees are drawn children first, each branch to a child before its
// topic; then the selected line's handles, the relationship lines, the
// pictures, the floating topics, the boundaries and the decorations
// (CMapPainterObjects.cpp). With the paint index ready only what reaches
// into the drawn rectangle is walked (CMapPainterIndex.cpp).
//
// GDI (text, solid fills, the central gradient, images) and the AGG canvas
// draw into the same section bitmap; Canvas() flushes GDI's batch before
// every canvas primitive so that the two keep their order.
#pragma once

#include "canvas/CAggCanvas.h"
#include "framework/CDC.h"
#include "framework/CPoint.h"
#include "framework/CRect.h"
#include "framework/CSize.h"

#include <mutex>
#include <vector>

class CMapView;
class CMapNode;
class CMapTreeNode;
class CMapFloatNode;
class CMapPicture;
class CMapLink;
class CMapCurve;
class CMapViewServices;
class CTextWidths;

class CMapPainter {
public:
    // What one paint draws on. The drawing's coordinates are map
    // coordinates plus the origin; a section that shows the drawing's rows
    // from nTop on has the DC's viewport and the canvas's strip set by the
    // caller to put them there.
    struct Surface {
        CDC* pDC = nullptr; // a memory DC with the 32-bit section of pBits selected
        CAggCanvas* pCanvas = nullptr;
        void* pBits = nullptr;
        CSize size; // the section's pixels
        int nTop = 0;
        CPoint ptOrigin;
        int nZoom = 100;
        // Only this part of the drawing changes (the rest keeps what the
        // section held) and only what reaches into it is drawn; null: all
        // of the section.
        const CRect* pClip = nullptr;
        // Painters drawing at once on threads of their own share this lock:
        // what a paint reads from the view that its first reader makes (the
        // measures and fonts, the marker images, the kept central shade) is
        // read under it. Null: the paint is alone.
        std::mutex* pShared = nullptr;
        // The part of the drawing the paint changes.
        CRect Drawn() const;
    };

    // The map must be laid out, and settled where it is drawn (SettleShown
    // over Drawn(), or SettlePlaces when the paint index is not ready).
    CMapPainter(CMapView& view, const Surface& surface);
    CMapPainter(const CMapPainter&) = delete;
    CMapPainter& operator=(const CMapPainter&) = delete;

    // The paint: the drawn rectangle filled with the DC's background colour
    // and everything that reaches into it drawn. The canvas is attached to
    // the section for the call only.
    void Draw();

    // The passes a paint runs, drawn on the canvas as it is attached.
    void DrawTopicsRight(const CMapTreeNode* pTopic);
    void DrawTopicsLeft(const CMapTreeNode* pTopic);
    void DrawTopic(const CMapTreeNode* pTopic, const CString& strText, int x, int y, int w, int h);
    // Alignment 1 left, 2 centred.
    void DrawTopicText(int x, int y, const CString& strText, const CString& strRuns, LPCSTR pszFace,
                       int nSize, BOOL bMasked, int nAlign);
    void DrawPlainText(int x, int y, const CString& strText, COLORREF color, LPCSTR pszFace, int nSize,
                       BOOL bMasked, int nAlign);
    void DrawRelationHandles();
    void DrawRelationLines();
    void DrawPictures();
    void DrawFloatingTopics();
    void DrawBoundariesLeft(const CMapTreeNode* pRoot);
    void DrawBoundariesRight(const CMapTreeNode* pRoot);
    void DrawDecorations();

    // The paint index: built at the end of every layout, from what it
    // placed, with the origin the layout's lines were placed at.
    static void BuildIndex(CMapView& view, CDC* pDC, CPoint origin);
    // Whether paints use the index when it is ready (the default) or walk
    // the whole map; the benchmarks compare the two.
    static void SetIndexUsed(bool bUsed);
    static bool IsIndexUsed();

private:
    // The window colour of a selected topic's or floating topic's box.
    static constexpr COLORREF SELECTED_BACKGROUND = 0xC8FFFF;
    // Where a topic's branches start and its knob sits (map coordinates),
    // from its measured size.
    struct BranchStart {
        CSize size;
        CPoint start;
        CPoint knob;
    };
    // One piece of a tree the paint draws: the branch from pTopic to
    // pChild, ending at the child's box, or (no child) the topic with its
    // knob.
    struct ShownPiece {
        const CMapTreeNode* pTopic;
        const CMapTreeNode* pChild;
        CRect childBox;
        BranchStart branch;
        bool bRight;
    };

    CMapView& m_view;
    CDC* m_pDC;
    CAggCanvas& m_canvas;
    const Surface m_surface;
    const CPoint m_ptOrigin;
    // Whether a drawing reaches into what the paint changes.
    const CRect m_rcDrawn;
    std::vector<ShownPiece> m_shownPieces;
    std::vector<unsigned> m_paintHits;
    // The text being drawn: each character's extent but the line feeds',
    // a star's (masked text) and an "A"'s (a line with no character).
    struct TextMeasures {
        std::vector<CSize> extents;
        CSize star;
        CSize letter;
    } m_textMeasures;

    CAggCanvas& Canvas();
    // Held while the paint reads what it shares with others drawn at once.
    std::unique_lock<std::mutex> LockShared() const;
    CSize TopicSize(const CMapTreeNode* pTopic);
    bool IsOnScreen(int left, int top, int right, int bottom) const;
    bool MeetsSurface(const CRect& rect) const
    {
        return IsOnScreen(rect.left + m_ptOrigin.x, rect.top + m_ptOrigin.y, rect.right + m_ptOrigin.x,
                          rect.bottom + m_ptOrigin.y);
    }

    // The trees (CMapPainter.cpp).
    void DrawTopics(const CMapTreeNode* pTopic, bool bRight);
    BranchStart GetBranchStart(const CMapTreeNode* pTopic, CSize size, bool bRight) const;
    void DrawTopicKnob(const CMapTreeNode* pTopic, CPoint knob, bool bRight);
    // The child's box is passed: a child the paint passes over may still
    // have a move pending.
    void DrawConnector(const CMapTreeNode* pTopic, const CMapTreeNode* pChild, const CRect& childBox,
                       CPoint start, bool bRight);
    void PrepareConnector(const CMapTreeNode* pTopic, const CMapTreeNode* pChild, const CRect& childBox,
                          CPoint start, bool bRight);
    // The branch's curve, in the drawing's pixels; false when it stays off the surface.
    bool ConnectorPoints(const CMapTreeNode* pChild, const CRect& childBox, CPoint start, bool bRight,
                         CPoint (&pts)[4], bool bRoot) const;
    void DrawKnob(const CMapTreeNode* pTopic, int x, int cy);
    void DrawMemo(const CMapTreeNode* pTopic);
    void DrawTopicBackground(const CMapTreeNode* pTopic, int x, int y, int w, int h);
    void DrawCentralBackground(const CMapTreeNode* pRoot, int w, int h);
    // Fills the ellipse of w x h at (x, y) with the shade from `first` to
    // `second`, from the view's kept copy when it is of the same size and
    // colours.
    void FillCentralShade(CMapViewServices& services, int x, int y, int w, int h, COLORREF first,
                          COLORREF second);
    void DrawTopicSigns(const CMapTreeNode* pTopic, const CString& strText, int x, int y, int w);
    void DrawTextLines(int x, int y, const CString& strText, const CString* pRuns, COLORREF color,
                       LPCSTR pszFace, int nSize, BOOL bMasked, int nAlign);
    // The bytes of the character at i as DrawTextLines takes them: a byte
    // of 0x80 or more with the next one, any other alone.
    static int CharacterBytes(LPCSTR pszText, int i, int nLength);
    // Measures into m_textMeasures, in the font the DC has selected.
    void MeasureCharacters(LPCSTR pszText, int nLength, CTextWidths& kept);
    void DrawMarkerIcon(int x, int y, const CMapNode* pTopic);
    void DrawMarkerImage(int x, int y, int nMarker);
    void DrawAttachmentIcon(int x, int y, HICON hIcon);

    // Integer wrappers over the canvas, opaque unless an opacity is given.
    // A colour component on the canvas's 0..256 scale, where full is 256.
    static int Component(int c) { return c == 255 ? 256 : c; }
    void DrawBranchBezier(const CPoint (&pts)[4], COLORREF color);
    void DrawBranchCurve(const CPoint (&pts)[4], COLORREF color);
    void DrawLine(int x1, int y1, int x2, int y2, COLORREF color);
    void DrawDashedLine(int x1, int y1, int x2, int y2, COLORREF color);
    void DrawEllipse(const CRect& rect, COLORREF color, int nWidth);
    void FillDot(CPoint pt, COLORREF color);
    void DrawRoundFrame(int x1, int y1, int x2, int y2, COLORREF color, double opacity);
    void DrawRectFrame(int x1, int y1, int x2, int y2, COLORREF color, double opacity);

    // The objects round the trees (CMapPainterObjects.cpp).
    void DrawMapObjects();
    void DrawRelationLine(const CMapLink& link);
    void PrepareRelationLine(const CMapLink& link);
    void PrepareRelationLines();
    void DrawRelationCurve(const CPoint (&pts)[4], COLORREF color, const CString& strText, LPCSTR pszFace,
                           int nSize, const int (&widths)[2]);
    void DrawElbowLine(const CMapLink& link, CPoint start, CPoint end);
    // The widths of a label's first two lines.
    void LabelWidths(const CString& strText, LPCSTR pszFace, int nSize, int (&widths)[2]);
    // Labels along curves are as high as the map's text of their face and size.
    void DrawTextOnCurve(const CPoint (&pts)[4], COLORREF color, const CString& strText, LPCSTR pszFace,
                         int nSize, const int (&widths)[2]);
    void DrawDashedPolyline(const CPoint (&pts)[4], COLORREF color);
    void DrawPicture(const CMapPicture* pPicture);
    void DrawPictureSelection(int x, int y, int w, int h);
    void DrawFloatingTopic(const CMapFloatNode* pTopic);
    void DrawBoundaries(const CMapTreeNode* pRoot, const CMapTreeNode* pTopic);
    void DrawBoundary(const CMapTreeNode* pTopic);
    void DrawDecoration(const CMapCurve& curve);
    // What a picture covers with its selection frame (map coordinates).
    static CRect PictureFrame(const CMapPicture& picture);
    // An elbow line's corners; false when its topics are on different sides.
    static bool ElbowPoints(const CMapLink& link, CPoint start, CPoint end, CPoint (&pts)[4]);

    // What a paint finds by where it lies (CMapPainterIndex.cpp), with the
    // same members as the whole walk, so the pixels are the same.
    void DrawIndexedPieces();
    // The branch's pieces that meet the surface, in DrawTopics' order; the
    // topics that carry a boundary are gathered in the order DrawBoundaries
    // draws them. The branches' curves are handed to the canvas's thread
    // from the same list they are drawn from.
    void CollectShownBranch(const CMapTreeNode* pTopic, bool bRight,
                            std::vector<const CMapTreeNode*>& boundaries);
    void DrawPaintItem(unsigned nId);
    static void IndexMapObjects(CMapView& view, CDC* pDC, CPoint origin);
    static void AddPaintItem(CMapView& view, const CRect& bounds, int nKind, void* pObject);
    // The rectangle a label laid along the curve may reach.
    static CRect CurveLabelBounds(CMapView& view, const CPoint (&pts)[4], const CString& strText,
                                  LPCSTR pszFace, int nSize);
};
