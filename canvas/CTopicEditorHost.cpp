// In-place editing: the editor laid over a topic, memo, floating topic,
// relationship label or decoration, typing that starts an edit, and the end
// of an edit (stored as one undo step, or dropped).
#include "canvas/CTopicEditorHost.h"

#include "canvas/CMapView.h"
#include "framework/CPhaseClock.h"

#include <algorithm>

namespace {

const UINT EDITOR_ID = 1234;
const int TAB_WIDTH = 4;
const char* const EDITOR_FACE = "新宋体";

// A topic edit starts with the whole text selected over these, so that
// typing replaces them.
const char* const PLACEHOLDERS[] = {"我的思维导图", "新的思考分支", "前个思考分支", "下平行思考分支",
                                    "上平行思考分支"};
const char* const MEMO_PLACEHOLDER = "新备注";

bool IsPlaceholder(const CString& strText)
{
    return std::any_of(std::begin(PLACEHOLDERS), std::end(PLACEHOLDERS),
                       [&](const char* p) { return strText == p; });
}

// Where the label of a curve goes: around the curve's middle.
CRect LabelRect(const CPoint (&pts)[4], int nWidth, int nHeight)
{
    // The point of the cubic Bézier at t = 1/2 is (P0 + 3P1 + 3P2 + P3) / 8. With x values of 0,
    // 0, 80, 80 that is (0 + 0 + 240 + 80) / 8 = 40.
    const CPoint mid((pts[0].x + 3 * pts[1].x + 3 * pts[2].x + pts[3].x) / 8,
                     (pts[0].y + 3 * pts[1].y + 3 * pts[2].y + pts[3].y) / 8);
    // The label is centred on that point across and stands above it, its bottom edge on the point.
    // A 50 by 20 label at (40, 40) gets (15, 20, 65, 40). An odd width loses a pixel to the two
    // integer halves.
    return CRect(mid.x - nWidth / 2, mid.y - nHeight, mid.x + nWidth / 2, mid.y);
}

} // namespace

// ---- opening

// The editor opens over the topic: the topic is brought into view and
// drawn there first.
void CTopicEditorHost::EditTopic()
{
    CMapTreeNode* pTopic = m_view.GetSelectedTopic();
    if (pTopic == nullptr)
        return;
    // The topic is scrolled into view and repainted before it is measured, so ShownTopicBox
    // reports the box where the window draws it now.
    m_view.EnsureVisible(pTopic);
    m_view.UpdateWindow();
    OpenTopicEditor(pTopic, false);
}

void CTopicEditorHost::EditNote()
{
    CMapTreeNode* pTopic = m_view.GetSelectedTopic();
    if (pTopic != nullptr && pTopic->m_pMemo)
        OpenNoteEditor(pTopic);
}

void CTopicEditorHost::EditFloatingTopic()
{
    if (m_view.m_pSelectedFloat != nullptr)
        OpenFloatingTopicEditor(m_view.m_pSelectedFloat, false);
}

void CTopicEditorHost::EditRelationLabel()
{
    CMapLink* pLink = m_view.GetSelectedLink();
    if (pLink != nullptr && pLink->m_bInUse)
        OpenRelationLabelEditor(pLink);
}

void CTopicEditorHost::EditObject()
{
    CMapCurve* pCurve = m_view.m_pSelectedCurve;
    if (pCurve != nullptr && pCurve->m_bInUse)
        OpenObjectEditor(pCurve);
}

