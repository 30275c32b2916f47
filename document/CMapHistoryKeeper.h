// CMapHistoryKeeper: the history of one map and what follows it. It keeps
// the undo history (CMapHistory) with the position counted back from the
// newest state, the snapshot index of the current state's lines
// (CMapSnapshotIndex) with the idle walk that makes it again after an undo,
// the picture archive every state may name, and the recovery file's journal
// (CRecoveryJournal). The map owns it and calls it for each step; it reads
// the map and, for an undo or redo, has the map changed back.
//
// The recovery file is a native map file with the journal of later edits
// appended, so that the next start can open it like any map, pictures,
// decorations and pane texts included, even though the process that wrote
// it, and with it the picture archive, is gone.
#pragma once

#include "document/CMapHistory.h"
#include "document/CMapLinesWalk.h"
#include "document/CMapSnapshotIndex.h"
#include "document/CPictureArchive.h"
#include "document/CRecoveryJournal.h"
#include "framework/CString.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMapBase;
class CMapTreeNode;

class CMapHistoryKeeper {
public:
    explicit CMapHistoryKeeper(CMapBase& map) : m_map(map) {}
    CMapHistoryKeeper(const CMapHistoryKeeper&) = delete;
    CMapHistoryKeeper& operator=(const CMapHistoryKeeper&) = delete;

    // The first state of a new map, taken as it stands; the recovery file
    // and the picture archive are left alone.
    void Begin();

    // The first state of a map just read, after ClearHistory: the recovery
    // file is emptied at once (there is nothing to recover until the first
    // edit), and the state's lines are made later, by PrepareFirstState
    // while the window is idle or by FinishFirstState, which everything
    // that edits the map or asks the history calls first. Until then the
    // map itself is that state: it must not change, and the history is
    // empty.
    void PushFirstStateLater();
    // Makes the first state's lines on, from the map: true when none are
    // due (any more); false when `stop`, asked between slices of topics,
    // said the user waits (the next call goes on).
    bool PrepareFirstState(const std::function<bool()>& stop);
    // Takes the first state to its end, now.
    void FinishFirstState() { PrepareFirstState(nullptr); }

    // A snapshot after every edit; undo and redo go back to one.
    void PushSnapshot();
    // The same after an edit that changed in the trees only the values of
    // these topics (texts, colours, flags, memos: not where topics stand).
    // The step is made from their lines alone; the map's texts, lines,
    // decorations, floating topics and pictures are compared whole. Were a
    // topic's values changed and the topic not named, the step would miss
    // it; a change of where topics stand is seen (the map's shape serial),
    // and the whole map is then walked as PushSnapshot does.
    void PushSnapshot(const std::vector<const CMapTreeNode*>& changedTopics);
    // The same after an edit that changed the trees only inside the branch
    // of pBranch (topics inserted, deleted or moved there, their values
    // changed), pBranch itself staying where it was; the map's shape serial
    // was nShapeSerialBefore before the edit. The branch's lines are made
    // again; with any other change of where topics stand since the last
    // step, the whole map is walked.
    void PushBranchSnapshot(CMapTreeNode* pBranch, unsigned long long nShapeSerialBefore);
    // The same for a branch just inserted (pTopic with all it holds) beside
    // its siblings: the step is made from its own lines, whatever the size
    // of its parent's branch; an only child's from its parent's branch.
    void PushInsertedSnapshot(CMapTreeNode* pTopic, unsigned long long nShapeSerialBefore);
    // Where a branch's lines stand in the history's current state, found
    // before the branch is deleted, for the deletion's step.
    struct BranchLines {
        bool bFound = false;
        int nSection = 0;
        size_t nFirst = 0;
        size_t nCount = 0;
    };
    BranchLines FindBranchLines(const CMapTreeNode* pTopic);
    // The same for a branch deleted from pParent, whose lines were found
    // before: the step removes them, whatever the size of the parent's
    // branch; a parent left without children makes it from its branch.
    void PushRemovedSnapshot(CMapTreeNode* pParent, const BranchLines& removed,
                             unsigned long long nShapeSerialBefore);
    // A step for an edit outside the trees (the map's note); false, and no
    // step, when the map still shows the current state.
    bool PushTailSnapshot();

    void ClearHistory();
    bool CanUndo() const;
    bool CanRedo() const;
    // Changed since the first snapshot (the last load or save).
    bool IsModified() const;
    // Each applies the step to the map piece by piece (CMapStepRestore), or
    // reloads the whole snapshot; false when there is nothing to undo or
    // redo, or when the state cannot be restored (the map then stays as it
    // is).
    bool Undo();
    bool Redo();

