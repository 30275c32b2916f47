#include "document/CMapStepRestore.h"

#include "document/CMapBase.h"
#include "document/CMapSnapshotIndex.h"
#include "document/CMapXmlReader.h"
#include "document/CMapXmlTree.h"
#include "document/CMapXmlWriter.h"
#include "document/ImportLimits.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using Line = CMapTextLines::Line;
using Lines = CMapTextLines::Lines;

// A section's lines on both sides of the step, read through its run of
// changed lines: only the target side is held whole.
class SectionSides {
public:
    SectionSides(const Lines& target, size_t nPosition, const Lines& shown, const Lines& wanted)
        : m_target(target), m_nPosition(nPosition), m_shown(shown), m_wanted(wanted)
    {
    }
    size_t Position() const { return m_nPosition; }
    const Lines& ShownRun() const { return m_shown; }
    const Lines& WantedRun() const { return m_wanted; }
    size_t ShownSize() const { return m_target.size() - m_wanted.size() + m_shown.size(); }
    size_t TargetSize() const { return m_target.size(); }
    // A line of the state the map shows.
    const Line& Shown(size_t i) const
    {
        if (i < m_nPosition)
            return m_target[i];
        if (i < m_nPosition + m_shown.size())
            return m_shown[i - m_nPosition];
        return m_target[i - m_shown.size() + m_wanted.size()];
    }
    // A line of the state the step leads to.
    const Line& Target(size_t i) const { return m_target[i]; }

private:
    const Lines& m_target;
    size_t m_nPosition;
    const Lines& m_shown;
    const Lines& m_wanted;
};

bool IsEndLine(const Line& line)
{
    return line.end == CMapTextLines::END_NONE;
}

// Walks a tree section's lines and the map's tree together, in the pre-order
// the lines were written in, and checks at each line that the tree has its
// shape there.
class TreeWalk {
public:
    struct Open {
        size_t nLine;
        CMapTreeNode* pTopic;
        CMapTreeNode* pPrevious;  // the sibling before it
        CMapTreeNode* pLastChild; // the last child whose line has been passed
    };

    explicit TreeWalk(CMapTreeNode* pRoot) : m_pRoot(pRoot) {}

    // One line; pTopic is the topic of a start line, null for an end line.
    bool Step(size_t nLine, const Line& line, CMapTreeNode*& pTopic)
    {
        pTopic = nullptr;
        if (IsEndLine(line)) {
            if (m_open.empty() || m_open.back().pLastChild == nullptr ||
                m_open.back().pLastChild->m_pNextSibling != nullptr)
                return false;
            m_open.pop_back();
            return true;
        }
        CMapTreeNode* previous = nullptr;
        CMapTreeNode* topic = nullptr;
        if (!m_bStarted) {
            topic = m_pRoot;
            m_bStarted = true;
        } else {
            if (m_open.empty())
                return false;
            previous = m_open.back().pLastChild;
            topic = previous != nullptr ? previous->m_pNextSibling : m_open.back().pTopic->m_pFirstChild;
            if (topic == nullptr)
                return false;
            m_open.back().pLastChild = topic;
        }
        const bool parent = line.end == CMapTextLines::END_OPEN;
        if (parent != (topic->m_pFirstChild != nullptr))
            return false;
        if (parent)
            m_open.push_back({nLine, topic, previous, nullptr});
        pTopic = topic;
        return true;
    }

    const std::vector<Open>& Stack() const { return m_open; }

private:
    CMapTreeNode* m_pRoot;
    bool m_bStarted = false;
    std::vector<Open> m_open;
};

// The number of elements a run of lines closes that it did not open.
size_t ClosedBy(const Lines& run)
{
    size_t closed = 0;
    int open = 0;
    for (const Line& line : run) {
        if (line.end == CMapTextLines::END_OPEN)
            ++open;
        else if (IsEndLine(line) && open > 0)
            --open;
        else if (IsEndLine(line))
            ++closed;
    }
    return closed;
}

void AppendLine(std::string& text, const Line& line, bool bAttributesOnly)
{
    line.AppendTo(text);
    if (bAttributesOnly || line.end == CMapTextLines::END_EMPTY)
        text += " />";
    else if (line.end == CMapTextLines::END_OPEN)
        text += '>';
    text += '\n';
}

// Parses lines wrapped in a "Map" element; the element, or null.
const CMapXmlTree::Element* ParseWrapped(std::unique_ptr<CMapXmlTree>& document, const std::string& lines)
{
    document = std::make_unique<CMapXmlTree>();
    const std::string text = std::string(CMapXmlWriter::Declaration()) + "\n<Map>\n" + lines + "</Map>\n";
    if (!document->Parse(text))
        return nullptr;
    return document->FindMapElement();
}

