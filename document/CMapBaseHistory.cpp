// The undo history (CMapHistory) and the recovery file (CRecoveryJournal).
// The recovery file is a native map file with the journal of later edits
// appended, so that the next start can open it like any map, pictures,
// decorations and pane texts included, even though the process that wrote
// it, and with it the picture archive, is gone.
#include "document/CMapBase.h"

#include "document/CMapSnapshot.h"
#include "document/CMapStepRestore.h"
#include "document/CSafeFileWriter.h"
#include "document/SafeFile.h"
#include "framework/CPhaseClock.h"

#include <set>

void CMapBase::PushSnapshot()
{
    CMapTextLines snapshot = CMapSnapshot::Lines(*this, &m_snapshotIndex);
    const bool bFirst = m_history.IsEmpty();
    if (bFirst) {
        // After a clear only the pictures on the map can still be named.
        std::set<int> keys;
        m_pictureIndex.ForEachEntry([&](CMapNode* object, CLayoutRecord*) {
            keys.insert(static_cast<CMapPicture*>(object)->m_nArchiveKey);
        });
        m_pictureArchive.Keep(keys);
    }
    const unsigned long long previous = m_history.GetCurrentSerial();
    m_history.Add(std::move(snapshot));
    m_nHistoryPos = 0;
    UpdateRecoveryFile(bFirst, previous);
}

void CMapBase::PushSnapshot(const std::vector<const CMapTreeNode*>& changedTopics)
{
    CMapHistory::Delta delta;
    bool customMarkers = false;
    if (m_history.IsEmpty() || !CMapSnapshot::StepOf(*this, m_history.Current(), m_snapshotIndex,
                                                     changedTopics, delta, customMarkers))
        PushSnapshot();
    else
        AddHistoryStep(std::move(delta), customMarkers);
}

void CMapBase::PushBranchSnapshot(CMapTreeNode* pBranch, unsigned long long nShapeSerialBefore)
{
    CMapHistory::Delta delta;
    bool customMarkers = false;
    if (m_history.IsEmpty() || !CMapSnapshot::BranchStepOf(*this, m_history.Current(), m_snapshotIndex,
                                                           pBranch, nShapeSerialBefore, delta, customMarkers))
        PushSnapshot();
    else
        AddHistoryStep(std::move(delta), customMarkers);
}

void CMapBase::PushInsertedSnapshot(CMapTreeNode* pTopic, unsigned long long nShapeSerialBefore)
{
    CMapHistory::Delta delta;
    bool customMarkers = false;
    if (!m_history.IsEmpty() &&
        CMapSnapshot::InsertedStepOf(*this, m_history.Current(), m_snapshotIndex, pTopic, nShapeSerialBefore,
                                     delta, customMarkers))
        AddHistoryStep(std::move(delta), customMarkers);
    else
        PushBranchSnapshot(pTopic != nullptr && pTopic->m_pParent != nullptr ? pTopic->m_pParent : pTopic,
                           nShapeSerialBefore);
}

CMapBase::BranchLines CMapBase::FindBranchLines(const CMapTreeNode* pTopic)
{
    BranchLines lines;
    if (!m_history.IsEmpty() && m_snapshotIndex.HoldsFor(GetShapeSerial()))
        lines.bFound = CMapSnapshot::FindBranch(m_history.Current(), m_snapshotIndex, pTopic, lines.nSection,
                                                lines.nFirst, lines.nCount);
    return lines;
}

void CMapBase::PushRemovedSnapshot(CMapTreeNode* pParent, const BranchLines& removed,
                                   unsigned long long nShapeSerialBefore)
{
    CMapHistory::Delta delta;
    bool customMarkers = false;
    if (removed.bFound && pParent != nullptr && pParent->m_pFirstChild != nullptr && !m_history.IsEmpty() &&
        CMapSnapshot::RemovedStepOf(*this, m_history.Current(), m_snapshotIndex, removed.nSection,
                                    removed.nFirst, removed.nCount, nShapeSerialBefore, delta, customMarkers))
        AddHistoryStep(std::move(delta), customMarkers);
    else
        PushBranchSnapshot(pParent, nShapeSerialBefore);
}

