// Property commands: markers, the link mark, colours, style, face and size,
// the boundary, decorations, blinking and password flags, memos, copying
// and pasting a format, the placement modes and the reset of a line. Each
// command is one user action: one undo step when it changed the map.
#include "canvas/CMapView.h"

namespace {

const int LINK_MARK_VALUE = 158;
const int SIZE_STEP = 30;
const int SIZE_SHRINK_ABOVE = 30; // a topic shrinks only above this
const int SIZE_GROW_BELOW = 300;  // and grows only below this
const char* const NOTE_TEXT = "新备注";

// Sets the field; true when that changed it.
template <class T, class V> bool Set(T& field, const V& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// The text of a topic in one colour: the field, and the colour runs it is
// drawn in, in the colour shown (the field's own unless a copied format
// says otherwise: the stored default colour shows black).
bool SetTextColour(CMapNode& topic, COLORREF color, COLORREF shown)
{
    const CString runs = CMapBase::EncodeTopicText(topic.m_text.m_strText, shown);
    const bool changed = Set(topic.m_crText, color);
    return Set(topic.m_text.m_strExtra, runs) || changed;
}

bool SetTextColour(CMapNode& topic, COLORREF color)
{
    return SetTextColour(topic, color, color);
}

// A size one step up or down, or the same size where the step would pass
// the limits.
int SteppedSize(int nSize, BOOL bGrow, int nShrinkAbove)
{
    if (bGrow)
        return nSize < SIZE_GROW_BELOW ? nSize + SIZE_STEP : nSize;
    return nSize > nShrinkAbove ? nSize - SIZE_STEP : nSize;
}

} // namespace

bool CMapView::ChangeSelectedTopics(BOOL bWholeBranch, const std::function<bool(CMapNode&)>& change)
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr)
        return false;
    return EditMap([&]() {
        bool changed = false;
        // each topic changed is noted for the layout
        auto changeTopic = [&](CMapTreeNode* t) {
            if (!change(*t))
                return;
            NoteTopicChanged(t);
            changed = true;
        };
        if (IsRootTopic(topic)) {
            changeTopic(GetLeftRoot());
            changeTopic(GetRightRoot());
        } else {
            changeTopic(topic);
        }
        if (bWholeBranch) {
            for (CMapTreeNode* t = NextTopicPreorder(topic, topic); t != nullptr;
                 t = NextTopicPreorder(t, topic))
                changeTopic(t);
        }
        if (!changed)
            return EditResult::Unchanged();
        // Values only, of the topic or of every topic of its branch.
        return bWholeBranch ? EditResult::BranchChanged(topic, nullptr)
                            : EditResult::ValuesChanged(topic, nullptr);
    });
}

bool CMapView::SetMarkerIcon(int nIcon)
{
    return ChangeSelectedTopics(FALSE, [&](CMapNode& t) {
        bool changed = Set(t.m_icon.m_nValue, nIcon);
        changed = Set(t.m_icon.m_nFlag, 1) || changed;
        return changed;
    });
}

bool CMapView::RemoveMarkerIcon()
{
    return ChangeSelectedTopics(FALSE, [&](CMapNode& t) {
        bool changed = Set(t.m_icon.m_nValue, 0);
        changed = Set(t.m_icon.m_nFlag, 0) || changed;
        return changed;
    });
}

bool CMapView::AddLinkMarker()
{
    return ChangeSelectedTopics(FALSE, [&](CMapNode& t) {
        const bool changed = Set(t.m_attachment.m_nValue, LINK_MARK_VALUE);
        return Set(t.m_attachment.m_nFlag, 1) || changed;
    });
}

bool CMapView::RemoveLinkMarker()
{
    return ChangeSelectedTopics(FALSE, [&](CMapNode& t) {
        const bool changed = Set(t.m_attachment.m_nValue, 0);
        return Set(t.m_attachment.m_nFlag, 0) || changed;
    });
}

