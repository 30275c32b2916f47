/*
 * Keeps, for the right and the left tree, a vector that names the topic of each snapshot line,
 * null for end tags, together with the shape serial it matches. Start empties it for a new serial
 * and SetLines fills a tree; Splice then patches a range after an edit and moves the serial on.
 * Clear drops everything, so HoldsFor fails until the next Start. Find first tries the line number
 * stored on the topic; only after a splice has shifted lines does it fall back to a linear search,
 * which also stores the number it finds.
 */
#include "document/CMapSnapshotIndex.h"

#include "document/CMapTextLines.h"
#include "document/CMapTreeNode.h"

#include <algorithm>

void CMapSnapshotIndex::Clear()
{
    // Swapping with an empty vector also frees the capacity; Start only clears, keeping it for
    // refilling.
    for (std::vector<CMapTreeNode*>& lines : m_lines)
        std::vector<CMapTreeNode*>().swap(lines);
    m_nShapeSerial = 0;
    m_bStarted = false;
    m_bCustomMarkers = false;
    m_bMoved = false;
}

void CMapSnapshotIndex::Start(unsigned long long nShapeSerial)
{
    for (std::vector<CMapTreeNode*>& lines : m_lines)
        lines.clear();
    m_nShapeSerial = nShapeSerial;
    m_bStarted = true;
    m_bCustomMarkers = false;
    m_bMoved = false;
}

int CMapSnapshotIndex::TreeOf(int nSection)
{
    // The right tree maps to 0, the left tree to 1, and any other section to -1.
    return nSection == CMapTextLines::RIGHT_TREE ? 0 : nSection == CMapTextLines::LEFT_TREE ? 1 : -1;
}

void CMapSnapshotIndex::SetLines(int nSection, std::vector<CMapTreeNode*> topics)
{
    const int tree = TreeOf(nSection);
    // A section outside the trees is ignored.
    if (tree >= 0)
        m_lines[tree] = std::move(topics);
}

void CMapSnapshotIndex::Splice(int nSection, size_t nFirst, size_t nRemoved,
                               const std::vector<CMapTreeNode*>& topics, unsigned long long nShapeSerial)
{
    const int tree = TreeOf(nSection);
    // A range that does not fit drops the whole index, so HoldsFor fails and callers must start a
    // new index.
    if (tree < 0 || nFirst > m_lines[tree].size() || nRemoved > m_lines[tree].size() - nFirst) {
        Clear();
        return;
    }
    std::vector<CMapTreeNode*>& lines = m_lines[tree];
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(nFirst);
    // The first min(removed, new) entries are overwritten in place; then the surplus old entries
    // are erased or the remaining new ones inserted. Example: 5 removed and 3 new give 3 copies
    // and 2 erased; 0 removed and 4 new give 4 inserted.
    const size_t kept = std::min(nRemoved, topics.size());
    std::copy(topics.begin(), topics.begin() + static_cast<std::ptrdiff_t>(kept), first);
    if (nRemoved > kept)
        lines.erase(first + static_cast<std::ptrdiff_t>(kept), first + static_cast<std::ptrdiff_t>(nRemoved));
    else
        lines.insert(first + static_cast<std::ptrdiff_t>(kept),
                     topics.begin() + static_cast<std::ptrdiff_t>(kept), topics.end());
    // A change in count shifts every later line, so stored line numbers may be stale; the flag
    // stays set until Start or Clear.
    m_bMoved = m_bMoved || nRemoved != topics.size();
    m_nShapeSerial = nShapeSerial;
}

void CMapSnapshotIndex::KeepRoom()
{
    for (std::vector<CMapTreeNode*>& lines : m_lines) {
        // Reserves only when the spare capacity falls below a quarter of the room RoomFor asks
        // for. Example: if RoomFor gave 150 for 100 lines, the reserve happens once fewer than 12
        // spare slots remain.
        const size_t room = CMapTextLines::RoomFor(lines.size()) - lines.size();
        if (lines.capacity() - lines.size() < room / 4)
            lines.reserve(CMapTextLines::RoomFor(lines.size()));
    }
}

CMapTreeNode* CMapSnapshotIndex::TopicAt(int nSection, size_t nLine) const
{
    const int tree = TreeOf(nSection);
    // A line out of range reads as null, like an end tag.
    return tree >= 0 && nLine < m_lines[tree].size() ? m_lines[tree][nLine] : nullptr;
}

bool CMapSnapshotIndex::Find(const CMapTreeNode* pTopic, int& nSection, size_t& nLine)
{
    if (FindNumbered(pTopic, nSection, nLine))
        return true;
    // With no splice, every stored number is exact, so a miss means the index does not hold the
    // topic.
    if (!m_bMoved)
        return false;
    // A line after a splice: the topic is looked for among the lines, by
    // its address alone (the lines the splice removed named topics that an
    // edit may have deleted; nothing of theirs is read).
    for (int section : {CMapTextLines::RIGHT_TREE, CMapTextLines::LEFT_TREE}) {
        const std::vector<CMapTreeNode*>& lines = m_lines[TreeOf(section)];
        const auto found = std::find(lines.begin(), lines.end(), pTopic);
        if (found != lines.end()) {
            nSection = section;
            nLine = static_cast<size_t>(found - lines.begin());
            pTopic->m_nSnapshotLine = CMapTreeNode::SnapshotLine(nLine);
            return true;
        }
    }
    return false;
}

bool CMapSnapshotIndex::FindNumbered(const CMapTreeNode* pTopic, int& nSection, size_t& nLine) const
{
    // A topic stands in one tree; a topic made after the index, or one whose
    // line number is from an older index, is not on the line it names.
    for (int section : {CMapTextLines::RIGHT_TREE, CMapTextLines::LEFT_TREE}) {
        // TopicAt checks the bounds, so a stale or out-of-range stored number simply fails; topics
        // are matched by address alone.
        if (TopicAt(section, pTopic->m_nSnapshotLine) == pTopic) {
            nSection = section;
            nLine = pTopic->m_nSnapshotLine;
            return true;
        }
    }
    return false;
}
