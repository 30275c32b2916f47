// The history keeper: undo steps, the snapshot index and its idle walk, the
// recovery file's journal.
#include "document/CMapHistoryKeeper.h"

#include "document/CMapBase.h"
#include "document/CMapSnapshot.h"
#include "document/CMapStepRestore.h"
#include "document/SafeFile.h"
#include "framework/CPhaseClock.h"

#include <algorithm>
#include <set>

// Starts the history afresh: the pending first-state walk is dropped and the whole snapshot is
// taken at once as state 0. m_nHistoryPos counts the states after the current one, so zero means
// nothing is undone.
void CMapHistoryKeeper::Begin()
{
    m_pFirstState.reset();
    m_history.RemoveAll();
    m_nHistoryPos = 0;
    m_history.Add(CMapSnapshot::Lines(m_map));
}

void CMapHistoryKeeper::PushFirstStateLater()
{
    if (!m_history.IsEmpty()) {
        PushSnapshot();
        return;
    }
    // With no state yet, the recovery file is emptied now; the first state's lines are built later
    // in slices by PrepareFirstState.
    UpdateRecoveryFile(true, 0);
    m_pFirstState = std::make_unique<CMapLinesWalk>(m_map, CMapTextLines::Form::Snapshot, true);
}

// True once no first-state walk is pending; false when stop interrupts it, so a later call
// resumes.
bool CMapHistoryKeeper::PrepareFirstState(const std::function<bool()>& stop)
{
    if (m_pFirstState == nullptr)
        return true;
    QUILLMERE_PHASE("first snapshot");
    // (nothing moves topics before the state is made; were they moved, the
    // walk starts over on the trees as they are)
    if (m_pFirstState->GetShapeSerial() != m_map.GetShapeSerial())
        m_pFirstState = std::make_unique<CMapLinesWalk>(m_map, CMapTextLines::Form::Snapshot, true);
    if (!m_pFirstState->Go(stop))
        return false;
    // The walk leaves the member before the state is added, and Finish is given the snapshot index
    // to fill for that state.
    const std::unique_ptr<CMapLinesWalk> walk = std::move(m_pFirstState);
    CMapTextLines state = walk->Finish(&m_snapshotIndex);
    KeepMapPictures();
    m_history.Add(std::move(state));
    m_nHistoryPos = 0;
    return true;
}

// Hands the picture archive the archive key of each picture the map holds.
void CMapHistoryKeeper::KeepMapPictures()
{
    std::set<int> keys;
    m_map.GetPictureIndex().ForEachEntry([&](CMapNode* object, CLayoutRecord*) {
        keys.insert(static_cast<CMapPicture*>(object)->m_nArchiveKey);
    });
    m_pictureArchive.Keep(keys);
}

void CMapHistoryKeeper::PushSnapshot()
{
    FinishFirstState();
    CMapTextLines snapshot = CMapSnapshot::Lines(m_map, &m_snapshotIndex);
    const bool bFirst = m_history.IsEmpty();
    if (bFirst)
        KeepMapPictures();
    // The serial is read before Add so the journal can record which state the new one follows; for
    // a first state UpdateRecoveryFile empties the file instead.
    const unsigned long long previous = m_history.GetCurrentSerial();
    m_history.Add(std::move(snapshot));
    m_nHistoryPos = 0;
    UpdateRecoveryFile(bFirst, previous);
}

void CMapHistoryKeeper::PushSnapshot(const std::vector<const CMapTreeNode*>& changedTopics)
{
    FinishFirstState();
    CMapHistory::Delta delta;
    bool customMarkers = false;
    // A step covering only the changed topics is tried first; an empty history, or a step StepOf
    // cannot make, falls back to a whole snapshot.
    if (m_history.IsEmpty() || !CMapSnapshot::StepOf(m_map, m_history.Current(), m_snapshotIndex,
                                                     changedTopics, delta, customMarkers))
        PushSnapshot();
    else
        AddHistoryStep(std::move(delta), customMarkers);
}

void CMapHistoryKeeper::PushBranchSnapshot(CMapTreeNode* pBranch, unsigned long long nShapeSerialBefore)
{
    FinishFirstState();
    CMapHistory::Delta delta;
    bool customMarkers = false;
    if (m_history.IsEmpty() || !CMapSnapshot::BranchStepOf(m_map, m_history.Current(), m_snapshotIndex,
                                                           pBranch, nShapeSerialBefore, delta, customMarkers))
        PushSnapshot();
    else
        AddHistoryStep(std::move(delta), customMarkers);
}

