#include "document/CMapNode.h"

#include "document/ColorText.h"

#include <windows.h>

#include <ctime>
#include <string>

std::atomic<long long> CMapNode::s_nCodeCounter{0};
std::atomic<unsigned long long> CMapNode::s_nSerialCounter{0};
unsigned long long CMapNode::s_nBlinkSetCount = 0;

namespace {

// The current time in seconds. The C library asks the system for its time
// zone on every call, which costs more than making a topic; a map read from
// a file makes one topic after another, so the time is asked again only once
// the tick count says a second has passed. Topics are made on two threads
// at once (CTopicStock): the most a race costs is one more look at the time.
long long CurrentSeconds()
{
    static std::atomic<bool> s_bKnown{false};
    static std::atomic<long long> s_nSeconds{0};
    static std::atomic<ULONGLONG> s_nTicks{0};
    const ULONGLONG now = GetTickCount64();
    if (s_bKnown.load(std::memory_order_acquire) && now - s_nTicks.load(std::memory_order_relaxed) < 1000)
        return s_nSeconds.load(std::memory_order_relaxed);
    const long long seconds = static_cast<long long>(time(nullptr));
    s_nSeconds.store(seconds, std::memory_order_relaxed);
    s_nTicks.store(now, std::memory_order_relaxed);
    s_bKnown.store(true, std::memory_order_release);
    return seconds;
}

const CFontName& DefaultFace()
{
    static const CFontName s_face("新宋体");
    return s_face;
}

} // namespace

CMapNode::CMapNode() : m_strFont(DefaultFace())
{
    NewCode();
}

void CMapNode::NewCode()
{
    // time_t is wider than long on this platform; a long long keeps the same
    // digits and does not wrap in 2038.
    const long long counter = s_nCodeCounter.fetch_add(1, std::memory_order_relaxed);
    m_strCode = CString(("N" + std::to_string(CurrentSeconds() + counter)).c_str());
}

int CMapNode::GetUnitFlags() const
{
    return (m_icon.m_nFlag ? UNIT_ICON : 0) | (m_attachment.m_nFlag ? UNIT_ATTACHMENT : 0);
}

CString CMapNode::GetColorText() const
{
    return ColorToHex(m_crText);
}

CString CMapNode::GetBorderText() const
{
    return ColorToHex(m_crBranch);
}

CString CMapNode::GetEdgeText() const
{
    return ColorToHex(m_crEdge);
}

CString CMapNode::GetPlainRuns() const
{
    return EncodeColorRuns(m_text.m_strText, PlainTextColor());
}

COLORREF CMapNode::GetShownTextColor() const
{
    CArray<ColorRun> runs;
    if (ReadColorRuns(GetTextLine(m_text.m_strExtra, 0), runs) && runs.GetSize() > 0)
        return runs[0].color;
    return PlainTextColor();
}

COLORREF CMapNode::PlainTextColor() const
{
    return m_crText == DEFAULT_TEXT_COLOR ? RGB(0, 0, 0) : m_crText;
}

bool CMapNode::HasOwnRuns() const
{
    return m_text.m_strExtra != GetPlainRuns();
}

void CMapNode::TakeReadRuns(const char* pszRuns)
{
    m_text.m_strExtra =
        pszRuns != nullptr && ColorRunsFitText(pszRuns, m_text.m_strText) ? CString(pszRuns) : GetPlainRuns();
}

void CMapNode::SetBlink(bool bBlink)
{
    m_nBlink = bBlink ? 1 : 0;
    if (bBlink)
        ++s_nBlinkSetCount;
}