// What a tree section's run changes, found and parsed before anything changes.
struct TreePlan {
    // Topics that keep their place and take a line's values.
    std::vector<std::pair<CMapTreeNode*, const Line*>> updates;
    std::unique_ptr<CMapXmlTree> updateDocument;
    const CMapXmlTree::Element* pUpdates = nullptr;
    // Children of pParent replaced: the removed ones follow pPrevious (or
    // start the chain), the new ones are the "Node" elements of pNew.
    bool bReplace = false;
    CMapTreeNode* pParent = nullptr;
    CMapTreeNode* pPrevious = nullptr;
    std::vector<CMapTreeNode*> removed;
    std::unique_ptr<CMapXmlTree> newDocument;
    const CMapXmlTree::Element* pNew = nullptr;
};

class StepPlan {
public:
    StepPlan(CMapBase& map, const CMapTextLines& target, CMapSnapshotIndex& index)
        : m_map(map), m_target(target), m_index(index)
    {
    }

    bool Prepare(const CMapHistory::Delta& delta, bool bForward);
    void Apply();
    // The topics the step changed in the trees; false when it changed
    // something outside them (lines, decorations, floating topics, pictures).
    bool TouchedTopics(std::vector<const CMapTreeNode*>& topics) const;

private:
    bool PrepareTree(int nSection, const SectionSides& sides, TreePlan& plan);
    // A run that keeps its shape, its topics taken from the index; false
    // when the index does not hold or does not fit the run.
    bool PrepareIndexedUpdates(int nSection, const SectionSides& sides, TreePlan& plan);
    bool PrepareUpdates(TreePlan& plan);
    // Whether every updated topic keeps its code.
    static bool KeepCodes(const TreePlan& plan);
    // The section's lines from nFirst on, without the last nLeftAtEnd.
    bool ParseSection(int nSection, size_t nFirst, std::unique_ptr<CMapXmlTree>& document,
                      const CMapXmlTree::Element*& pMap, size_t nLeftAtEnd = 0);
    // Whether a line or decoration names a topic of the removed branches.
    bool RemovedHoldsLineEnds(const TreePlan& plan) const;
    void ApplyTree(TreePlan& plan, CMapXmlReader& reader);
    void ApplySets(CMapXmlReader& reader);

    CMapBase& m_map;
    const CMapTextLines& m_target;
    CMapSnapshotIndex& m_index;
    TreePlan m_trees[2];
    std::unique_ptr<CMapXmlTree> m_headDocument, m_setsDocument, m_imagesDocument, m_tailDocument;
    const CMapXmlTree::Element* m_pHead = nullptr;
    const CMapXmlTree::Element* m_pSets = nullptr;
    const CMapXmlTree::Element* m_pImages = nullptr;
    const CMapXmlTree::Element* m_pTail = nullptr;
    bool m_bFloats = false; // the sets changed: floating topics too
};

bool StepPlan::Prepare(const CMapHistory::Delta& delta, bool bForward)
{
    bool linkEnds = false;
    for (const CMapHistory::Hunk& hunk : delta) {
        const Lines& shown = bForward ? hunk.before : hunk.after;
        const Lines& wanted = bForward ? hunk.after : hunk.before;
        const SectionSides sides(m_target[hunk.nSection], hunk.nPosition, shown, wanted);
        switch (hunk.nSection) {
        case CMapTextLines::HEAD: {
            // The declaration, the "Map" start tag and the "NodeSet" start tag.
            if (sides.TargetSize() != 3)
                return false;
            std::string text;
            AppendLine(text, sides.Target(1), true);
            m_pHead = ParseWrapped(m_headDocument, text);
            if (m_pHead == nullptr || (m_pHead = m_pHead->FirstChildElement("Map")) == nullptr)
                return false;
            break;
        }
        case CMapTextLines::RIGHT_TREE:
        case CMapTextLines::LEFT_TREE: {
            TreePlan& plan = m_trees[hunk.nSection == CMapTextLines::RIGHT_TREE ? 0 : 1];
            if (!PrepareTree(hunk.nSection, sides, plan))
                return false;
            linkEnds = linkEnds || RemovedHoldsLineEnds(plan);
            break;
        }
        case CMapTextLines::SETS:
            m_bFloats = true;
            break;
        case CMapTextLines::IMAGES:
            if (!ParseSection(CMapTextLines::IMAGES, 0, m_imagesDocument, m_pImages))
                return false;
            break;
        case CMapTextLines::TAIL:
            // The note, then the end of "Map".
            if (!ParseSection(CMapTextLines::TAIL, 0, m_tailDocument, m_pTail, 1))
                return false;
            break;
        default:
            return false;
        }
    }
    // The sets without their first line, the end of "NodeSet".
    if ((m_bFloats || linkEnds) && !ParseSection(CMapTextLines::SETS, 1, m_setsDocument, m_pSets))
        return false;
    return true;
}