void CTopicEditorHost::OpenEditor(CRect rect, const CString& strText, LPCSTR pszRuns, bool bSelectAll,
                                  int nRoomCut)
{
    // Any running edit is stored and closed first. CloseEditor then clears the edit fields, which
    // is why each Open* caller sets them only after this call returns.
    EndEdit(true);
    QUILLMERE_PHASE("editor open");
    rect.InflateRect(2, 2);
    const int zoom = m_view.GetZoom();
    // The spare is taken out of m_pSpareEdit in every case. It is reused only when its window
    // still exists and its font size equals the current zoom; otherwise it is destroyed and a new
    // editor is made at this zoom.
    std::unique_ptr<CBasicEdit> spare = std::move(m_pSpareEdit);
    if (spare && spare->m_hWnd != nullptr && spare->GetFontSize() == zoom) {
        spare->BeginSetUp();
        spare->Reopen(rect);
        m_pEdit = std::move(spare);
    } else {
        spare.reset();
        m_pEdit = std::make_unique<CBasicEdit>(&m_view, rect, EDITOR_ID, TAB_WIDTH, zoom, EDITOR_FACE);
        m_pEdit->BeginSetUp();
    }
    m_pEdit->UpdateMetrics();
    CRect client;
    m_view.GetClientRect(&client);
    // The editor may grow up to the client area's right edge. With a vertical scroll bar, the
    // bar's width and nRoomCut come off, and at least 1 is kept. For example, client right 800,
    // rect left 600, bar 17 and cut 30 give 153.
    int room = client.right - rect.left;
    if (m_view.GetStyle() & WS_VSCROLL)
        room -= ::GetSystemMetrics(SM_CXVSCROLL) + nRoomCut;
    m_pEdit->SetRoomWidth(std::max(room, 1));
    m_pEdit->AddCharSpacing(1);
    m_pEdit->SetText(strText);
    if (pszRuns != nullptr)
        m_pEdit->SetColorRuns(pszRuns);
    // The caret goes to the end of the last line. Unless bSelectAll is set, the selection
    // collapses onto the caret, so typing appends.
    const int last = m_pEdit->GetLineCount() - 1;
    m_pEdit->MoveCaret(m_pEdit->GetLineLength(last), last);
    if (!bSelectAll)
        m_pEdit->SetSel(m_pEdit->GetLineLength(last), last, m_pEdit->GetLineLength(last), last);
    // (one move: a reopened window shows where its text puts it)
    m_pEdit->Reveal();
    m_pEdit->SetFocus();
}

void CTopicEditorHost::OpenTopicEditor(CMapTreeNode* pTopic, bool bTyping)
{
    CRect rect;
    if (!m_site.ShownTopicBox(pTopic, rect))
        return;
    // The root topic's editor sits further into its box than other topics' editors do.
    if (m_view.IsRootTopic(pTopic))
        rect.OffsetRect(30, 20);
    else
        rect.OffsetRect(10, 6);
    // The icon shift applies only when the edit is opened by command. An edit started by typing
    // keeps the box's place.
    if (!bTyping && pTopic->m_icon.m_nFlag != 0)
        rect.OffsetRect(26, 0);
    const CString& text = pTopic->m_text.m_strText;
    // Typing, or a placeholder text, selects everything so that the first character replaces it.
    // Typing also takes 30 more off the room when the view scrolls vertically.
    OpenEditor(rect, text, pTopic->m_text.m_strExtra, bTyping || IsPlaceholder(text), bTyping ? 30 : 0);
    // These are set after OpenEditor, whose EndEdit cleared them. Kind 0 marks a topic edit.
    m_pEditTopic = pTopic;
    m_nEditKind = 0;
}

void CTopicEditorHost::OpenNoteEditor(CMapTreeNode* pTopic)
{
    // The layout's place is settled first, so the bubble fields read next are current. The origin
    // then turns the bubble's map coordinates into window coordinates.
    m_site.SettleTopicPlace(pTopic);
    const CTopicMemo& memo = *pTopic->m_pMemo;
    m_view.UpdateOrigin();
    const CRect rect = CRect(memo.m_nBubbleX, memo.m_nBubbleY, memo.m_nBubbleX + memo.m_nBubbleWidth,
                             memo.m_nBubbleY + memo.m_nBubbleHeight) +
                       m_view.GetOrigin();
    const CString text = memo.GetText();
    OpenEditor(rect, text, memo.GetEncodedText(), text == MEMO_PLACEHOLDER, 0);
    m_pEditTopic = pTopic;
    m_nEditKind = CMapView::EDIT_MEMO;
}

// As over a topic's placeholder, the whole text of a new floating topic is
// selected, and typing replaces whatever it holds.
void CTopicEditorHost::OpenFloatingTopicEditor(CMapFloatNode* pTopic, bool bTyping)
{
    // The origin is refreshed before it turns the floating topic's map coordinates into window
    // coordinates.
    m_view.UpdateOrigin();
    const CRect rect =
        CRect(pTopic->m_x, pTopic->m_y, pTopic->m_x + pTopic->m_nWidth, pTopic->m_y + pTopic->m_nHeight) +
        m_view.GetOrigin();
    const CString& text = pTopic->m_text.m_strText;
    OpenEditor(rect, text, pTopic->m_text.m_strExtra, bTyping || text == CMapView::s_szFloatingText, 0);
    m_pEditFloat = pTopic;
    m_nEditKind = CMapView::EDIT_FLOATING;
}