    // Replaces the recovery file with the text; best effort, false when it
    // could not be written.
    bool WriteRecoveryFile(const std::string& strFileText);
    // Writes the recovery checkpoint of the state shown ahead of the next
    // edit (CRecoveryJournal::Stage) when the recovery file holds no state
    // the journal knows, as after an open. A state is tried once; nothing
    // to do costs next to nothing. After an edit whose record could not be
    // written (another program held the file a moment as it was replaced),
    // it writes the state now instead; after a failed try, the next comes
    // half a second later, and each later one waits twice as long.
    void PrepareRecoveryCheckpoint();
    // Flushes the last edits' recovery records to the disk
    // (CRecoveryJournal::FlushRecords).
    void FlushRecoveryRecords() { m_recovery.FlushRecords(); }
    // Lets go of the recovery file, which the journal keeps open for its
    // records (CRecoveryJournal::Close), before it is deleted.
    void CloseRecoveryFile() { m_recovery.Close(); }
    // After an undo or redo that moved topics, the snapshot index no longer
    // holds, and the next edit would make its step from the whole map: the
    // index is made again here from the trees, which show the history's
    // state, unless the map's shape changed since. `stop` says whether the
    // user waits: the walk over the trees then stops between slices of
    // topics and goes on at the next call.
    void PrepareSnapshotIndex(const std::function<bool()>& stop = nullptr);
    // Takes a walk that stopped for the user on to its end: an edit or an
    // undo calls it first, so that its step is made from the index.
    void FinishIndexWalk();
    // Whether the snapshot index describes the map's trees as they are.
    bool IsSnapshotIndexCurrent() const;
    // Room for the trees' lines in the history, the snapshot index and the
    // recovery file's state to grow, so that an insert does not move them
    // whole.
    void PrepareEditRoom();
    // The leftover recovery file of an earlier run that the map was just
    // restored from: it is deleted as soon as an edit has put the map into
    // the map's own recovery file. Forgotten at the next first state.
    void SetReplacedRecoveryFile(const CString& strPath) { m_strReplacedRecovery = strPath; }

    // (a first state still due is made first: made or due, it is the same
    // state of the same map, so asking stays a const call)
    const CMapHistory& GetHistory() const
    {
        const_cast<CMapHistoryKeeper*>(this)->FinishFirstState();
        return m_history;
    }
    // Steps back from the newest state.
    int GetHistoryPos() const { return m_nHistoryPos; }
    CPictureArchive& GetPictureArchive() { return m_pictureArchive; }
    const CPictureArchive& GetPictureArchive() const { return m_pictureArchive; }

private:
    // Turns the map into the history's current state by the step that led
    // there (CMapStepRestore), or by the whole snapshot when the step
    // cannot be applied piece by piece; false, the map unchanged, when
    // neither works.
    bool RestoreStep(const CMapHistory::Delta& delta, bool bForward);
    // A new state of the history that the delta makes of the current one.
    void AddHistoryStep(CMapHistory::Delta delta, bool bCustomMarkers);
    // The recovery file after a new state of the history, which came from
    // the state of that serial.
    void UpdateRecoveryFile(bool bFirstState, unsigned long long nPreviousSerial);
    // The pictures the map shows stay in the archive, the others go: after
    // a clear only those can still be named.
    void KeepMapPictures();
    // After an undo or redo: the index walk is due when the index no
    // longer holds for the trees.
    void NoteIndexDue();
    // Deletes the leftover a restored map replaced, once its own file holds it.
    void DropReplacedRecovery();
    // One tree's walk on to its end, or until `stop` says so between
    // slices; false when the lines do not have the tree's shape.
    bool WalkIndexTree(const std::function<bool()>& stop, bool& bStopped);

    CMapBase& m_map;
    CMapHistory m_history; // undo snapshots, oldest first
    int m_nHistoryPos = 0; // steps back from the newest snapshot
    // The lines of m_history's current state and their topics.
    CMapSnapshotIndex m_snapshotIndex;
    CPictureArchive m_pictureArchive; // every picture a snapshot of the history may name
    CRecoveryJournal m_recovery;
    CString m_strReplacedRecovery;
    unsigned long long m_nStagedSerial = 0; // the state PrepareRecoveryCheckpoint last tried
    bool m_bRecoveryBehind = false;         // the last edit's write to the recovery file failed
    // After a failed try to catch the file up: no new try before the tick.
    static constexpr ULONGLONG FIRST_RECOVERY_RETRY_MS = 500;
    static constexpr ULONGLONG LAST_RECOVERY_RETRY_MS = 60000;
    ULONGLONG m_nRecoveryRetryDelay = 0;
    ULONGLONG m_nRecoveryRetryTick = 0;
    // The shape serial an undo or redo left the trees at, the history's
    // state shown; 0 when the index needs nothing.
    unsigned long long m_nIndexDueSerial = 0;
    // The walk of PrepareSnapshotIndex between its slices: the tree section
    // it is in, the next topic, the topics of the lines so far (null for an
    // end line) and the parents still open. It holds for the trees of
    // nSerial in the history's state nHistorySerial only.
    struct IndexWalk {
        unsigned long long nSerial = 0;
        unsigned long long nHistorySerial = 0;
        int nTree = 0; // 0 the right tree, 1 the left
        CMapTreeNode* pNext = nullptr;
        std::vector<CMapTreeNode*> topics[2];
        std::vector<const CMapTreeNode*> open;
    };
    IndexWalk m_indexWalk;
    // The first state's lines while PrepareFirstState makes them; null
    // when none are due.
    std::unique_ptr<CMapLinesWalk> m_pFirstState;
};