bool StepPlan::ParseSection(int nSection, size_t nFirst, std::unique_ptr<CMapXmlTree>& document,
                            const CMapXmlTree::Element*& pMap, size_t nLeftAtEnd)
{
    const Lines& lines = m_target[nSection];
    if (lines.size() < nFirst + nLeftAtEnd)
        return false;
    std::string text;
    for (size_t i = nFirst; i < lines.size() - nLeftAtEnd; ++i)
        AppendLine(text, lines[i], false);
    pMap = ParseWrapped(document, text);
    return pMap != nullptr;
}

// Whether a run's lines keep their shape on both sides: the topics change in place.
bool KeepsShape(const Lines& shownRun, const Lines& wantedRun)
{
    if (shownRun.size() != wantedRun.size())
        return false;
    for (size_t i = 0; i < shownRun.size(); ++i) {
        const Line& a = shownRun[i];
        const Line& b = wantedRun[i];
        if (a.nDepth != b.nDepth || a.end != b.end || (IsEndLine(a) && !a.SameText(b)))
            return false;
    }
    return true;
}

bool StepPlan::PrepareIndexedUpdates(int nSection, const SectionSides& sides, TreePlan& plan)
{
    if (!m_index.HoldsFor(m_map.GetShapeSerial()))
        return false;
    const Lines& shownRun = sides.ShownRun();
    const Lines& wantedRun = sides.WantedRun();
    for (size_t i = 0; i < shownRun.size(); ++i) {
        const size_t line = sides.Position() + i;
        CMapTreeNode* topic = m_index.TopicAt(nSection, line);
        const bool endLine = IsEndLine(shownRun[i]);
        if (endLine != (topic == nullptr) ||
            (topic != nullptr &&
             (shownRun[i].end == CMapTextLines::END_OPEN) != (topic->m_pFirstChild != nullptr)))
            return false;
        if (topic != nullptr && shownRun[i] != wantedRun[i])
            plan.updates.emplace_back(topic, &wantedRun[i]);
    }
    if (PrepareUpdates(plan) && KeepCodes(plan))
        return true;
    plan.updates.clear();
    plan.pUpdates = nullptr;
    plan.updateDocument.reset();
    return false;
}

