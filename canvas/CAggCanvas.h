// CAggCanvas: the anti-aliased drawing context of the map, the tab strip and
// the bars, over a 32-bit bottom-up pixel buffer that the caller owns (the
// bits of a DIB section, copied to the screen afterwards).
//
// Call order: Attach a buffer, then draw; each primitive rasterises and
// renders at once. Attach again for the next buffer; the text scale stays.
//
// Colours: each primitive takes either a Windows colour value and an opacity,
// or (the ...Rgb workers) three components on a 0..256 scale and an opacity.
// The colour form passes 0..254 through and turns 255 into 256; the worker
// stores round(c / 256 * 255), so 0..128 stay, 129..254 lose one, 256 gives
// 255. Opacity is 0.0..1.0. Coordinates are pixels, y down; a stroke of width
// w reaches w / 2 to each side of its path (butt caps, miter joins).
#pragma once

#include "framework/AfxTypes.h"

#include <memory>

class CAggCanvas {
public:
    CAggCanvas();
    virtual ~CAggCanvas();
    CAggCanvas(const CAggCanvas&) = delete;
    CAggCanvas& operator=(const CAggCanvas&) = delete;

    // Row 0 of the canvas is the last row of the buffer in memory. The buffer
    // is filled with opaque white, unless it is empty (then nothing draws)
    // or the caller fills the whole of it itself (bFillWhite false).
    void Attach(void* pPixels, unsigned nWidth, unsigned nHeight, bool bFillWhite = true);
    // Whether a buffer is attached (Attach with no buffer detaches).
    bool IsAttached() const;
    // From the next Attach on, the buffer is the strip of rows nTop ..
    // nTop + height - 1 of a picture nFullHeight rows tall, and coordinates
    // are the whole picture's: shapes are cut where the whole picture would
    // cut them, so every row comes out as it would on the whole picture, and
    // what lies wholly above or below the strip makes no cells. nFullHeight
    // 0 ends it (the buffer is the picture).
    void SetStrip(int nTop, unsigned nFullHeight);
    // From the next Attach of a whole picture, geometry is cut this far
    // outside the buffer instead of at its edges (0, the default): a pixel
    // then comes out the same wherever the picture is moved by whole
    // pixels, as a window that scrolls what it shows needs.
    void SetCutMargin(double dMargin);
    // Until the next Attach, only the pixels of the rectangle (right and
    // bottom excluded) change; everything is rasterised as without it, so
    // those pixels come out as a drawing of the whole buffer makes them.
    void SetClip(const RECT& rect);

    // The zoom in per cent (100 after construction); text along a curve is
    // drawn scale / 10 pixels high.
    void SetTextScale(int nScale) { m_nTextScale = nScale; }
    int GetTextScale() const { return m_nTextScale; }

    void DrawLine(double x1, double y1, double x2, double y2, double width, COLORREF color, double opacity);
    void DrawLineRgb(double x1, double y1, double x2, double y2, double width, int r, int g, int b,
                     double opacity);

    // A radius that does not fit the rectangle is reduced; 0 gives square corners.
    void DrawRoundRect(double x1, double y1, double x2, double y2, double radius, double width,
                       COLORREF color, double opacity);
    void DrawRoundRectRgb(double x1, double y1, double x2, double y2, double radius, double width, int r,
                          int g, int b, double opacity);
    void DrawDashedRoundRect(double x1, double y1, double x2, double y2, double radius, double width,
                             COLORREF color, double opacity);
    void DrawDashedRoundRectRgb(double x1, double y1, double x2, double y2, double radius, double width,
                                int r, int g, int b, double opacity);
    void FillRoundRect(double x1, double y1, double x2, double y2, double radius, COLORREF color,
                       double opacity);
    void FillRoundRectRgb(double x1, double y1, double x2, double y2, double radius, int r, int g, int b,
                          double opacity);

    // Dashes are 6 on, 3 off, starting at the first point. The polyline is
    // P1-P2, P2-P3, P3-P4, each segment with a pattern of its own.
    void DrawDashedLineRgb(double x1, double y1, double x2, double y2, double width, int r, int g, int b,
                           double opacity);
    void DrawDashedPolylineRgb(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4, double width, int r, int g, int b, double opacity);
    // Queues the dashed curve with its head to be rasterised on a thread of
    // the canvas's own, for a DrawDashedBezierArrow to come: StartPrepared
    // hands what was queued to the thread, and the caller draws other
    // things meanwhile. What is not drawn is dropped by the next Attach,
    // SetStrip, SetCutMargin or SetClip. A drawing comes out the same
    // prepared or not.
    void PrepareDashedBezierArrow(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                  double y4, double width);
    // The same for a DrawBezier(Rgb) and a FillTaperedBezierRgb to come.
    void PrepareBezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double width);
    void PrepareTaperedBezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4);
    void StartPrepared();
    // While on, what the thread made of the shapes of a drawing is kept
    // when the drawing is done: the same shape prepared again under the
    // same buffer size, strip, margin and clip is not rasterised again.
    // Off after construction; what was kept stays, within a bound.
    void KeepPrepared(bool bKeep);

    // steps 0: as many points as the radii need to look round.
    void DrawEllipseRgb(double cx, double cy, double rx, double ry, unsigned steps, double width, int r,
                        int g, int b, double opacity);
    void FillEllipseRgb(double cx, double cy, double rx, double ry, unsigned steps, int r, int g, int b,
                        double opacity);

    // Cubic curves from P1 to P4 with control points P2 and P3.
    void DrawBezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                    double width, COLORREF color, double opacity);
    void DrawBezierRgb(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double width, int r, int g, int b, double opacity);
    // The branch body: the curve, and back along a second curve whose first
    // control point is moved off by 10 pixels times (1 + the chord's slope),
    // so the body is thick at P1 and runs out to a point at P4.
    void FillTaperedBezierRgb(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4, int r, int g, int b, double opacity);
    // Dashed curve ending in a filled arrowhead (tip at P4, 10 long, 10 wide).
    // One prepared with the same points and width under the same buffer,
    // strip, margin and clip is blended from what the second thread made.
    void DrawDashedBezierArrow(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4, double width, int r, int g, int b, double opacity);

    // The speech bubble round the box (x, y, w, h) grown by 4: rounded
    // corners and a tail under the bottom edge, tail pixels from x.
    void DrawCurvedBox(double x, double y, double w, double h, double tail, double width, COLORREF color,
                       double opacity);
    void DrawCurvedBoxRgb(double x, double y, double w, double h, double tail, double width, int r, int g,
                          int b, double opacity);

    // Text (ANSI code page, lines split at line feeds) laid along the curve,
    // read from P1 to P4: the first line 3 pixels on the left of the curve's
    // direction (above a curve drawn left to right), each further line one
    // line further on the other side. Line k is centred on the curve when
    // its width (pLineWidths[k], measured by the caller; nLineWidths entries)
    // is less than the curve's length, else starts at P1; text past the end
    // of the curve is cut. Glyphs come from the face on the device context,
    // nHeight pixels high (character height), or GetTextScale() / 10 pixels
    // when nHeight is 0; lines are that far apart. Nothing is drawn when the
    // face cannot be had. r, g, b are on the 0..256 scale.
    void DrawTextOnBezier(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                          double y4, double r, double g, double b, double opacity, LPCSTR pszText,
                          const int* pLineWidths, int nLineWidths, HDC hDC, LPCSTR pszFace, int nHeight = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
    int m_nTextScale = 100;
};
