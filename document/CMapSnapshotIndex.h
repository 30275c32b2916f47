// CMapSnapshotIndex: which tree topic stands on each line of the trees in the
// history's current state, and, through the topic's m_nSnapshotLine, on which
// line each topic stands. With it an edit that changed only some topics'
// values, or only one branch, becomes an undo step made from those topics or
// that branch alone, and the undo or redo of a step that moved no topic
// finds its topics without walking the trees.
//
// It describes the trees as they stood when it was made or last spliced: it
// keeps the map's shape serial of then (CMapBase::GetShapeSerial, which
// every insert, delete and move of a topic raises) and holds for the map
// only while that serial is the same. It only names topics; the map owns
// them, and a line may name a topic deleted since the serial moved on: such
// a name is compared, never followed.
#pragma once

#include <cstddef>
#include <vector>

class CMapTreeNode;

class CMapSnapshotIndex {
public:
    // Holds nothing.
    void Clear();
    // Starts over for trees of the given shape serial, with no lines yet.
    void Start(unsigned long long nShapeSerial);
    // The lines of a tree section (RIGHT_TREE or LEFT_TREE of
    // CMapTextLines): for each line the topic whose start tag it is, null
    // for an end tag. Whoever made them has set each topic's m_nSnapshotLine.
    void SetLines(int nSection, std::vector<CMapTreeNode*> topics);
    // Replaces nRemoved lines from nFirst on with the topics of new lines
    // (their m_nSnapshotLine set to where they now stand), after an edit
    // whose changes of where topics stand all lie there; the trees then
    // have the shape serial given. Topics further on learn their new line
    // when one of them is looked for.
    void Splice(int nSection, size_t nFirst, size_t nRemoved, const std::vector<CMapTreeNode*>& topics,
                unsigned long long nShapeSerial);
    // Room for the lines to grow (as CMapTextLines::KeepRoom).
    void KeepRoom();
    // Whether it describes trees of this shape serial.
    bool HoldsFor(unsigned long long nShapeSerial) const
    {
        return m_bStarted && m_nShapeSerial == nShapeSerial;
    }
    // The topic of a line; null for an end tag or a line it does not have.
    CMapTreeNode* TopicAt(int nSection, size_t nLine) const;
    // The section and line of the topic's start tag; false when the index
    // does not hold the topic (one made since).
    bool Find(const CMapTreeNode* pTopic, int& nSection, size_t& nLine);
    // Whether a topic may show a marker of the map's own (whose image the
    // native file carries): once noted, until the next start.
    bool MayShowCustomMarkers() const { return m_bCustomMarkers; }
    void NoteCustomMarkers(bool bShown) { m_bCustomMarkers = m_bCustomMarkers || bShown; }

private:
    // Which of m_lines holds a tree section; -1 for any other section.
    static int TreeOf(int nSection);
    // Where the topic's m_nSnapshotLine says it is; false when it is not there.
    bool FindNumbered(const CMapTreeNode* pTopic, int& nSection, size_t& nLine) const;

    std::vector<CMapTreeNode*> m_lines[2]; // of the right and the left tree
    unsigned long long m_nShapeSerial = 0;
    bool m_bStarted = false;
    bool m_bCustomMarkers = false;
    bool m_bMoved = false; // a splice moved the lines after it
};