void CMapHistoryKeeper::PushInsertedSnapshot(CMapTreeNode* pTopic, unsigned long long nShapeSerialBefore)
{
    FinishFirstState();
    CMapHistory::Delta delta;
    bool customMarkers = false;
    if (!m_history.IsEmpty() &&
        CMapSnapshot::InsertedStepOf(m_map, m_history.Current(), m_snapshotIndex, pTopic, nShapeSerialBefore,
                                     delta, customMarkers))
        AddHistoryStep(std::move(delta), customMarkers);
    else
        PushBranchSnapshot(pTopic != nullptr && pTopic->m_pParent != nullptr ? pTopic->m_pParent : pTopic,
                           nShapeSerialBefore);
}

CMapHistoryKeeper::BranchLines CMapHistoryKeeper::FindBranchLines(const CMapTreeNode* pTopic)
{
    FinishFirstState();
    BranchLines lines;
    // Lines are looked up only while the snapshot index holds for the map's current shape.
    if (!m_history.IsEmpty() && IsSnapshotIndexCurrent())
        lines.bFound = CMapSnapshot::FindBranch(m_history.Current(), m_snapshotIndex, pTopic, lines.nSection,
                                                lines.nFirst, lines.nCount);
    return lines;
}

void CMapHistoryKeeper::PushRemovedSnapshot(CMapTreeNode* pParent, const BranchLines& removed,
                                            unsigned long long nShapeSerialBefore)
{
    CMapHistory::Delta delta;
    bool customMarkers = false;
    // The removed lines are cut out directly only when they were found beforehand and the parent
    // still has children; otherwise the parent's branch is rediffed.
    if (removed.bFound && pParent != nullptr && pParent->m_pFirstChild != nullptr && !m_history.IsEmpty() &&
        CMapSnapshot::RemovedStepOf(m_map, m_history.Current(), m_snapshotIndex, removed.nSection,
                                    removed.nFirst, removed.nCount, nShapeSerialBefore, delta, customMarkers))
        AddHistoryStep(std::move(delta), customMarkers);
    else
        PushBranchSnapshot(pParent, nShapeSerialBefore);
}

bool CMapHistoryKeeper::PushTailSnapshot()
{
    FinishFirstState();
    if (m_history.IsEmpty()) {
        PushSnapshot();
        return true;
    }
    // The note is in the tail, outside the trees: a step that names no topic.
    CMapHistory::Delta delta;
    bool customMarkers = false;
    if (!CMapSnapshot::StepOf(m_map, m_history.Current(), m_snapshotIndex, {}, delta, customMarkers)) {
        // When no step can be made, a whole snapshot is compared and pushed only if it differs;
        // false means no state was added.
        if (CMapHistory::Difference(m_history.Current(), CMapSnapshot::Lines(m_map)).empty())
            return false;
        PushSnapshot();
        return true;
    }
    // An empty delta means the text is unchanged, so no state is added.
    if (delta.empty())
        return false;
    AddHistoryStep(std::move(delta), customMarkers);
    return true;
}

void CMapHistoryKeeper::AddHistoryStep(CMapHistory::Delta delta, bool bCustomMarkers)
{
    // Read before AddStep, which cuts off undone states; m_nHistoryPos returns to zero for the
    // same reason.
    const unsigned long long previous = m_history.GetCurrentSerial();
    m_history.AddStep(std::move(delta), bCustomMarkers);
    m_nHistoryPos = 0;
    UpdateRecoveryFile(false, previous);
}