// An open editor colours its selected characters; the map changes when the
// edit is stored.
bool CMapView::SetTextColor(COLORREF color, BOOL bWholeBranch)
{
    CBasicEdit* editor = GetEditor();
    if (editor != nullptr && (GetSelectedTopic() != nullptr || m_pSelectedFloat != nullptr)) {
        editor->SetSelectionColor(color);
        editor->SetFocus();
        Invalidate();
        return false;
    }
    if (GetSelectedTopic() == nullptr) {
        CMapFloatNode* floating = m_pSelectedFloat;
        return floating != nullptr && RunEdit([&]() { return SetTextColour(*floating, color); }, false);
    }
    return ChangeSelectedTopics(bWholeBranch, [&](CMapNode& t) { return SetTextColour(t, color); });
}

// The central topic's branch colour is its own: no descendant takes it.
bool CMapView::SetBranchColor(COLORREF color, BOOL bWholeBranch)
{
    const BOOL whole =
        GetSelectedTopic() != nullptr && IsRootTopic(GetSelectedTopic()) ? FALSE : bWholeBranch;
    return ChangeSelectedTopics(whole, [&](CMapNode& t) { return Set(t.m_crBranch, color); });
}

bool CMapView::SetBranchStyle(int nStyle, BOOL bWholeBranch)
{
    return ChangeSelectedTopics(bWholeBranch, [&](CMapNode& t) { return Set(t.m_nBranchStyle, nStyle); });
}

bool CMapView::SetRelationLineColor(COLORREF color)
{
    CMapLink* link = GetSelectedLink();
    return link != nullptr && link->m_bInUse && RunEdit([&]() { return Set(link->m_crColor, color); }, false);
}

bool CMapView::SetFontFace(LPCSTR pszFace, BOOL bWholeBranch)
{
    const CString face(pszFace);
    if (GetSelectedTopic() != nullptr)
        return ChangeSelectedTopics(bWholeBranch, [&](CMapNode& t) { return Set(t.m_strFont, face); });
    if (m_pSelectedFloat != nullptr) {
        CMapFloatNode* floating = m_pSelectedFloat;
        return RunEdit([&]() { return Set(floating->m_strFont, face); }, false);
    }
    CMapLink* link = GetSelectedLink();
    return link != nullptr && link->m_bInUse && RunEdit([&]() { return Set(link->m_strFont, face); }, false);
}

// From 100 the steps reach 10 at the smallest and 310 at the largest; the
// branch below takes the topic's new size.
bool CMapView::ChangeFontSize(BOOL bGrow, BOOL bWholeBranch)
{
    if (GetSelectedTopic() != nullptr) {
        const int size = SteppedSize(GetSelectedTopic()->m_nSize, bGrow, SIZE_SHRINK_ABOVE);
        if (size == GetSelectedTopic()->m_nSize)
            return false;
        return ChangeSelectedTopics(bWholeBranch, [&](CMapNode& t) { return Set(t.m_nSize, size); });
    }
    if (m_pSelectedFloat != nullptr) {
        CMapFloatNode* floating = m_pSelectedFloat;
        return RunEdit(
            [&]() {
                return Set(floating->m_nSize, SteppedSize(floating->m_nSize, bGrow, SIZE_SHRINK_ABOVE));
            },
            false);
    }
    CMapLink* link = GetSelectedLink();
    return link != nullptr && link->m_bInUse &&
           RunEdit([&]() { return Set(link->m_nSize, SteppedSize(link->m_nSize, bGrow, SIZE_SHRINK_ABOVE)); },
                   false);
}

bool CMapView::ToggleBoundary()
{
    return ChangeSelectedTopics(FALSE, [&](CMapNode& t) {
        t.m_nBoundary = !t.m_nBoundary;
        return true;
    });
}

bool CMapView::AddDecoration()
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr || IsRootTopic(topic) || topic->m_nDecorated)
        return false;
    return RunEdit(
        [&]() {
            for (CMapCurve& curve : GetCurves()) {
                if (curve.m_bInUse)
                    continue;
                curve.m_pTopic = topic;
                curve.m_bInUse = 1;
                topic->m_nDecorated = 1;
                return true;
            }
            return false;
        },
        false);
}