void CTopicEditorHost::OpenRelationLabelEditor(CMapLink* pLink)
{
    CPoint pts[4];
    if (!m_site.ShownRelationCurve(*pLink, pts))
        return;
    // Labels open with no colour runs and never with the whole text selected.
    OpenEditor(LabelRect(pts, pLink->m_nLabelWidth, pLink->m_nLabelHeight), pLink->m_strLabel, nullptr, false,
               0);
    m_pEditLink = pLink;
    m_nEditKind = CMapView::EDIT_RELATION;
}

void CTopicEditorHost::OpenObjectEditor(CMapCurve* pCurve)
{
    CPoint pts[4];
    if (!m_site.ShownDecorationCurve(*pCurve, pts))
        return;
    OpenEditor(LabelRect(pts, pCurve->m_nLabelWidth, pCurve->m_nLabelHeight), pCurve->m_strLabel, nullptr,
               false, 0);
    m_pEditCurve = pCurve;
    m_nEditKind = CMapView::EDIT_OBJECT;
}

// ---- typing

// Typing replaces the text of the selected topic, or of the selected
// floating topic.
void CTopicEditorHost::Type(UINT nMessage, WPARAM nChar)
{
    // With no open editor, one opens in typing mode over the selected topic, or else over the
    // selected floating topic. With neither selected, the character is dropped.
    if (!m_pEdit) {
        if (m_view.GetSelectedTopic() != nullptr)
            OpenTopicEditor(m_view.GetSelectedTopic(), true);
        else if (m_view.m_pSelectedFloat != nullptr)
            OpenFloatingTopicEditor(m_view.m_pSelectedFloat, true);
    }
    // The character is passed on as the same message with lParam 1, a repeat count of one for
    // character messages.
    if (m_pEdit)
        m_pEdit->SendMessage(nMessage, nChar, 1);
}

// ---- ending

void CTopicEditorHost::EndEdit(bool bStore)
{
    if (!m_pEdit)
        return;
    // Storing needs the editor's window to read from. When that window is gone, the edit is
    // dropped just as for bStore false.
    if (bStore && m_pEdit->m_hWnd != nullptr) {
        // An edit changes one text: of the edited topic (its own or its
        // memo's) or of something outside the trees.
        const bool inTree = m_nEditKind == 0 || m_nEditKind == CMapView::EDIT_MEMO;
        // This is taken before EditMap runs, while the edit fields are still set. Floating topics
        // and labels report no tree topic.
        CMapTreeNode* edited = inTree ? m_pEditTopic : nullptr;
        // The change goes through the view's EditMap as one step. When Store finds nothing
        // changed, the lambda returns Unchanged.
        m_view.EditMap([&]() {
            if (!Store())
                return CMapView::EditResult::Unchanged();
            return CMapView::EditResult::ValuesChanged(edited, inTree ? m_view.GetSelectedTopic() : nullptr);
        });
    }
    CloseEditor();
}

void CTopicEditorHost::CloseEditor()
{
    // m_pEdit is emptied before the focus moves, so IsEditing and GetEditor already report no edit
    // while the focus changes.
    std::unique_ptr<CBasicEdit> edit = std::move(m_pEdit);
    m_nEditKind = 0;
    m_pEditTopic = nullptr;
    m_pEditFloat = nullptr;
    m_pEditLink = nullptr;
    m_pEditCurve = nullptr;
    const bool viewShown = m_view.m_hWnd != nullptr;
    // The focus goes back to the view only when the editor held it and the view's window still
    // exists.
    if (edit->m_hWnd != nullptr && ::GetFocus() == edit->m_hWnd && viewShown)
        m_view.SetFocus();
    // the window waits, hidden, for the next edit
    if (edit->m_hWnd != nullptr && viewShown) {
        // The editor is kept hidden as the spare only while both windows exist. Otherwise its
        // window is destroyed, and the object is freed when edit goes out of scope.
        edit->Conceal();
        m_pSpareEdit = std::move(edit);
    } else {
        edit->DestroyWindow();
    }
}