void CMapHistoryKeeper::UpdateRecoveryFile(bool bFirstState, unsigned long long nPreviousSerial)
{
    const CString path = m_map.GetRecoveryPath();
    if (path.IsEmpty())
        return;
    QUILLMERE_PHASE("recovery write");
    // A first state (a map opened, saved or emptied) is what its file holds,
    // or nothing at all: there is nothing to recover until the first edit,
    // which writes the checkpoint. The file stays, empty, as the window's
    // claim on its name; a start that finds it empty drops it.
    if (bFirstState) {
        m_strReplacedRecovery.Empty();
        m_recovery.Reset();
        m_bRecoveryBehind = false;
        WriteWholeFile(path, "", 0);
        return;
    }
    // The delta just added, at current index - 1, turns the previous state into the current one;
    // it is written as a step chained to nPreviousSerial.
    const FileStatus status =
        m_recovery.WriteStep(path, m_map, m_history.Current(), m_history.GetCurrentSerial(),
                             m_history.GetDelta(m_history.GetCurrentIndex() - 1), nPreviousSerial);
    // A failed step write leaves the journal behind; PrepareRecoveryCheckpoint then rewrites the
    // whole current state with back-off.
    m_bRecoveryBehind = status != FileStatus::Ok;
    if (status == FileStatus::Ok) {
        DropReplacedRecovery();
        m_nRecoveryRetryDelay = 0;
        m_nRecoveryRetryTick = 0;
    }
}

void CMapHistoryKeeper::DropReplacedRecovery()
{
    if (m_strReplacedRecovery.IsEmpty())
        return;
    ::DeleteFileA(m_strReplacedRecovery);
    m_strReplacedRecovery.Empty();
}

// Runs at idle. A journal that is behind gets a whole rewrite, retried on a doubling delay;
// otherwise the current state is staged once per serial unless the journal is already written or
// staged.
void CMapHistoryKeeper::PrepareRecoveryCheckpoint()
{
    if (m_bRecoveryBehind && !m_history.IsEmpty()) {
        // (the edit is on no disk yet: a crash now would lose it)
        const CString path = m_map.GetRecoveryPath();
        const ULONGLONG now = ::GetTickCount64();
        if (path.IsEmpty() || now < m_nRecoveryRetryTick)
            return;
        QUILLMERE_PHASE("recovery write");
        m_bRecoveryBehind =
            m_recovery.Write(path, m_history.Current(), m_map.GetFilePath()) != FileStatus::Ok;
        if (!m_bRecoveryBehind) {
            DropReplacedRecovery();
            m_nRecoveryRetryDelay = 0;
            m_nRecoveryRetryTick = 0;
        } else {
            // A failure that lasts (a full disk) must not cost a whole write
            // of a large map at every idle: the waits double up to a minute.
            m_nRecoveryRetryDelay = m_nRecoveryRetryDelay == 0
                                        ? FIRST_RECOVERY_RETRY_MS
                                        : std::min(m_nRecoveryRetryDelay * 2, LAST_RECOVERY_RETRY_MS);
            // Delays run FIRST_RECOVERY_RETRY_MS, then twice that, then four times, capped at
            // LAST_RECOVERY_RETRY_MS; a success resets them to zero.
            m_nRecoveryRetryTick = now + m_nRecoveryRetryDelay;
        }
        return;
    }
    if (m_recovery.IsWrittenOrStaged() || m_history.IsEmpty() ||
        m_history.GetCurrentSerial() == m_nStagedSerial)
        return;
    const CString path = m_map.GetRecoveryPath();
    if (path.IsEmpty())
        return;
    QUILLMERE_PHASE("recovery write");
    // The serial is noted before staging, so the same state is not staged again at the next idle.
    m_nStagedSerial = m_history.GetCurrentSerial();
    m_recovery.Stage(path, m_map, m_history.Current(), m_nStagedSerial, m_map.GetFilePath());
}