bool CMapBase::StoreEditedNote(const CString& strHtml)
{
    m_strNoteHtml = strHtml;
    if (m_history.IsEmpty()) {
        PushSnapshot();
        return true;
    }
    // The note is in the tail, outside the trees: a step that names no topic.
    CMapHistory::Delta delta;
    bool customMarkers = false;
    if (!CMapSnapshot::StepOf(*this, m_history.Current(), m_snapshotIndex, {}, delta, customMarkers)) {
        if (CMapHistory::Difference(m_history.Current(), CMapSnapshot::Lines(*this)).empty())
            return false;
        PushSnapshot();
        return true;
    }
    if (delta.empty())
        return false;
    AddHistoryStep(std::move(delta), customMarkers);
    return true;
}

void CMapBase::RestoreNoteHtml(const CString& strHtml)
{
    if (strHtml == m_strNoteHtml)
        return;
    m_strNoteHtml = strHtml;
    SetPaneText(2, strHtml);
}

void CMapBase::AddHistoryStep(CMapHistory::Delta delta, bool bCustomMarkers)
{
    const unsigned long long previous = m_history.GetCurrentSerial();
    m_history.AddStep(std::move(delta), bCustomMarkers);
    m_nHistoryPos = 0;
    UpdateRecoveryFile(false, previous);
}

void CMapBase::UpdateRecoveryFile(bool bFirstState, unsigned long long nPreviousSerial)
{
    const CString path = GetRecoveryPath();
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
        WriteWholeFile(path, "", 0);
        return;
    }
    const FileStatus status =
        m_recovery.WriteStep(path, *this, m_history.Current(), m_history.GetCurrentSerial(),
                             m_history.GetDelta(m_history.GetCurrentIndex() - 1), nPreviousSerial);
    if (status == FileStatus::Ok && !m_strReplacedRecovery.IsEmpty()) {
        ::DeleteFileA(m_strReplacedRecovery);
        m_strReplacedRecovery.Empty();
    }
}

void CMapBase::PrepareRecoveryCheckpoint()
{
    if (m_recovery.IsWrittenOrStaged() || m_history.IsEmpty() ||
        m_history.GetCurrentSerial() == m_nStagedSerial)
        return;
    const CString path = GetRecoveryPath();
    if (path.IsEmpty())
        return;
    QUILLMERE_PHASE("recovery write");
    m_nStagedSerial = m_history.GetCurrentSerial();
    m_recovery.Stage(path, m_history.Current().FileForm(*this), m_nStagedSerial, GetFilePath());
}

void CMapBase::FlushRecoveryRecords()
{
    m_recovery.FlushRecords();
}

void CMapBase::PrepareSnapshotIndex(const std::function<bool()>& stop)
{
    IndexWalk& walk = m_indexWalk;
    if (m_nIndexDueSerial != 0) {
        // a walk of its own for the state the undo or redo left
        const unsigned long long serial = m_nIndexDueSerial;
        m_nIndexDueSerial = 0;
        walk = IndexWalk();
        if (serial != GetShapeSerial() || m_history.IsEmpty() || m_snapshotIndex.HoldsFor(serial))
            return;
        walk.nSerial = serial;
        walk.nHistorySerial = m_history.GetCurrentSerial();
        walk.pNext = GetRightRoot();
        for (int tree = 0; tree < 2; ++tree)
            walk.topics[tree].reserve(CMapTextLines::RoomFor(
                m_history.Current()[tree == 0 ? CMapTextLines::RIGHT_TREE : CMapTextLines::LEFT_TREE]
                    .size()));
    }
    if (walk.nSerial == 0)
        return;
    // (the trees or the history moved on since the walk began)
    if (walk.nSerial != GetShapeSerial() || m_history.IsEmpty() ||
        walk.nHistorySerial != m_history.GetCurrentSerial()) {
        walk = IndexWalk();
        return;
    }
    for (; walk.nTree < 2; ++walk.nTree) {
        bool stopped = false;
        if (!WalkIndexTree(stop, stopped)) {
            walk = IndexWalk();
            m_snapshotIndex.Clear();
            return;
        }
        if (stopped)
            return;
        walk.pNext = GetLeftRoot();
        walk.open.clear();
    }
    m_snapshotIndex.Start(walk.nSerial);
    m_snapshotIndex.SetLines(CMapTextLines::RIGHT_TREE, std::move(walk.topics[0]));
    m_snapshotIndex.SetLines(CMapTextLines::LEFT_TREE, std::move(walk.topics[1]));
    m_snapshotIndex.NoteCustomMarkers(m_history.Current().HasCustomMarkers());
    walk = IndexWalk();
}

void CMapBase::FinishIndexWalk()
{
    if (m_indexWalk.nSerial != 0 && m_nIndexDueSerial == 0)
        PrepareSnapshotIndex();
}

