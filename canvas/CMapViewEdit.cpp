// In-place editing: the editor laid over a topic, memo, floating topic,
// relationship label or decoration, typing that starts an edit, and the end
// of an edit (stored as one undo step, or dropped).
#include "canvas/CMapView.h"

#include "framework/AfxMsgMap.h"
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
    const CPoint mid((pts[0].x + 3 * pts[1].x + 3 * pts[2].x + pts[3].x) / 8,
                     (pts[0].y + 3 * pts[1].y + 3 * pts[2].y + pts[3].y) / 8);
    return CRect(mid.x - nWidth / 2, mid.y - nHeight, mid.x + nWidth / 2, mid.y);
}

} // namespace

// ---- opening

const char CMapView::s_szFloatingText[] = "新浮动节点";

// The editor opens over the topic: the topic is brought into view and
// drawn there first.
void CMapView::BeginEditTopic()
{
    CMapTreeNode* pTopic = GetSelectedTopic();
    if (pTopic == nullptr)
        return;
    EnsureVisible(pTopic);
    UpdateWindow();
    CreateTopicEditor(pTopic, false);
}

void CMapView::BeginEditNote()
{
    if (GetSelectedTopic() != nullptr && GetSelectedTopic()->m_pMemo)
        CreateNoteEditor(GetSelectedTopic());
}

void CMapView::BeginEditFloatingTopic()
{
    if (m_pSelectedFloat != nullptr)
        CreateFloatingTopicEditor(m_pSelectedFloat, false);
}

void CMapView::BeginEditRelationLabel()
{
    if (GetSelectedLink() != nullptr && GetSelectedLink()->m_bInUse)
        CreateRelationLabelEditor(GetSelectedLink());
}

void CMapView::BeginEditObject()
{
    if (m_pSelectedCurve != nullptr && m_pSelectedCurve->m_bInUse)
        CreateObjectEditor(m_pSelectedCurve);
}

void CMapView::OpenEditor(CRect rect, const CString& strText, LPCSTR pszRuns, bool bSelectAll, int nRoomCut)
{
    EndEdit(TRUE);
    QUILLMERE_PHASE("editor open");
    rect.InflateRect(2, 2);
    std::unique_ptr<CBasicEdit> spare = std::move(m_pSpareEdit);
    if (spare && spare->m_hWnd != nullptr && spare->GetFontSize() == GetZoom()) {
        spare->BeginSetUp();
        spare->Reopen(rect);
        m_pEdit = std::move(spare);
    } else {
        spare.reset();
        m_pEdit = std::make_unique<CBasicEdit>(this, rect, EDITOR_ID, TAB_WIDTH, GetZoom(), EDITOR_FACE);
        m_pEdit->BeginSetUp();
    }
    m_pEdit->UpdateMetrics();
    CRect client;
    GetClientRect(&client);
    int room = client.right - rect.left;
    if (GetStyle() & WS_VSCROLL)
        room -= ::GetSystemMetrics(SM_CXVSCROLL) + nRoomCut;
    m_pEdit->SetRoomWidth(std::max(room, 1));
    m_pEdit->AddCharSpacing(1);
    m_pEdit->SetText(strText);
    if (pszRuns != nullptr)
        m_pEdit->SetColorRuns(pszRuns);
    const int last = m_pEdit->GetLineCount() - 1;
    m_pEdit->MoveCaret(m_pEdit->GetLineLength(last), last);
    if (!bSelectAll)
        m_pEdit->SetSel(m_pEdit->GetLineLength(last), last, m_pEdit->GetLineLength(last), last);
    // (one move: a reopened window shows where its text puts it)
    m_pEdit->Reveal();
    m_pEdit->SetFocus();
}

void CMapView::CreateTopicEditor(CMapTreeNode* pTopic, bool bTyping)
{
    const CLayoutRecord* record = FindTopicEntry(pTopic);
    if (record == nullptr || m_hWnd == nullptr)
        return;
    // the boxes of what changed since the last layout (none: they stand)
    if (!DoesLayoutStand())
        LayOutWindow();
    SettleTopic(pTopic);
    UpdateOrigin();
    CRect rect = record->GetBox() + m_ptOrigin;
    if (IsRootTopic(pTopic))
        rect.OffsetRect(30, 20);
    else
        rect.OffsetRect(10, 6);
    if (!bTyping && pTopic->m_icon.m_nFlag != 0)
        rect.OffsetRect(26, 0);
    const CString& text = pTopic->m_text.m_strText;
    OpenEditor(rect, text, pTopic->m_text.m_strExtra, bTyping || IsPlaceholder(text), bTyping ? 30 : 0);
    m_pEditTopic = pTopic;
    m_nEditKind = 0;
}

