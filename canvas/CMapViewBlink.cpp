// Blinking topics: a worker (CBlinkThread) keeps the rhythm and posts a
// tick; the window flips the visible phase of every blinking topic and
// repaints their boxes. The window stops the worker when it goes.
#include "canvas/CMapView.h"

#include "framework/AfxMsgMap.h"

namespace {

const DWORD BLINK_PERIOD_MS = 300;

} // namespace

void CMapView::StartBlink()
{
    if (m_hWnd == nullptr)
        return;
    if (!m_pBlinkThread)
        m_pBlinkThread = std::make_unique<CBlinkThread>(m_hWnd, BLINK_PERIOD_MS);
    try {
        m_pBlinkThread->Start();
        m_bBlinking = TRUE;
    } catch (CThreadException* e) {
        // Already running is blinking still; any other failure leaves it off.
        m_bBlinking = e->m_nCode == CThreadException::ALREADY_STARTED;
        e->Delete();
    }
}

// Every blinking topic is left shown.
void CMapView::StopBlink()
{
    if (m_pBlinkThread) {
        try {
            m_pBlinkThread->Stop(nullptr, INFINITE);
        } catch (CThreadException* e) {
            e->Delete();
        }
        m_pBlinkThread.reset();
    }
    m_bBlinking = FALSE;
    m_nBlinkPhase = 0;
    DrawBlinkPhase(1);
}

void CMapView::ToggleBlink()
{
    if (m_bBlinking)
        StopBlink();
    else
        StartBlink();
}

LRESULT CMapView::OnBlinkTick(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (!m_bBlinking)
        return 0;
    if (m_nBlinkPhase == 0) {
        DrawBlinkPhase(1);
        m_nBlinkPhase = 1;
    } else {
        DrawBlinkPhase(0);
        m_nBlinkPhase = 0;
    }
    return 1;
}

// The right tree, the left tree, then the floating topics. Only the boxes
// of the topics that change are read: the moves a layout left pending
// elsewhere stay pending. The worker ticks whether or not a topic blinks,
// and a walk over every topic of a large map is as long as a keystroke's
// whole work: the topics are walked only while the last walk found one
// blinking, or after some topic was set blinking since.
void CMapView::DrawBlinkPhase(int nVisible)
{
    const unsigned long long sets = CMapNode::GetBlinkSetCount();
    if (!m_bBlinkingTopicSeen && sets == m_nBlinkSetsSeen)
        return;
    m_nBlinkSetsSeen = sets;
    m_bBlinkingTopicSeen = false;
    for (const CLayoutIndex* index : {&GetRightIndex(), &GetLeftIndex(), &GetFloatIndex()}) {
        index->ForEachEntry([&](CMapNode* topic, CLayoutRecord* record) {
            if (!topic->m_nBlink)
                return;
            m_bBlinkingTopicSeen = true;
            if (topic->m_nVisiblePhase == nVisible)
                return;
            topic->m_nVisiblePhase = nVisible;
            if (m_hWnd != nullptr) {
                if (index != &GetFloatIndex())
                    SettleTopic(static_cast<CMapTreeNode*>(topic));
                CRect box = record->GetBox() + m_ptOrigin;
                InvalidateRect(&box, TRUE);
            }
        });
    }
}

void CMapView::OnDestroy()
{
    StopBlink();
    CMapBase::OnDestroy();
}
