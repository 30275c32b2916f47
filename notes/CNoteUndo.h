// CNoteUndo: the undo and redo history of the note editor. After each edit
// it keeps the note as HTML text with the caret's place; a run of typed
// characters is one step. The steps are bounded in number and in bytes, the
// oldest going first.
#pragma once

#include "notes/CNoteDocument.h"

#include <deque>
#include <string>

class CNoteUndo {
public:
    enum { MAX_STEPS = 200 };
    static const size_t MAX_BYTES = 16 * 1024 * 1024;

    enum class Edit {
        Step,   // an edit of its own
        Typing, // a typed character: joins the characters typed just before
        Amend,  // belongs to the step before (the clean-up after a paste)
    };

    // The document as it is now starts the history (a load).
    void Reset(CNoteDocument& doc);
    // After an edit: the state before it becomes a step back, unless the
    // edit changed nothing.
    void Edited(CNoteDocument& doc, Edit edit);
    // The next typed character starts a step of its own (the caret moved).
    void BreakTyping() { m_bTyping = false; }
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // The document goes back to the state before the last step, or forward
    // to the last one undone; false when there is none.
    bool Undo(CNoteDocument& doc);
    bool Redo(CNoteDocument& doc);

private:
    struct State {
        std::wstring html;
        CNoteDocument::TextMark caret;
    };
    static State Capture(const CNoteDocument& doc);
    static void Apply(CNoteDocument& doc, const State& state);
    void Trim();
    // The newest state of `from` becomes the document's, the state it had
    // going to `to`.
    bool Move(std::deque<State>& from, std::deque<State>& to, CNoteDocument& doc);

    std::deque<State> m_undo; // oldest first
    std::deque<State> m_redo; // the last undone last
    State m_current;
    bool m_bTyping = false;
    size_t m_nBytes = 0; // of the states in m_undo and m_redo
};