void CMapView::CreateNoteEditor(CMapTreeNode* pTopic)
{
    SettleTopic(pTopic);
    const CTopicMemo& memo = *pTopic->m_pMemo;
    UpdateOrigin();
    const CRect rect = CRect(memo.m_nBubbleX, memo.m_nBubbleY, memo.m_nBubbleX + memo.m_nBubbleWidth,
                             memo.m_nBubbleY + memo.m_nBubbleHeight) +
                       m_ptOrigin;
    const CString text = memo.GetText();
    OpenEditor(rect, text, memo.GetEncodedText(), text == MEMO_PLACEHOLDER, 0);
    m_pEditTopic = pTopic;
    m_nEditKind = EDIT_MEMO;
}

// As over a topic's placeholder, the whole text of a new floating topic is
// selected, and typing replaces whatever it holds.
void CMapView::CreateFloatingTopicEditor(CMapFloatNode* pTopic, bool bTyping)
{
    UpdateOrigin();
    const CRect rect =
        CRect(pTopic->m_x, pTopic->m_y, pTopic->m_x + pTopic->m_nWidth, pTopic->m_y + pTopic->m_nHeight) +
        m_ptOrigin;
    const CString& text = pTopic->m_text.m_strText;
    OpenEditor(rect, text, pTopic->m_text.m_strExtra, bTyping || text == s_szFloatingText, 0);
    m_pEditFloat = pTopic;
    m_nEditKind = EDIT_FLOATING;
}

void CMapView::CreateRelationLabelEditor(CMapLink* pLink)
{
    CPoint pts[4];
    if (!RelationCurve(*pLink, pts))
        return;
    OpenEditor(LabelRect(pts, pLink->m_nLabelWidth, pLink->m_nLabelHeight), pLink->m_strLabel, nullptr, false,
               0);
    m_pEditLink = pLink;
    m_nEditKind = EDIT_RELATION;
}

void CMapView::CreateObjectEditor(CMapCurve* pCurve)
{
    CPoint pts[4];
    if (!DecorationCurve(*pCurve, pts))
        return;
    OpenEditor(LabelRect(pts, pCurve->m_nLabelWidth, pCurve->m_nLabelHeight), pCurve->m_strLabel, nullptr,
               false, 0);
    m_pEditCurve = pCurve;
    m_nEditKind = EDIT_OBJECT;
}

// ---- typing

void CMapView::BeginTypingEdit(UINT nChar)
{
    if (!m_pEdit)
        OpenTypingEditor();
    if (m_pEdit)
        m_pEdit->SendMessage(nChar >= 128 ? WM_IME_CHAR : WM_CHAR, nChar, 1);
}

// Typing replaces the text of the selected topic, or of the selected
// floating topic.
void CMapView::OpenTypingEditor()
{
    if (GetSelectedTopic() != nullptr)
        CreateTopicEditor(GetSelectedTopic(), true);
    else if (m_pSelectedFloat != nullptr)
        CreateFloatingTopicEditor(m_pSelectedFloat, true);
}

// "=", ",", "-" and "." are commands of their own, Enter inserts a topic.
void CMapView::OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (nChar < 32 || nChar == '=' || nChar == ',' || nChar == '-' || nChar == '.')
        return;
    BeginTypingEdit(nChar);
}

LRESULT CMapView::OnImeChar(WPARAM wParam, LPARAM /*lParam*/)
{
    if (!m_pEdit)
        OpenTypingEditor();
    if (m_pEdit)
        m_pEdit->SendMessage(WM_IME_CHAR, wParam, 1);
    return 0;
}

// A press on the map ends a running edit and keeps what was typed.
// ---- ending

LRESULT CMapView::OnEditEnd(WPARAM wParam, LPARAM /*lParam*/)
{
    EndEdit(wParam == 1);
    return 0;
}

