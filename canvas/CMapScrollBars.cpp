// The map view's scroll bars: their ranges from the content, the
// positions, scrolling by lines, pages, thumbs and into view, and drawing
// a shown bar again only when its thumb or looks changed.
#include "canvas/CMapScrollBars.h"

#include "canvas/CMapView.h"
#include "framework/CPhaseClock.h"
#include "framework/CScrollBarShaft.h"

#include <algorithm>
#include <cstring>

void CMapScrollBars::ScrollToCentre()
{
    if (m_view.m_hWnd == nullptr)
        return;
    m_view.SetScrollPos(SB_HORZ, 0, FALSE);
    m_view.SetScrollPos(SB_VERT, 0, FALSE);
    m_view.UpdateOrigin();
}

void CMapScrollBars::Update()
{
    // Until the first layout the content is unknown: the bars stay as made.
    if (m_view.m_hWnd == nullptr || m_view.m_nLayoutCount == 0)
        return;
    QUILLMERE_PHASE("scroll bars");
    CRect client;
    m_view.GetClientRect(&client);
    UpdateScrollBar(SB_VERT, client.Height(), m_view.m_rcContent.top, m_view.m_rcContent.bottom);
    UpdateScrollBar(SB_HORZ, client.Width(), m_view.m_rcContent.left, m_view.m_rcContent.right);
}

