// CMapHistory: the undo history of a map, compactly. It holds the current
// state's text as shared lines (CMapTextLines) and, between each pair of
// neighbouring states, only the lines that differ. A thousand edits of one
// topic each cost the lines of that topic, not a thousand copies of the map.
//
// States are counted oldest first; the current state is the one the map
// shows, which after undos is not the newest.
#pragma once

#include "document/CMapTextLines.h"
#include "framework/AfxTypes.h"
#include "framework/CString.h"

#include <vector>

class CMapHistory {
public:
    // A run of lines of one section that two neighbouring states differ in.
    struct Hunk {
        int nSection = 0;
        size_t nPosition = 0;
        CMapTextLines::Lines before, after;
    };
    using Delta = std::vector<Hunk>;

    // The hunks that turn text a into text b, section by section (within a
    // section, the run between the common start and the common end).
    static Delta Difference(const CMapTextLines& a, const CMapTextLines& b);
    // Applies the delta to the text, forwards (before to after) or backwards.
    static void Apply(CMapTextLines& text, const Delta& delta, bool bForward);

    void RemoveAll();
    // Room for the current state's trees to grow (CMapTextLines::KeepRoom).
    void KeepRoom() { m_current.KeepRoom(); }
    bool IsEmpty() const { return !m_bHasState; }
    // The number of states.
    INT_PTR GetSize() const { return m_bHasState ? static_cast<INT_PTR>(m_deltas.size()) + 1 : 0; }
    // The state after the current one; the states after the current one
    // (undone ones) are dropped first.
    void Add(CMapTextLines state);
    // The same for the state that the delta makes of the current one, which
    // the caller has found without the whole state; bCustomMarkers is the
    // new state's HasCustomMarkers.
    void AddStep(Delta delta, bool bCustomMarkers);
    // The index of the current state.
    INT_PTR GetCurrentIndex() const { return static_cast<INT_PTR>(m_nCurrent); }
    // Makes the previous or next state the current one; false at either end.
    bool StepBack();
    bool StepForward();
    const CMapTextLines& Current() const { return m_current; }
    // The difference that turns state i into state i + 1.
    const Delta& GetDelta(INT_PTR i) const { return m_deltas[static_cast<size_t>(i)]; }
    // A number no other state of this history had or will have, for the
    // current state (0 with none): who wrote a state elsewhere can tell
    // whether the last difference starts from it.
    unsigned long long GetCurrentSerial() const { return m_bHasState ? m_serials[m_nCurrent] : 0; }
    // The snapshot text of a state (oldest first), rebuilt from the current
    // state and the differences; empty out of range.
    CString operator[](INT_PTR nIndex) const;
    // Lines held by the differences, for the measuring of the history.
    size_t GetDeltaLineCount() const;
    // Bytes of text those lines hold (a text shared by several lines counted
    // for each).
    size_t GetDeltaTextBytes() const;

private:
    std::vector<Delta> m_deltas;               // m_deltas[i] turns state i into state i + 1
    std::vector<unsigned long long> m_serials; // of each state
    unsigned long long m_nLastSerial = 0;
    size_t m_nCurrent = 0;
    bool m_bHasState = false;
    CMapTextLines m_current;
};
