// Clipboard commands: topics and branches travel as the map's clip text
// (kept in the view and in the frame's shared slot, so another map of the
// frame can paste them) and, for other programs, as tab-indented text on
// the system clipboard.
#include "canvas/CMapView.h"

#include "framework/AfxClipboard.h"
#include "framework/CLinkOpener.h"

#include <cstring>

void CMapView::SetSharedClip(const CString& strClip)
{
    if (m_pRequests != nullptr)
        m_pRequests->SetSharedClip(strClip);
}

bool CMapView::PutClipboardText(const CString& strText)
{
    if (m_hWnd == nullptr || !::OpenClipboard(m_hWnd))
        return false;
    bool done = false;
    const SIZE_T size = static_cast<SIZE_T>(strText.GetLength()) + 1;
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, size);
    void* p = hMem != nullptr ? ::GlobalLock(hMem) : nullptr;
    if (p != nullptr) {
        std::memcpy(p, strText.GetString(), size);
        ::GlobalUnlock(hMem);
        ::EmptyClipboard();
        done = ::SetClipboardData(CF_TEXT, hMem) != nullptr;
    }
    if (!done && hMem != nullptr)
        ::GlobalFree(hMem);
    ::CloseClipboard();
    return done;
}

// The outline has a line per topic and a TAB per level below the copied
// topic; the model's text starts with a line end, which other programs do
// not need.
void CMapView::CopyBranch()
{
    SetSharedClip(CString());
    ClearClipTexts();
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr || IsRootTopic(topic))
        return;
    CMapBase::CopyBranch(topic);
    SetSharedClip(GetClipXml());
    AppendBranchText(topic, 0);
    CString text = GetClipOutline();
    if (text.Left(2) == "\r\n")
        text = text.Mid(2);
    PutClipboardText(text);
}

void CMapView::CopyTopic()
{
    SetSharedClip(CString());
    ClearClipTexts();
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr)
        return;
    CMapBase::CopyTopic(topic);
    SetSharedClip(GetClipXml());
    SetClipOutline(topic->m_text.m_strText);
    PutClipboardText(GetClipOutline());
}

// A root's branch is the whole side of the map: it is never cut. The branch
// is safe in the clip before it goes, also when the system clipboard could
// not take its text.
void CMapView::CutBranch()
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr || IsRootTopic(topic))
        return;
    CopyBranch();
    if (GetClipXml().IsEmpty())
        return;
    RunEdit(
        [&]() {
            DeleteBranch(topic, FALSE);
            return true;
        },
        true);
}

void CMapView::CutTopic()
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr)
        return;
    CopyTopic();
    if (GetClipXml().IsEmpty() || IsRootTopic(topic))
        return;
    RunEdit(
        [&]() {
            DeleteTopic(topic, FALSE);
            return true;
        },
        true);
}

void CMapView::Paste()
{
    const CString clip = m_pRequests != nullptr ? m_pRequests->GetSharedClip() : GetClipXml();
    CMapTreeNode* target = GetSelectedTopic();
    if (target == nullptr || clip.IsEmpty())
        return;
    RunEdit([&]() { return PasteClip(clip); }, true);
}

// Plain text, or OEM text when that is all there is; each line a topic,
// its leading TABs its depth.
void CMapView::PasteText()
{
    CString text;
    if (GetSelectedTopic() == nullptr || m_hWnd == nullptr || !AfxGetClipboardText(m_hWnd, text))
        return;
    const CMapTreeNode* before = GetSelectedTopic();
    RunEdit(
        [&]() {
            InsertOutlineLines(text);
            return GetSelectedTopic() != before;
        },
        true);
}

bool CMapView::OpenHyperlink(const CString& strText, int nShow)
{
    return CLinkOpener::Open(strText, nShow, CLinkOpener::SystemShell());
}