// Rebuilds the snapshot index after an undo or redo by matching the trees against the current
// state's lines, a slice at a time. Progress lives in m_indexWalk and is dropped whenever the
// map's shape or the current state changes under it.
void CMapHistoryKeeper::PrepareSnapshotIndex(const std::function<bool()>& stop)
{
    IndexWalk& walk = m_indexWalk;
    if (m_nIndexDueSerial != 0) {
        // a walk of its own for the state the undo or redo left
        const unsigned long long serial = m_nIndexDueSerial;
        m_nIndexDueSerial = 0;
        walk = IndexWalk();
        // Nothing is walked if the map changed shape since, the history is empty, or the index
        // already holds for that shape.
        if (serial != m_map.GetShapeSerial() || m_history.IsEmpty() || m_snapshotIndex.HoldsFor(serial))
            return;
        walk.nSerial = serial;
        walk.nHistorySerial = m_history.GetCurrentSerial();
        walk.pNext = m_map.GetRightRoot();
        for (int tree = 0; tree < 2; ++tree)
            walk.topics[tree].reserve(CMapTextLines::RoomFor(
                m_history.Current()[tree == 0 ? CMapTextLines::RIGHT_TREE : CMapTextLines::LEFT_TREE]
                    .size()));
    }
    if (walk.nSerial == 0)
        return;
    // (the trees or the history moved on since the walk began)
    if (walk.nSerial != m_map.GetShapeSerial() || m_history.IsEmpty() ||
        walk.nHistorySerial != m_history.GetCurrentSerial()) {
        walk = IndexWalk();
        return;
    }
    for (; walk.nTree < 2; ++walk.nTree) {
        bool stopped = false;
        // A tree that does not match its lines leaves no usable index, so the index is cleared and
        // the walk dropped.
        if (!WalkIndexTree(stop, stopped)) {
            walk = IndexWalk();
            m_snapshotIndex.Clear();
            return;
        }
        // Interrupted: walk.nTree and pNext keep the place for the next call.
        if (stopped)
            return;
        walk.pNext = m_map.GetLeftRoot();
        walk.open.clear();
    }
    // Only a fully matched pair of trees is installed, under the shape serial the walk began for.
    m_snapshotIndex.Start(walk.nSerial);
    m_snapshotIndex.SetLines(CMapTextLines::RIGHT_TREE, std::move(walk.topics[0]));
    m_snapshotIndex.SetLines(CMapTextLines::LEFT_TREE, std::move(walk.topics[1]));
    m_snapshotIndex.NoteCustomMarkers(m_history.Current().HasCustomMarkers());
    walk = IndexWalk();
}

void CMapHistoryKeeper::FinishIndexWalk()
{
    FinishFirstState();
    // An unfinished walk is run to its end without stopping; a newly due walk is left for the
    // idle.
    if (m_indexWalk.nSerial != 0 && m_nIndexDueSerial == 0)
        PrepareSnapshotIndex();
}

// The trees in the order their lines were written: a start line per topic,
// an end line after the last child of each parent.
bool CMapHistoryKeeper::WalkIndexTree(const std::function<bool()>& stop, bool& bStopped)
{
    // Topics between two looks at whether the user waits.
    const size_t SLICE = 4096;
    // Each line gets one entry in topics: the topic whose start line it is, or null for an end
    // line. For root R with leaf a and branch b holding c, the lines R open, a empty, b open, c
    // empty, end, end give [R, a, b, c, null, null].
    IndexWalk& walk = m_indexWalk;
    const int section = walk.nTree == 0 ? CMapTextLines::RIGHT_TREE : CMapTextLines::LEFT_TREE;
    CMapTreeNode* root = walk.nTree == 0 ? m_map.GetRightRoot() : m_map.GetLeftRoot();
    const CMapTextLines::Lines& lines = m_history.Current()[section];
    std::vector<CMapTreeNode*>& topics = walk.topics[walk.nTree];
    std::vector<const CMapTreeNode*>& open = walk.open;
    bool fits = true;
    const auto close = [&]() {
        open.pop_back();
        fits = fits && topics.size() < lines.size() && lines[topics.size()].end == CMapTextLines::END_NONE;
        topics.push_back(nullptr);
    };
    size_t slice = 0;
    CMapTreeNode* topic = walk.pNext;
    for (; topic != nullptr && fits; topic = m_map.NextTopicPreorder(topic, root)) {
        // Every 4096 topics stop is asked; a stop saves the unvisited topic in pNext, with topics
        // and open kept in the walk.
        if (++slice == SLICE) {
            slice = 0;
            if (stop && stop()) {
                walk.pNext = topic;
                bStopped = true;
                return true;
            }
        }
        // Branches are closed, one end line each, until the open top is this topic's parent.
        while (!open.empty() && open.back() != topic->m_pParent)
            close();
        const CMapTextLines::End end =
            topic->m_pFirstChild != nullptr ? CMapTextLines::END_OPEN : CMapTextLines::END_EMPTY;
        // A start line must carry END_OPEN for a topic with children and END_EMPTY for a leaf; the
        // topic also learns its line number.
        fits = fits && topics.size() < lines.size() && lines[topics.size()].end == end;
        topic->m_nSnapshotLine = CMapTreeNode::SnapshotLine(topics.size());
        topics.push_back(topic);
        if (topic->m_pFirstChild != nullptr)
            open.push_back(topic);
    }
    while (fits && !open.empty())
        close();
    // Leftover lines are a mismatch as much as missing ones.
    return fits && topics.size() == lines.size();
}