void CMapView::EndEdit(BOOL bStore)
{
    if (!m_pEdit)
        return;
    const bool bShow = m_nEditKind == 0 || m_nEditKind == EDIT_MEMO;
    if (bStore && m_pEdit->m_hWnd != nullptr) {
        const int kind = m_nEditKind;
        // An edit changes one text: of the edited topic (its own or its
        // memo's) or of something outside the trees.
        CMapTreeNode* edited = kind == 0 || kind == EDIT_MEMO ? m_pEditTopic : nullptr;
        EditMap([&]() {
            bool changed = false;
            switch (kind) {
            case EDIT_MEMO:
                changed = CommitNoteEdit();
                break;
            case EDIT_FLOATING:
                changed = CommitFloatingTopicEdit();
                break;
            case EDIT_RELATION:
                changed = CommitRelationLabelEdit();
                break;
            case EDIT_OBJECT:
                changed = CommitObjectEdit();
                break;
            default:
                changed = CommitTopicEdit();
                break;
            }
            if (!changed)
                return EditResult::Unchanged();
            return EditResult::ValuesChanged(edited, bShow ? GetSelectedTopic() : nullptr);
        });
    }
    CloseEditor();
}

void CMapView::CloseEditor()
{
    std::unique_ptr<CBasicEdit> edit = std::move(m_pEdit);
    m_nEditKind = 0;
    m_pEditTopic = nullptr;
    m_pEditFloat = nullptr;
    m_pEditLink = nullptr;
    m_pEditCurve = nullptr;
    if (edit->m_hWnd != nullptr && ::GetFocus() == edit->m_hWnd && m_hWnd != nullptr)
        SetFocus();
    // the window waits, hidden, for the next edit
    if (edit->m_hWnd != nullptr && m_hWnd != nullptr) {
        edit->Conceal();
        m_pSpareEdit = std::move(edit);
    } else {
        edit->DestroyWindow();
    }
}

void CMapView::PrepareSpareEditor()
{
    if (m_hWnd == nullptr || m_pEdit || (m_pSpareEdit && m_pSpareEdit->GetFontSize() == GetZoom()))
        return;
    m_pSpareEdit.reset();
    m_pSpareEdit = std::make_unique<CBasicEdit>(this, CRect(0, 0, 0, 0), EDITOR_ID, TAB_WIDTH, GetZoom(),
                                                EDITOR_FACE, false);
}

bool CMapView::ReadEditor(const CString& strOldText, const CString& strOldRuns, CString& strText,
                          CString& strRuns) const
{
    m_pEdit->GetText(strText);
    m_pEdit->GetColorRuns(strRuns);
    return strText != strOldText || strRuns != strOldRuns;
}

bool CMapView::CommitTopicEdit()
{
    CString text, runs;
    if (m_pEditTopic == nullptr ||
        !ReadEditor(m_pEditTopic->m_text.m_strText, m_pEditTopic->m_text.m_strExtra, text, runs))
        return false;
    SetTopicText(m_pEditTopic, text, runs);
    NoteTopicChanged(m_pEditTopic);
    return true;
}

bool CMapView::CommitNoteEdit()
{
    CString text, runs;
    if (m_pEditTopic == nullptr || !m_pEditTopic->m_pMemo)
        return false;
    CTopicMemo& memo = *m_pEditTopic->m_pMemo;
    if (!ReadEditor(memo.GetText(), memo.GetEncodedText(), text, runs))
        return false;
    memo.SetText(text);
    memo.SetEncodedText(runs);
    NoteTopicChanged(m_pEditTopic);
    return true;
}

bool CMapView::CommitFloatingTopicEdit()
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
bool CMapView::CommitLabel(CString& strLabel)
{
    CString text, runs;
    ReadEditor(strLabel, CString(), text, runs);
    if (text == strLabel)
        return false;
    strLabel = text;
    return true;
}

bool CMapView::CommitRelationLabelEdit()
{
    return m_pEditLink != nullptr && m_pEditLink->m_bInUse && CommitLabel(m_pEditLink->m_strLabel);
}

bool CMapView::CommitObjectEdit()
{
    return m_pEditCurve != nullptr && m_pEditCurve->m_bInUse && CommitLabel(m_pEditCurve->m_strLabel);
}
