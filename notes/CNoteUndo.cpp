/*
 * Keeps the undo history as snapshots of the whole note. Capture writes the root's children as
 * HTML with a caret mark, and Apply loads that text back. m_current is the snapshot of the
 * document as it is now. Edited pushes the previous snapshot onto m_undo, while Undo and Redo move
 * snapshots between the two deques through Move. m_nBytes counts the HTML bytes in both deques,
 * and Trim keeps it in bounds.
 */
#include "notes/CNoteUndo.h"

#include "notes/CNoteWriter.h"

namespace {

size_t BytesOf(const std::wstring& html)
{
    return html.size() * sizeof(wchar_t);
}

} // namespace

CNoteUndo::State CNoteUndo::Capture(const CNoteDocument& doc)
{
    State state;
    for (CNoteNode* n = doc.GetRoot()->GetFirstChild(); n != nullptr; n = n->GetNext())
        state.html += CNoteWriter::Outer(n);
    state.caret = doc.MarkCaret();
    return state;
}

void CNoteUndo::Apply(CNoteDocument& doc, const State& state)
{
    doc.Load(state.html);
    doc.RestoreCaret(state.caret);
}

void CNoteUndo::Reset(CNoteDocument& doc)
{
    m_undo.clear();
    m_redo.clear();
    m_nBytes = 0;
    m_bTyping = false;
    m_current = Capture(doc);
}

void CNoteUndo::Edited(CNoteDocument& doc, Edit edit)
{
    State now = Capture(doc);
    // An edit that left the HTML unchanged only updates the caret, so a caret-only change makes no
    // step.
    if (now.html == m_current.html) {
        m_current.caret = now.caret;
        return;
    }
    // Amend, and typing that continues a run, replace m_current without pushing it, so the step
    // keeps the state from before the run.
    const bool joins = edit == Edit::Amend || (edit == Edit::Typing && m_bTyping && !m_undo.empty());
    if (!joins) {
        m_nBytes += BytesOf(m_current.html);
        m_undo.push_back(std::move(m_current));
    }
    // A new edit drops everything undone, and its bytes leave the count.
    for (const State& undone : m_redo)
        m_nBytes -= BytesOf(undone.html);
    m_redo.clear();
    m_current = std::move(now);
    m_bTyping = edit == Edit::Typing;
    Trim();
}

bool CNoteUndo::Undo(CNoteDocument& doc)
{
    return Move(m_undo, m_redo, doc);
}

bool CNoteUndo::Redo(CNoteDocument& doc)
{
    return Move(m_redo, m_undo, doc);
}

bool CNoteUndo::Move(std::deque<State>& from, std::deque<State>& to, CNoteDocument& doc)
{
    if (from.empty())
        return false;
    to.push_back(std::move(m_current));
    m_current = std::move(from.back());
    from.pop_back();
    // m_current enters the deques and the snapshot taken out leaves them, so the count follows
    // both.
    m_nBytes += BytesOf(to.back().html);
    m_nBytes -= BytesOf(m_current.html);
    m_bTyping = false;
    Apply(doc, m_current);
    return true;
}

void CNoteUndo::Trim()
{
    while (!m_undo.empty() && (m_undo.size() > MAX_STEPS || m_nBytes > MAX_BYTES)) {
        m_nBytes -= BytesOf(m_undo.front().html);
        m_undo.pop_front();
    }
}