// The trees in the order their lines were written: a start line per topic,
// an end line after the last child of each parent.
bool CMapBase::WalkIndexTree(const std::function<bool()>& stop, bool& bStopped)
{
    // Topics between two looks at whether the user waits.
    const size_t SLICE = 4096;
    IndexWalk& walk = m_indexWalk;
    const int section = walk.nTree == 0 ? CMapTextLines::RIGHT_TREE : CMapTextLines::LEFT_TREE;
    CMapTreeNode* root = walk.nTree == 0 ? GetRightRoot() : GetLeftRoot();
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
    for (; topic != nullptr && fits; topic = NextTopicPreorder(topic, root)) {
        if (++slice == SLICE) {
            slice = 0;
            if (stop && stop()) {
                walk.pNext = topic;
                bStopped = true;
                return true;
            }
        }
        while (!open.empty() && open.back() != topic->m_pParent)
            close();
        const CMapTextLines::End end =
            topic->m_pFirstChild != nullptr ? CMapTextLines::END_OPEN : CMapTextLines::END_EMPTY;
        fits = fits && topics.size() < lines.size() && lines[topics.size()].end == end;
        topic->m_nSnapshotLine = CMapTreeNode::SnapshotLine(topics.size());
        topics.push_back(topic);
        if (topic->m_pFirstChild != nullptr)
            open.push_back(topic);
    }
    while (fits && !open.empty())
        close();
    return fits && topics.size() == lines.size();
}

void CMapBase::PrepareEditRoom()
{
    if (m_history.IsEmpty())
        return;
    m_history.KeepRoom();
    m_snapshotIndex.KeepRoom();
    m_recovery.KeepRoom();
}

void CMapBase::ClearHistory()
{
    m_history.RemoveAll();
    m_snapshotIndex.Clear();
    m_nHistoryPos = 0;
}

bool CMapBase::CanUndo() const
{
    return m_history.GetSize() - 1 > m_nHistoryPos;
}

bool CMapBase::CanRedo() const
{
    return m_nHistoryPos >= 1;
}

bool CMapBase::IsModified() const
{
    return m_history.GetSize() - 1 > m_nHistoryPos || m_nHistoryPos > 0;
}

bool CMapBase::Undo()
{
    FinishIndexWalk();
    const unsigned long long from = m_history.GetCurrentSerial();
    if (!CanUndo() || !m_history.StepBack())
        return false;
    const CMapHistory::Delta& delta = m_history.GetDelta(m_history.GetCurrentIndex());
    if (!RestoreStep(delta, false)) {
        m_history.StepForward();
        return false;
    }
    m_recovery.NoteMove(from, m_history.GetCurrentSerial(), delta, false);
    ++m_nHistoryPos;
    m_nIndexDueSerial = m_snapshotIndex.HoldsFor(GetShapeSerial()) ? 0 : GetShapeSerial();
    return true;
}

bool CMapBase::Redo()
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
    m_nIndexDueSerial = m_snapshotIndex.HoldsFor(GetShapeSerial()) ? 0 : GetShapeSerial();
    return true;
}

bool CMapBase::RestoreStep(const CMapHistory::Delta& delta, bool bForward)
{
    std::vector<const CMapTreeNode*> touched;
    bool known = false;
    if (!CMapStepRestore::Apply(*this, delta, bForward, m_history.Current(), m_snapshotIndex, &touched,
                                &known))
        return RestoreSnapshot(m_history.Current().SnapshotText());
    if (known)
        OnTopicsRestored(touched);
    else
        InvalidateMap();
    return true;
}

CString CMapBase::GetRecoveryPath() const
{
    // Without a folder the name alone ("\f....qxx") would point at the root
    // of the current drive; a drive's root is no place for it either.
    if (m_strRecoveryName.IsEmpty() || IsDriveRoot(m_strRecoveryFolder))
        return CString();
    return m_strRecoveryFolder + m_strRecoveryName;
}

bool CMapBase::IsDriveRoot(const CString& strFolder)
{
    CString folder = strFolder;
    folder.TrimRight("\\/");
    return folder.IsEmpty() || (folder.GetLength() == 2 && folder[1] == ':');
}

bool CMapBase::WriteRecoveryFile(const std::string& strFileText)
{
    const CString path = GetRecoveryPath();
    m_recovery.Reset();
    return !path.IsEmpty() && WriteWholeFile(path, strFileText.data(), strFileText.size()) == FileStatus::Ok;
}