void CTopicEditorHost::PrepareSpareEditor()
{
    const int zoom = m_view.GetZoom();
    // There is nothing to do when the view has no window, when an edit is open (it becomes the
    // spare on close), or when the spare already matches the zoom.
    if (m_view.m_hWnd == nullptr || m_pEdit || (m_pSpareEdit && m_pSpareEdit->GetFontSize() == zoom))
        return;
    // The old spare, made for another zoom, goes before the new one is made.
    m_pSpareEdit.reset();
    m_pSpareEdit = std::make_unique<CBasicEdit>(&m_view, CRect(0, 0, 0, 0), EDITOR_ID, TAB_WIDTH, zoom,
                                                EDITOR_FACE, false);
}

bool CTopicEditorHost::IsEditing(const CMapNode* pObject) const
{
    // A memo edit also sets m_pEditTopic, so its topic counts as edited during a memo edit too.
    return m_pEdit && pObject != nullptr && (pObject == m_pEditTopic || pObject == m_pEditFloat);
}

bool CTopicEditorHost::IsEditingMemoOf(const CMapTreeNode* pTopic) const
{
    return m_pEdit && m_nEditKind == CMapView::EDIT_MEMO && m_pEditTopic == pTopic;
}

bool CTopicEditorHost::IsEditingLabelOf(const CMapLink* pLink) const
{
    return m_pEdit && m_pEditLink == pLink;
}

// ---- storing

bool CTopicEditorHost::Store()
{
    // Kind 0, the topic edit, falls to default. Relation and decoration labels are stored only
    // while their link or curve is still in use.
    switch (m_nEditKind) {
    case CMapView::EDIT_MEMO:
        return StoreNote();
    case CMapView::EDIT_FLOATING:
        return StoreFloatingTopic();
    case CMapView::EDIT_RELATION:
        return m_pEditLink != nullptr && m_pEditLink->m_bInUse && StoreLabel(m_pEditLink->m_strLabel);
    case CMapView::EDIT_OBJECT:
        return m_pEditCurve != nullptr && m_pEditCurve->m_bInUse && StoreLabel(m_pEditCurve->m_strLabel);
    default:
        return StoreTopic();
    }
}

bool CTopicEditorHost::ReadEditor(const CString& strOldText, const CString& strOldRuns, CString& strText,
                                  CString& strRuns) const
{
    m_pEdit->GetText(strText);
    m_pEdit->GetColorRuns(strRuns);
    // A change in the colour runs alone is enough to count as a change.
    return strText != strOldText || strRuns != strOldRuns;
}

bool CTopicEditorHost::StoreTopic()
{
    CString text, runs;
    if (m_pEditTopic == nullptr ||
        !ReadEditor(m_pEditTopic->m_text.m_strText, m_pEditTopic->m_text.m_strExtra, text, runs))
        return false;
    m_view.SetTopicText(m_pEditTopic, text, runs);
    m_view.NoteTopicChanged(m_pEditTopic);
    return true;
}

bool CTopicEditorHost::StoreNote()
{
    CString text, runs;
    if (m_pEditTopic == nullptr || !m_pEditTopic->m_pMemo)
        return false;
    CTopicMemo& memo = *m_pEditTopic->m_pMemo;
    if (!ReadEditor(memo.GetText(), memo.GetEncodedText(), text, runs))
        return false;
    memo.SetText(text);
    memo.SetEncodedText(runs);
    m_view.NoteTopicChanged(m_pEditTopic);
    return true;
}

bool CTopicEditorHost::StoreFloatingTopic()
{
    CString text, runs;
    if (m_pEditFloat == nullptr)
        return false;
    CMapNodeItem& item = m_pEditFloat->m_text;
    if (!ReadEditor(item.m_strText, item.m_strExtra, text, runs))
        return false;
    item.m_strText = text;
    item.m_strExtra = runs;
    item.m_nFlag = 1;
    return true;
}

// Labels keep no colour runs: the text alone decides.
bool CTopicEditorHost::StoreLabel(CString& strLabel)
{
    CString text, runs;
    // The old runs are passed as empty and the result is ignored; only the text comparison below
    // decides.
    ReadEditor(strLabel, CString(), text, runs);
    if (text == strLabel)
        return false;
    strLabel = text;
    return true;
}