void CMapHistoryKeeper::PrepareEditRoom()
{
    // Reserves room ahead of edits in the history text, the index and the journal; an empty
    // history has nothing to grow.
    if (m_history.IsEmpty())
        return;
    m_history.KeepRoom();
    m_snapshotIndex.KeepRoom();
    m_recovery.KeepRoom();
}

void CMapHistoryKeeper::ClearHistory()
{
    // Unlike Begin, this clears the snapshot index and takes no new state.
    m_pFirstState.reset();
    m_history.RemoveAll();
    m_snapshotIndex.Clear();
    m_nHistoryPos = 0;
}

bool CMapHistoryKeeper::CanUndo() const
{
    // The current index is size - 1 - m_nHistoryPos: with 5 states and 1 undone it is 3, so undo
    // is possible.
    return m_history.GetSize() - 1 > m_nHistoryPos;
}

bool CMapHistoryKeeper::CanRedo() const
{
    return m_nHistoryPos >= 1;
}

bool CMapHistoryKeeper::IsModified() const
{
    // False only with at most one state and nothing undone; undoing back to the first state still
    // counts as modified.
    return m_history.GetSize() - 1 > m_nHistoryPos || m_nHistoryPos > 0;
}

bool CMapHistoryKeeper::Undo()
{
    FinishIndexWalk();
    const unsigned long long from = m_history.GetCurrentSerial();
    if (!CanUndo() || !m_history.StepBack())
        return false;
    // After StepBack the current index i is the state reached; m_deltas[i] turned i into i + 1 and
    // is applied backwards to the map.
    const CMapHistory::Delta& delta = m_history.GetDelta(m_history.GetCurrentIndex());
    if (!RestoreStep(delta, false)) {
        // When the map cannot be restored, the history steps forward again so its current text
        // still matches the map.
        m_history.StepForward();
        return false;
    }
    m_recovery.NoteMove(from, m_history.GetCurrentSerial(), delta, false);
    ++m_nHistoryPos;
    NoteIndexDue();
    return true;
}

bool CMapHistoryKeeper::Redo()
{
    FinishIndexWalk();
    const unsigned long long from = m_history.GetCurrentSerial();
    if (!CanRedo() || !m_history.StepForward())
        return false;
    const CMapHistory::Delta& delta = m_history.GetDelta(m_history.GetCurrentIndex() - 1);
    if (!RestoreStep(delta, true)) {
        m_history.StepBack();
        return false;
    }
    m_recovery.NoteMove(from, m_history.GetCurrentSerial(), delta, true);
    --m_nHistoryPos;
    NoteIndexDue();
    return true;
}

bool CMapHistoryKeeper::RestoreStep(const CMapHistory::Delta& delta, bool bForward)
{
    std::vector<const CMapTreeNode*> touched;
    bool known = false;
    // The delta is applied to the map directly where CMapStepRestore manages; otherwise the map is
    // rebuilt from the current state's whole snapshot text, and that result is returned.
    if (!CMapStepRestore::Apply(m_map, delta, bForward, m_history.Current(), m_snapshotIndex, &touched,
                                &known))
        return m_map.RestoreSnapshot(m_history.Current().SnapshotText());
    // With the touched topics known only they are refreshed; otherwise the whole map is
    // invalidated.
    if (known)
        m_map.OnTopicsRestored(touched);
    else
        m_map.InvalidateMap();
    return true;
}

void CMapHistoryKeeper::NoteIndexDue()
{
    // An index already matching the current shape needs no walk; otherwise one is due for this
    // shape serial.
    m_nIndexDueSerial = IsSnapshotIndexCurrent() ? 0 : m_map.GetShapeSerial();
}

bool CMapHistoryKeeper::IsSnapshotIndexCurrent() const
{
    return m_snapshotIndex.HoldsFor(m_map.GetShapeSerial());
}

bool CMapHistoryKeeper::WriteRecoveryFile(const std::string& strFileText)
{
    const CString path = m_map.GetRecoveryPath();
    // The journal is reset because the file now holds only the given text; false when there is no
    // path or the write fails.
    m_recovery.Reset();
    return !path.IsEmpty() && WriteWholeFile(path, strFileText.data(), strFileText.size()) == FileStatus::Ok;
}
