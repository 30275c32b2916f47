// CRecoveryJournal: the recovery file of a map, kept up to date after every
// edit without rewriting the whole map each time.
//
// The file starts with a checkpoint: the map as a native map file, written
// whole through CSafeFileWriter, then a zero byte. Each later edit appends a
// record of the lines that changed since the state before it, written to
// the file before the edit returns (a program that ends abnormally finds it
// there) and flushed to the disk by FlushRecords once the window is idle:
// the disk's wait does not come between a key and its paint. The file stays
// open for its records from the first append to the next checkpoint (or to
// Close), so that a key does not pay for opening it, nor the idle flush. When the
// records outgrow the checkpoint, the next edit writes a new checkpoint
// instead. A record is framed by a mark, its length and a checksum: a
// record cut short by a crash (or a full disk) is ignored with everything
// after it, and the file restores the state before it.
//
// A checkpoint may be made ahead (Stage): written whole, flushed, into a
// file of its own beside the recovery file, which stays as it was (empty
// for a map just opened: nothing to recover). The first edit after it moves
// that file into place and appends its record, so that the whole map is not
// written while the user waits on a key.
//
// The map's start tag in the file also names the file the map was saved as
// (SavedAs), so that a recovered map keeps its name. A native file never
// carries it, and readers that do not know it pass it by.
#pragma once

#include "document/CMapHistory.h"
#include "document/CMapTextLines.h"
#include "document/CMapXmlTree.h"
#include "document/CSafeFileWriter.h"
#include "document/FileStatus.h"
#include "framework/CString.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CMapBase;

class CRecoveryJournal {
public:
    CRecoveryJournal() = default;
    ~CRecoveryJournal();
    CRecoveryJournal(const CRecoveryJournal&) = delete;
    CRecoveryJournal& operator=(const CRecoveryJournal&) = delete;

    // Brings the file at the path up to the state: a checkpoint when the
    // path is new, when the last write failed or when the records have grown
    // large, else one record appended. Ok, or why it could not be written
    // (the file then still restores the state of the last successful write).
    // strSavedAs is the map's file, empty for a map never saved.
    FileStatus Write(const CString& strPath, CMapTextLines state, const CString& strSavedAs);
    // The same for the map after a step of its history: `snapshot` is the
    // history's state now (serial nSerial), which `delta` led to from the
    // state of serial nPreviousSerial. When that is the state written last,
    // the record is made from the delta and the map's head, images and tail
    // alone, without the whole map's file form; else as Write does.
    FileStatus WriteStep(const CString& strPath, CMapBase& map, const CMapTextLines& snapshot,
                         unsigned long long nSerial, const CMapHistory::Delta& delta,
                         unsigned long long nPreviousSerial);
    // The map went from the history's state nFrom to its state nTo, an undo
    // (bForward false) or a redo of `delta`. Nothing is written: the next
    // WriteStep from nTo appends the moves with its own change, instead of
    // comparing the whole map with what the file holds.
    void NoteMove(unsigned long long nFrom, unsigned long long nTo, const CMapHistory::Delta& delta,
                  bool bForward);
    // Writes the checkpoint of `snapshot` (the history's state of serial
    // nSerial) in the file's form ahead, as above; the next WriteStep from
    // that serial puts it into place. Ok, or why it could not be written
    // (nothing is staged then, and the next step writes its checkpoint).
    FileStatus Stage(const CString& strPath, CMapBase& map, const CMapTextLines& snapshot,
                     unsigned long long nSerial, const CString& strSavedAs);
    // Whether the file holds a state the journal knows, or one is staged:
    // then there is nothing to stage.
    bool IsWrittenOrStaged() const { return m_bWritten || m_pStaged != nullptr; }
    // Flushes the records appended since the last flush to the disk. Should
    // that fail, they are cut off again and the next write is a checkpoint.
    void FlushRecords();
    // Forgets the file and drops a staged checkpoint: the next write is a
    // checkpoint.
    void Reset();
    // Lets go of the file held open for records (before the file is
    // deleted or replaced); the next record opens it again.
    void Close();
    // Room for the trees of the state it holds, and of a staged one, to
    // grow (CMapTextLines::KeepRoom).
    void KeepRoom();
    // The bytes written so far (checkpoint and records).
    ULONGLONG GetFileSize() const { return m_nFileSize; }

    // The native map text that a recovery file's content restores: the
    // checkpoint with every whole record applied. A text with no zero byte
    // is a plain map file and is returned as it is.
    static std::string Restore(const std::string& content);
    // The record of a change, as it is appended (exposed for tests).
    static std::string Record(const CMapHistory::Delta& delta, const CMapTextLines& before);
    // The file a restored recovery file's "Map" element says its map was
    // saved as; empty when it names none. It comes from a file on disk: the
    // caller checks it before using it as a name.
    static CString SavedAsOf(const CMapXmlTree::Element& map);

private:
    // How many lines each section of a state has: what a record counts its
    // positions by.
    using SectionSizes = std::array<size_t, CMapTextLines::SECTION_COUNT>;
    static std::string Record(const CMapHistory::Delta& delta, const SectionSizes& before);
    // m_state's sizes, its trees' as counted while only counted.
    SectionSizes StateSizes() const;
    // The delta applied to m_state (to its trees' counts while only counted).
    void ApplyToState(const CMapHistory::Delta& delta);
    FileStatus WriteCheckpoint(const CString& strPath, const CMapTextLines& state);
    bool NeedsCheckpoint(const CString& strPath) const;
    FileStatus Append(const std::string& record);
    // The file at m_strPath open for records; INVALID_HANDLE_VALUE with the
    // last error set when it cannot be opened.
    HANDLE RecordHandle();
    // Moves a staged checkpoint of the state of nSerial into place at the
    // path; a staged one of another state or path is dropped.
    void CommitStaged(const CString& strPath, unsigned long long nSerial);

    CString m_strPath;
    HANDLE m_hFile = INVALID_HANDLE_VALUE; // m_strPath, open for records
    bool m_bWritten = false;               // the file holds m_state
    // The state the file holds. After a checkpoint written ahead, which
    // every open of a map makes, its trees are only counted: the history
    // holds the same lines, and the records count positions by lines alone
    // (a copy was a tenth of a big map's memory). A record that must compare
    // the trees gives way to a checkpoint while they are counted.
    CMapTextLines m_state;
    bool m_bTreesCounted = false;
    SectionSizes m_treeSizes = {};    // the counts, at the trees' sections
    unsigned long long m_nSerial = 0; // of the history state m_state is, 0 when unknown
    // Undos and redos since m_state, each as the change it makes of the
    // trees (the images and tail are compared when written), and the
    // history state they lead to.
    std::vector<CMapHistory::Delta> m_moves;
    unsigned long long m_nMovedSerial = 0;
    ULONGLONG m_nFileSize = 0;
    ULONGLONG m_nFlushedSize = 0; // the part of the file known to be on the disk
    ULONGLONG m_nCheckpointSize = 0;
    // A checkpoint written ahead, not yet in place, and what it holds.
    std::unique_ptr<CSafeFileWriter> m_pStaged;
    CString m_strStagedPath;
    CMapTextLines m_stagedState; // its trees only counted
    SectionSizes m_stagedTreeSizes = {};
    unsigned long long m_nStagedSerial = 0;
    ULONGLONG m_nStagedSize = 0;
};
