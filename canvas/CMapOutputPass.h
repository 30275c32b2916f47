// CMapOutputPass: one drawing of the whole map for output. Construction
// lays the map out as the window shows it and measures everything it
// covers; the picture is (extent width + 12) x (extent height + 40) pixels
// with the extent's left-top corner at (0, 0). DrawBand then draws any run
// of its rows into a section of the picture's width, exactly as those rows
// come out of a drawing of the whole picture, so that an export can stream
// the map in bands of bounded size. Destruction puts the view's origin and
// client area back.
#pragma once

#include "canvas/CMapRender.h"
#include "framework/CRect.h"

#include <functional>
#include <memory>
#include <mutex>

class CAggCanvas;
class CMapView;
class CClientDC;
class CDC;

class CMapOutputPass {
public:
    explicit CMapOutputPass(CMapView& view);
    ~CMapOutputPass();
    CMapOutputPass(const CMapOutputPass&) = delete;
    CMapOutputPass& operator=(const CMapOutputPass&) = delete;

    // MAP_OUTPUT_OK, or MAP_OUTPUT_TOO_LARGE when no picture of the map's
    // size can be described (a side past the integer range).
    MapOutputStatus GetStatus() const { return m_status; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // The reference for sections the bands are drawn on (null: the screen).
    CDC* ReferenceDC() const;

    // Draws rows nTop .. nTop + height - 1 of the picture into the section
    // (as wide as the picture), every pixel opaque (see SetOpaque).
    void DrawBand(CSectionBitmap& band, int nTop);

    // Draws the picture in bands of at most nBandRows rows (the last band
    // from the top when bBottomFirst) and hands each to the sink, which
    // answers whether to go on. MAP_OUTPUT_TOO_LARGE when not even a band
    // of one row could be made; otherwise MAP_OUTPUT_OK, also when the sink
    // stopped (it knows why).
    //
    // Without a release the sink must be done with a band when it returns.
    // With one, the sink may go on reading a band (on another thread) while
    // the next are drawn: a band stays as it is until the sink gets the
    // band after the next, or until release is called, which comes before
    // the sections go.
    //
    // The bands are drawn on threads of their own, half the cores less two
    // (at least one, no more than four), while the sink takes them in order
    // on the caller's thread; each comes out as one thread draws it.
    using BandSink = std::function<bool(CSectionBitmap& band, int nTop)>;
    MapOutputStatus DrawBands(int nBandRows, bool bBottomFirst, const BandSink& sink,
                              const std::function<void()>& release = nullptr);

    // Whether DrawBands with bands of this many rows draws them on threads
    // of its own (unless none can be had), the caller only handing them to
    // the sink: a sink that keeps the caller busy then costs no drawing.
    bool DrawsAtOnce(int nBandRows) const;

    // Whether DrawBand makes every pixel's fourth byte 0xFF (it does unless
    // told otherwise; encoders that drop the byte need not pay for it).
    void SetOpaque(bool bOpaque) { m_bOpaque = bOpaque; }

    // The rows of a band drawn when nothing else says: as many as fit the
    // band budget (and the render limit), at least one.
    int BandRows() const;

    // Test hooks: bitmaps of more pixels than this are refused as too large
    // (a negative value restores the built-in limit); the rows of an export's
    // band (0 restores the budget).
    static void SetPixelLimit(long long nPixels);
    static long long PixelLimit();
    static void SetBandRows(int nRows);
    // Test hook: how many threads draw the bands (0 restores the cores).
    static void SetDrawThreads(unsigned nThreads);

private:
    // What DrawBands hands the sink: the band drawn nth (0 first).
    struct BandPlan {
        int nBands;
        int nBandRows;
        bool bBottomFirst;
        int Top(int nOrder) const { return (bBottomFirst ? nBands - 1 - nOrder : nOrder) * nBandRows; }
    };
    // The band drawn with the painter's own canvas; lock: shared with the
    // painters of the bands drawn at the same time (null: none).
    void DrawBandWith(CSectionBitmap& band, int nTop, CAggCanvas& canvas, std::mutex* pShared);
    MapOutputStatus DrawBandsInTurn(const BandPlan& plan, const BandSink& sink,
                                    const std::function<void()>& release);
    // False when no section or thread could be had for them (nothing drawn).
    BandPlan PlanBands(int nBandRows, bool bBottomFirst) const;
    static unsigned DrawThreads();
    bool DrawBandsAtOnce(const BandPlan& plan, unsigned nThreads, const BandSink& sink,
                         const std::function<void()>& release);

    CMapView& m_view;
    std::unique_ptr<CClientDC> m_pReference;
    HFONT m_hWindowFont = nullptr;
    CPoint m_ptSavedOrigin;
    CRect m_rcSavedClient;
    CRect m_rcExtent;
    CSize m_sizeLayout;
    bool m_bKeepMeasures = false;
    bool m_bOpaque = true;
    MapOutputStatus m_status = MAP_OUTPUT_TOO_LARGE;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
