// CMapScrollBars: the map view's two scroll bars. Their ranges reach 30
// pixels beyond the content on both ends; a scroll moves what the window
// shows and paints only what comes into view. The view owns one and keeps
// its scrolling entry points as calls into it.
#pragma once

#include "framework/CRect.h"

#include <windows.h>

#include <functional>

class CMapTreeNode;
class CMapView;

class CMapScrollBars {
public:
    explicit CMapScrollBars(CMapView& view) : m_view(view) {}
    CMapScrollBars(const CMapScrollBars&) = delete;
    CMapScrollBars& operator=(const CMapScrollBars&) = delete;

    // The ranges from the content extent (nothing until the first layout).
    void Update();
    // A bar's message: lines are one pixel, pages one client extent; the
    // thumb codes take the position given, which is how other code scrolls
    // to a place.
    void OnScroll(int nBar, UINT nSBCode, UINT nPos)
    {
        Scroll(nBar, nSBCode, ThumbPosition(nBar, nSBCode, nPos));
    }
    void Scroll(int nBar, UINT nSBCode, UINT nPos);
    // Both positions back to 0.
    void ScrollToCentre();
    // Scrolls so that the topic's box lies 30 pixels inside the window.
    void EnsureVisible(const CMapTreeNode* pTopic);
    // The same with the bars alone: the window's pixels stay where they
    // are, for the caller to move once with its own moves.
    void BringIntoView(const CMapTreeNode* pTopic);

    // While held, a shown bar takes its new values without being drawn;
    // DrawHeld draws each bar whose thumb or looks changed since the hold
    // began and ends the hold. A key that moves the map holds the bars
    // until the map's paint, so that they change on the screen with it.
    void Hold();
    void DrawHeld();
    // Readies the held bars' drawing to reach the screen with what the
    // paint copies to the window next (CScrollBarShaft::Ready): for the
    // map's paint, before its copy. Hold readies it too, for a key whose
    // window moves its pixels before the paint.
    void ReadyHeld();
    // Ends a hold: the held bars are drawn by the paint that waits, or now
    // when the window waits for none.
    void ReleaseHold();

private:
    UINT ThumbPosition(int nBar, UINT nSBCode, UINT nPos) const;
    void SetScrollPosition(int nBar, int nPos);
    // The bar's position set (the system keeps it in the bar's range),
    // the window's pixels left where they are.
    void SetBarPosition(int nBar, int nPos);
    void UpdateScrollBar(int nBar, int nClient, int nMin, int nMax);
    // A shown bar's new values set without drawing it, and the bar drawn
    // only when that moved its thumb or changed how it looks: on a large
    // map a range or position that changes by a few pixels leaves the thumb
    // where it was, and drawing a bar costs milliseconds. A thumb that
    // only moved has the shaft drawn, not the arrows (CScrollBarShaft),
    // where the system's style allows; while held, the bar is drawn so when
    // the hold ends. `set` sets the values without drawing.
    void SetShownBar(int nBar, const std::function<void()>& set);
    // Draws the bar as it now is, after it looked as `pBefore` says (null:
    // unknown): whole, or the shaft alone when only the thumb moved, or not
    // at all when nothing that shows changed.
    void DrawChanged(int nBar, const SCROLLBARINFO* pBefore);

    CMapView& m_view;
    // A bar held since its first change, and how it looked then.
    struct Held {
        bool bWaiting = false;
        bool bKnown = false; // the system told how it looked
        SCROLLBARINFO before = {};
    };
    bool m_bHolding = false;
    Held m_held[2]; // horizontal, vertical
};