// A bar reaches 30 pixels beyond the content on both ends; it goes only
// when the client area holds the content with that margin.
// Every paint ends here: a bar is set only when its range, page or
// visibility changes, and a shown one drawn again only when that moves its
// thumb.
void CMapScrollBars::UpdateScrollBar(int nBar, int nClient, int nMin, int nMax)
{
    const bool shown = (m_view.GetStyle() & (nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
    if (nClient < nMax - nMin + CMapView::SCROLL_MARGIN) {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = nMin - CMapView::SCROLL_MARGIN;
        info.nMax = nMax + CMapView::SCROLL_MARGIN;
        info.nPage = static_cast<UINT>(nClient);
        SCROLLINFO now = {};
        now.cbSize = sizeof(now);
        now.fMask = SIF_RANGE | SIF_PAGE;
        if (shown && ::GetScrollInfo(m_view.m_hWnd, nBar, &now) && now.nMin == info.nMin &&
            now.nMax == info.nMax && now.nPage == info.nPage)
            return;
        if (shown)
            SetShownBar(nBar, [&]() { m_view.SetScrollInfo(nBar, &info, FALSE); });
        else
            m_view.SetScrollInfo(nBar, &info, TRUE);
        ::EnableScrollBar(m_view.m_hWnd, nBar, ESB_ENABLE_BOTH);
        ::ShowScrollBar(m_view.m_hWnd, nBar, TRUE);
    } else if (shown || m_view.GetScrollPos(nBar) != 0) {
        m_view.SetScrollPos(nBar, 0, FALSE);
        ::ShowScrollBar(m_view.m_hWnd, nBar, FALSE);
    }
}

void CMapScrollBars::SetShownBar(int nBar, const std::function<void()>& set)
{
    Held& held = m_held[nBar == SB_VERT ? 1 : 0];
    if (!held.bWaiting) {
        held.before = {};
        held.before.cbSize = sizeof(held.before);
        held.bKnown = ::GetScrollBarInfo(m_view.m_hWnd, nBar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL,
                                         &held.before) != FALSE;
    }
    set();
    if (m_bHolding) {
        held.bWaiting = true;
        return;
    }
    DrawChanged(nBar, held.bKnown ? &held.before : nullptr);
}

void CMapScrollBars::DrawChanged(int nBar, const SCROLLBARINFO* pBefore)
{
    // (the bar's own values set again with drawing on draw it whole)
    const auto drawWhole = [&]() {
        SCROLLINFO values = {};
        values.cbSize = sizeof(values);
        values.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        if (::GetScrollInfo(m_view.m_hWnd, nBar, &values))
            ::SetScrollInfo(m_view.m_hWnd, nBar, &values, TRUE);
    };
    SCROLLBARINFO after = {};
    after.cbSize = sizeof(after);
    if (pBefore == nullptr ||
        !::GetScrollBarInfo(m_view.m_hWnd, nBar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, &after)) {
        drawWhole();
        return;
    }
    const SCROLLBARINFO& before = *pBefore;
    // (the states of the bar and of its two arrows; the others are the
    // parts of the shaft, which a thumb at an end leaves without a track)
    const auto barOrArrowsChanged = [&]() {
        for (int part : {0, 1, 5})
            if (before.rgstate[part] != after.rgstate[part])
                return true;
        return false;
    };
    if (!::EqualRect(&before.rcScrollBar, &after.rcScrollBar) || barOrArrowsChanged()) {
        drawWhole();
        return;
    }
    // A thumb that moved, in a bar whose arrows stayed as they were, is
    // drawn with the track round it; the arrows stay.
    if ((before.dxyLineButton != after.dxyLineButton || before.xyThumbTop != after.xyThumbTop ||
         before.xyThumbBottom != after.xyThumbBottom ||
         std::memcmp(before.rgstate, after.rgstate, sizeof(before.rgstate)) != 0) &&
        !CScrollBarShaft::Draw(m_view.m_hWnd, nBar, after))
        drawWhole();
}

void CMapScrollBars::Hold()
{
    // (once per change: its bars are drawn with the DC that this readies)
    if (!m_bHolding && m_view.m_hWnd != nullptr)
        CScrollBarShaft::Ready(m_view.m_hWnd);
    m_bHolding = true;
}

void CMapScrollBars::ReadyHeld()
{
    if (m_view.m_hWnd != nullptr && (m_held[0].bWaiting || m_held[1].bWaiting))
        CScrollBarShaft::Ready(m_view.m_hWnd);
}

void CMapScrollBars::DrawHeld()
{
    m_bHolding = false;
    for (int nBar : {SB_HORZ, SB_VERT}) {
        Held& held = m_held[nBar == SB_VERT ? 1 : 0];
        if (!held.bWaiting)
            continue;
        held.bWaiting = false;
        if (m_view.m_hWnd != nullptr && (m_view.GetStyle() & (nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)))
            DrawChanged(nBar, held.bKnown ? &held.before : nullptr);
    }
}

void CMapScrollBars::ReleaseHold()
{
    if (!m_bHolding)
        return;
    if (m_view.m_hWnd == nullptr || !::GetUpdateRect(m_view.m_hWnd, nullptr, FALSE))
        DrawHeld();
}

// A thumb message carries only 16 bits of the place, and a large map's bar
// goes past 32767: the bar's own track position has all 32. It is taken
// when its low 16 bits are the message's, i.e. when the message is about
// that thumb.
UINT CMapScrollBars::ThumbPosition(int nBar, UINT nSBCode, UINT nPos) const
{
    if ((nSBCode != SB_THUMBTRACK && nSBCode != SB_THUMBPOSITION) || m_view.m_hWnd == nullptr)
        return nPos;
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_TRACKPOS;
    if (::GetScrollInfo(m_view.m_hWnd, nBar, &info) && LOWORD(info.nTrackPos) == LOWORD(nPos))
        return static_cast<UINT>(info.nTrackPos);
    return nPos;
}

// Lines are one pixel, pages one client extent; the thumb codes take the
// position given, which is how other code scrolls to a place.
void CMapScrollBars::Scroll(int nBar, UINT nSBCode, UINT nPos)
{
    if (m_view.m_hWnd == nullptr)
        return;
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    m_view.GetScrollInfo(nBar, &info);
    CRect client;
    m_view.GetClientRect(&client);
    const int page = nBar == SB_VERT ? client.Height() : client.Width();
    const int limit = info.nMax - std::max<int>(static_cast<int>(info.nPage) - 1, 0);
    int pos = info.nPos;
    switch (nSBCode) {
    case SB_LINEUP:
        pos = std::max(pos - 1, info.nMin);
        break;
    case SB_LINEDOWN:
        pos = std::min(pos + 1, limit);
        break;
    case SB_PAGEUP:
        pos = std::max(pos - page, info.nMin);
        break;
    case SB_PAGEDOWN:
        pos = std::min(pos + page, limit);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = static_cast<int>(nPos);
        break;
    default:
        return;
    }
    SetScrollPosition(nBar, pos);
}

// The window moves what it shows and paints what comes into view.
void CMapScrollBars::SetScrollPosition(int nBar, int nPos)
{
    m_view.UpdateOrigin();
    const CPoint before = m_view.m_ptOrigin;
    SetBarPosition(nBar, nPos);
    m_view.UpdateOrigin();
    if (m_view.m_ptOrigin == before)
        m_view.Invalidate(FALSE);
    else
        m_view.m_editRoad.ScrollShown(CPoint(m_view.m_ptOrigin.x - before.x, m_view.m_ptOrigin.y - before.y));
}

void CMapScrollBars::SetBarPosition(int nBar, int nPos)
{
    if (m_view.GetStyle() & (nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))
        SetShownBar(nBar, [&]() { m_view.SetScrollPos(nBar, nPos, FALSE); });
    else
        m_view.SetScrollPos(nBar, nPos, TRUE);
}

// The bars are set first and the window's pixels moved once, on both axes
// together: each move of them is a transfer of the whole window.
void CMapScrollBars::EnsureVisible(const CMapTreeNode* pTopic)
{
    if (m_view.m_hWnd == nullptr)
        return;
    m_view.UpdateOrigin();
    const CPoint before = m_view.m_ptOrigin;
    BringIntoView(pTopic);
    m_view.m_editRoad.ScrollShown(CPoint(m_view.m_ptOrigin.x - before.x, m_view.m_ptOrigin.y - before.y));
}

// Each side of the topic's box that lies outside the client area is
// brought 30 pixels inside it: left before right, top before bottom.
void CMapScrollBars::BringIntoView(const CMapTreeNode* pTopic)
{
    const CLayoutRecord* record = pTopic != nullptr ? m_view.FindTopicEntry(pTopic) : nullptr;
    if (record == nullptr || m_view.m_hWnd == nullptr)
        return;
    QUILLMERE_PHASE("scroll into view");
    m_view.SettleTopic(pTopic);
    m_view.UpdateOrigin();
    struct Axis {
        int bar;
        LONG CRect::*low;
        LONG CRect::*high;
    };
    for (const Axis& axis :
         {Axis{SB_HORZ, &CRect::left, &CRect::right}, Axis{SB_VERT, &CRect::top, &CRect::bottom}}) {
        CRect box = record->GetBox() + m_view.m_ptOrigin;
        if (box.*axis.low < m_view.m_rcClient.*axis.low) {
            SetBarPosition(axis.bar, m_view.GetScrollPos(axis.bar) + box.*axis.low -
                                         (m_view.m_rcClient.*axis.low + CMapView::SCROLL_MARGIN));
            m_view.UpdateOrigin();
            box = record->GetBox() + m_view.m_ptOrigin;
        }
        if (box.*axis.high > m_view.m_rcClient.*axis.high) {
            SetBarPosition(axis.bar, m_view.GetScrollPos(axis.bar) + box.*axis.high -
                                         (m_view.m_rcClient.*axis.high - CMapView::SCROLL_MARGIN));
            m_view.UpdateOrigin();
        }
    }
}