bool StepPlan::PrepareTree(int nSection, const SectionSides& sides, TreePlan& plan)
{
    const Lines& shownRun = sides.ShownRun();
    const Lines& wantedRun = sides.WantedRun();
    const bool sameShape = KeepsShape(shownRun, wantedRun);
    if (sameShape && PrepareIndexedUpdates(nSection, sides, plan))
        return true;

    CMapTreeNode* root = nSection == CMapTextLines::RIGHT_TREE ? m_map.GetRightRoot() : m_map.GetLeftRoot();
    const size_t p = sides.Position();
    TreeWalk walk(root);
    CMapTreeNode* topic = nullptr;
    for (size_t i = 0; i < p; ++i) {
        if (!walk.Step(i, sides.Shown(i), topic))
            return false;
    }

    if (sameShape) {
        TreeWalk run = walk;
        for (size_t i = 0; i < shownRun.size(); ++i) {
            if (!run.Step(p + i, shownRun[i], topic))
                return false;
            if (topic != nullptr && shownRun[i] != wantedRun[i])
                plan.updates.emplace_back(topic, &wantedRun[i]);
        }
        if (!PrepareUpdates(plan))
            return false;
        // Lines and decorations hold their topics, which the codes name:
        // a topic that would take another code (topics that changed places)
        // is replaced instead.
        if (KeepCodes(plan))
            return true;
        plan.updates.clear();
        plan.pUpdates = nullptr;
        plan.updateDocument.reset();
    }

    size_t first = 0, shownEnd = 0, targetEnd = 0;
    if (p == 0) {
        // The root's own line changes its shape: the root takes its values
        // in place and all of its children are replaced.
        if (sides.ShownSize() == 0 || sides.TargetSize() == 0 || !walk.Step(0, sides.Shown(0), topic))
            return false;
        plan.updates.emplace_back(root, &sides.Target(0));
        plan.pParent = root;
        first = 1;
        shownEnd = sides.Shown(0).end == CMapTextLines::END_OPEN ? sides.ShownSize() - 1 : 1;
        targetEnd = sides.Target(0).end == CMapTextLines::END_OPEN ? sides.TargetSize() - 1 : 1;
        for (CMapTreeNode* child = root->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
            plan.removed.push_back(child);
    } else {
        // The nearest topic whose children hold the whole run on both sides.
        const std::vector<TreeWalk::Open>& stack = walk.Stack();
        const size_t closed = std::max(ClosedBy(shownRun), ClosedBy(wantedRun));
        if (closed >= stack.size())
            return false;
        const size_t q = stack.size() - 1 - closed;
        const TreeWalk::Open& holder = stack[q];
        const int childDepth = sides.Shown(holder.nLine).nDepth + 1;
        plan.pParent = holder.pTopic;
        CMapTreeNode* firstRemoved;
        if (q + 1 < stack.size()) {
            // The run starts inside a child: from that child's line on.
            first = stack[q + 1].nLine;
            firstRemoved = stack[q + 1].pTopic;
            plan.pPrevious = stack[q + 1].pPrevious;
        } else {
            first = p;
            plan.pPrevious = holder.pLastChild;
            firstRemoved = holder.pLastChild != nullptr ? holder.pLastChild->m_pNextSibling
                                                        : holder.pTopic->m_pFirstChild;
        }
        // Up to the next child's line or the holder's end, past the run.
        size_t after = p + shownRun.size();
        for (;; ++after) {
            if (after >= sides.ShownSize())
                return false;
            const Line& line = sides.Shown(after);
            if ((!IsEndLine(line) && line.nDepth == childDepth) ||
                (IsEndLine(line) && line.nDepth < childDepth))
                break;
        }
        shownEnd = after;
        targetEnd = after - shownRun.size() + wantedRun.size();
        CMapTreeNode* child = firstRemoved;
        for (size_t i = first; i < shownEnd; ++i) {
            const Line& line = sides.Shown(i);
            if (IsEndLine(line) || line.nDepth != childDepth)
                continue;
            if (child == nullptr)
                return false;
            plan.removed.push_back(child);
            child = child->m_pNextSibling;
        }
    }
    plan.bReplace = true;
    std::string text;
    for (size_t i = first; i < targetEnd; ++i) {
        // A tree line's depth counts the two elements around the trees.
        if (sides.Target(i).nDepth - 2 > MAX_TOPIC_DEPTH)
            return false;
        AppendLine(text, sides.Target(i), false);
    }
    plan.pNew = ParseWrapped(plan.newDocument, text);
    return plan.pNew != nullptr && PrepareUpdates(plan);
}

bool StepPlan::PrepareUpdates(TreePlan& plan)
{
    if (plan.updates.empty())
        return true;
    std::string text;
    for (const auto& update : plan.updates)
        AppendLine(text, *update.second, true);
    plan.pUpdates = ParseWrapped(plan.updateDocument, text);
    if (plan.pUpdates == nullptr)
        return false;
    size_t count = 0;
    for (const CMapXmlTree::Element* e = plan.pUpdates->FirstChildElement("Node"); e != nullptr;
         e = e->NextSiblingElement("Node"))
        ++count;
    return count == plan.updates.size();
}

bool StepPlan::KeepCodes(const TreePlan& plan)
{
    const CMapXmlTree::Element* e =
        plan.pUpdates != nullptr ? plan.pUpdates->FirstChildElement("Node") : nullptr;
    for (const auto& update : plan.updates) {
        const CString code = e->Text("Code");
        if (!code.IsEmpty() && code != update.first->GetCode())
            return false;
        e = e->NextSiblingElement("Node");
    }
    return true;
}

bool StepPlan::RemovedHoldsLineEnds(const TreePlan& plan) const
{
    if (plan.removed.empty())
        return false;
    std::unordered_set<const CMapNode*> removed;
    for (CMapTreeNode* top : plan.removed)
        for (CMapTreeNode* t = top; t != nullptr; t = m_map.NextTopicPreorder(t, top))
            removed.insert(t);
    for (const CMapLink& link : m_map.GetLinks()) {
        if (link.m_bInUse && (removed.count(link.m_pStart) != 0 || removed.count(link.m_pEnd) != 0))
            return true;
    }
    for (const CMapCurve& curve : m_map.GetCurves()) {
        if (curve.m_bInUse && removed.count(curve.m_pTopic) != 0)
            return true;
    }
    return false;
}

void StepPlan::Apply()
{
    CMapXmlReader reader(m_map, false);
    if (m_pHead != nullptr) {
        reader.ReadMapTexts(m_pHead);
        m_map.SetState(m_pHead->Int("State", 1));
    }
    for (TreePlan& plan : m_trees)
        ApplyTree(plan, reader);
    if (m_pSets != nullptr)
        ApplySets(reader);
    if (m_pImages != nullptr) {
        // As a whole restore does: every picture goes and takes its slot again.
        m_map.DeleteAllPictures(FALSE);
        for (CMapPictureSlot& slot : m_map.GetPictureSlots())
            slot.m_bInUse = 0;
        reader.ReadSnapshotImageSet(m_pImages);
    }
    if (m_pTail != nullptr)
        m_map.RestoreNoteHtml(CMapXmlReader::NoteOf(m_pTail));
    for (const TreePlan& plan : m_trees)
        for (const auto& update : plan.updates)
            m_index.NoteCustomMarkers(CMapTextLines::ShowsCustomMarker(*update.first));
    if (m_map.GetSelectedTopic() == nullptr)
        m_map.SelectTopic(m_map.GetRightRoot());
}

bool StepPlan::TouchedTopics(std::vector<const CMapTreeNode*>& topics) const
{
    if (m_pSets != nullptr || m_pImages != nullptr || m_bFloats)
        return false;
    for (const TreePlan& plan : m_trees) {
        for (const auto& update : plan.updates)
            topics.push_back(update.first);
        if (plan.bReplace)
            topics.push_back(plan.pParent);
    }
    return true;
}

void StepPlan::ApplyTree(TreePlan& plan, CMapXmlReader& reader)
{
    const CMapXmlTree::Element* e =
        plan.pUpdates != nullptr ? plan.pUpdates->FirstChildElement("Node") : nullptr;
    for (const auto& update : plan.updates) {
        const CString name = e->Text("Name");
        // Of a root, both roots take the text, as they share it.
        m_map.SetTopicText(update.first, name, CMapBase::EncodeTopicText(name, 0));
        // What the reader leaves alone without a marker or an attachment is
        // as a new topic has it.
        CMapTreeNode* topic = update.first;
        topic->m_icon.m_nValue = 0;
        topic->m_attachment.m_nValue = 0;
        topic->m_attachment.SetText(CString());
        reader.ReadNodeAttributes(e, topic);
        // and the colour runs the reader gave it
        m_map.SetTopicText(topic, name, topic->m_text.m_strExtra);
        e = e->NextSiblingElement("Node");
    }
    if (!plan.bReplace)
        return;
    for (CMapTreeNode* topic : plan.removed)
        m_map.DeleteBranch(topic, FALSE);
    CMapTreeNode* previous = plan.pPrevious;
    for (const CMapXmlTree::Element* node = plan.pNew->FirstChildElement("Node"); node != nullptr;
         node = node->NextSiblingElement("Node"))
        previous = reader.ReadBranchAfter(node, plan.pParent, previous);
}

void StepPlan::ApplySets(CMapXmlReader& reader)
{
    for (CMapLink& link : m_map.GetLinks())
        link.Free();
    m_map.SelectLink(nullptr);
    for (CMapCurve& curve : m_map.GetCurves()) {
        if (curve.m_bInUse && curve.m_pTopic != nullptr)
            curve.m_pTopic->m_nDecorated = 0;
        curve.Free();
    }
    if (m_bFloats)
        m_map.DeleteAllFloatingTopics(FALSE);
    // As a whole restore reads them: each set only while the ones before it are there.
    if (!reader.ReadLinkSet(m_pSets))
        return;
    if (m_pSets->FirstChildElement("CurvSet") != nullptr)
        reader.ReadCurvSet(m_pSets);
    if (m_bFloats)
        reader.ReadFloatSet(m_pSets);
    reader.ResolveFloatingEnds();
}

} // namespace

bool CMapStepRestore::Apply(CMapBase& map, const CMapHistory::Delta& delta, bool bForward,
                            const CMapTextLines& target, CMapSnapshotIndex& index,
                            std::vector<const CMapTreeNode*>* pTouched, bool* pKnown)
{
    StepPlan plan(map, target, index);
    if (!plan.Prepare(delta, bForward))
        return false;
    plan.Apply();
    if (pTouched != nullptr && pKnown != nullptr) {
        *pKnown = plan.TouchedTopics(*pTouched);
        if (!*pKnown)
            pTouched->clear();
    }
    return true;
}