bool CMapView::RemoveDecoration()
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr || IsRootTopic(topic) || !topic->m_nDecorated)
        return false;
    return RunEdit(
        [&]() {
            for (CMapCurve& curve : GetCurves()) {
                if (!curve.m_bInUse || curve.m_pTopic != topic)
                    continue;
                if (m_pSelectedCurve == &curve)
                    m_pSelectedCurve = nullptr;
                curve.Free();
                topic->m_nDecorated = 0;
                return true;
            }
            return false;
        },
        false);
}

bool CMapView::ToggleTopicBlink()
{
    return ChangeSelectedTopics(FALSE, [&](CMapNode& t) {
        t.SetBlink(!t.m_nBlink);
        if (!t.m_nBlink)
            t.m_nVisiblePhase = 1;
        return true;
    });
}

bool CMapView::TogglePassword()
{
    return ChangeSelectedTopics(FALSE, [&](CMapNode& t) {
        t.m_nPassword = !t.m_nPassword;
        return true;
    });
}

bool CMapView::AddNote()
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr || IsRootTopic(topic))
        return false;
    if (topic->m_pMemo) {
        BeginEditNote();
        return false;
    }
    return RunEdit(
        [&]() {
            topic->m_pMemo = std::make_unique<CTopicMemo>(NOTE_TEXT);
            NoteTopicChanged(topic);
            return true;
        },
        false);
}

bool CMapView::DeleteNote()
{
    CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr || !topic->m_pMemo)
        return false;
    if (m_editorHost.IsEditingMemoOf(topic))
        EndEdit(FALSE);
    return RunEdit(
        [&]() {
            topic->m_pMemo.reset();
            NoteTopicChanged(topic);
            return true;
        },
        false);
}

void CMapView::CopyFormat()
{
    const CMapTreeNode* topic = GetSelectedTopic();
    if (topic == nullptr)
        return;
    m_format.bValid = true;
    m_format.crText = topic->m_crText;
    m_format.crShown = topic->GetShownTextColor();
    m_format.crBranch = topic->m_crBranch;
    m_format.crEdge = topic->m_crEdge;
    m_format.nSize = topic->m_nSize;
    m_format.nBranchStyle = topic->m_nBranchStyle;
    m_format.strFont = topic->m_strFont.Get();
}

// The text looks as the copied topic's text did.
bool CMapView::PasteFormat()
{
    if (!m_format.bValid)
        return false;
    const FormatBuffer format = m_format;
    return ChangeSelectedTopics(FALSE, [&](CMapNode& t) {
        bool changed = SetTextColour(t, format.crText, format.crShown);
        changed = Set(t.m_crBranch, format.crBranch) || changed;
        changed = Set(t.m_crEdge, format.crEdge) || changed;
        changed = Set(t.m_nSize, format.nSize) || changed;
        changed = Set(t.m_nBranchStyle, format.nBranchStyle) || changed;
        return Set(t.m_strFont, format.strFont) || changed;
    });
}

// One placement at a time: the last one asked for waits for the press.
void CMapView::BeginPlaceFloatingTopic()
{
    m_bPlaceFloating = TRUE;
    m_bPlacePicture = FALSE;
    m_nPlaceLineFlags = 0;
    SetMapCursor(CURSOR_PLACE);
}

void CMapView::BeginPlacePicture()
{
    m_bPlacePicture = TRUE;
    m_bPlaceFloating = FALSE;
    m_nPlaceLineFlags = 0;
    SetMapCursor(CURSOR_PLACE);
}

void CMapView::BeginPlaceRelationLine(bool bCurve)
{
    m_nPlaceLineFlags = bCurve ? MK_CONTROL : MK_SHIFT;
    m_bPlaceFloating = FALSE;
    m_bPlacePicture = FALSE;
    SetMapCursor(CURSOR_PLACE);
}

bool CMapView::DeleteRelationLine()
{
    return RunEdit([&]() { return ResetSelectedLine(); }, false);
}

bool CMapView::ResetSelectedLine()
{
    CMapLink* link = GetSelectedLink();
    if (link == nullptr || !link->m_bInUse)
        return false;
    if (m_editorHost.IsEditingLabelOf(link))
        EndEdit(FALSE);
    link->Free();
    SelectLink(nullptr);
    return true;
}
