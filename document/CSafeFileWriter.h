// CSafeFileWriter: the one way the program writes a file. The bytes go to a
// temporary file in the target's folder; Commit flushes it to disk and only
// then moves it over the target. Any failure, or a writer destroyed without
// Commit, removes the temporary file and leaves the target as it was.
//
// The first failure sticks: later writes do nothing and Commit returns it.
//
// A large file may be flushed in stages while it is written (FlushInStages):
// the disk takes the bytes as they come instead of all of them at Commit.
// The stages only come sooner; Commit still flushes before it replaces.
#pragma once

#include "document/FileStatus.h"
#include "framework/CString.h"

#include <memory>
#include <string>

class CSafeFileWriter {
public:
    // The largest file the writer makes; zip offsets and the Win32 write
    // calls of the formats are 32-bit.
    static constexpr ULONGLONG MAX_FILE_BYTES = 0xFFFFFFFFull;

    CSafeFileWriter();
    CSafeFileWriter(const CSafeFileWriter&) = delete;
    CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;
    ~CSafeFileWriter();

    // Creates the temporary file beside the target.
    FileStatus Open(LPCSTR pszTarget);
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    FileStatus Write(const void* pData, size_t nSize);
    // Moves the write position (from the start); writing there overwrites.
    FileStatus SeekTo(ULONGLONG nPosition);
    ULONGLONG GetPosition() const { return m_nPosition; }
    // Marks the write failed with this status, as when a caller's own step
    // (an encoder) fails; Commit then discards.
    void Fail(FileStatus status);
    // Flushes what was written to disk and keeps the file open, the target
    // untouched; a failure discards, as any other.
    FileStatus Flush();
    // The bytes written between two stages' flushes: each flush has a cost
    // of its own (the file system's journal, a round trip to Wine's server),
    // so that a file of tens of megabytes is flushed in a handful of stages.
    static constexpr ULONGLONG STAGE_BYTES = 8ull << 20;
    // From here on, every time STAGE_BYTES more have been written, what is
    // written so far is flushed on a thread of the writer's own while the
    // writing goes on. A stage that fails fails the write: the next Write,
    // Flush or Commit returns its status and discards. Without a thread to
    // be had, the file is flushed at Commit alone, as without stages.
    void FlushInStages();
    // Test hook: the bytes between stages (0 restores STAGE_BYTES).
    static void SetStageBytes(ULONGLONG nBytes);
    // Flushes, closes and replaces the target; or discards after a failure.
    FileStatus Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();
    FileStatus GetStatus() const { return m_status; }

private:
    struct Stages; // the thread that flushes the stages, and how it went
    FileStatus Stop(FileStatus fallback);
    // Waits for the stages asked for and ends the thread; false when a
    // stage failed (the status is then its failure's).
    bool EndStages();
    // Whether a stage failed (the writer then stopped as EndStages says).
    bool StageFailed();

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    CString m_strTarget;
    CString m_strTemporary;
    ULONGLONG m_nPosition = 0;
    ULONGLONG m_nSize = 0;
    FileStatus m_status = FileStatus::Ok;
    ULONGLONG m_nStepBytes = 0;
    ULONGLONG m_nNextStage = 0; // the size that asks for the next stage's flush
    // Declared last: its thread flushes m_hFile, and is ended before the
    // handle is closed.
    std::unique_ptr<Stages> m_pStages;
};

// The bytes as the file's whole content, through a CSafeFileWriter.
FileStatus WriteWholeFile(LPCSTR pszPath, const void* pData, size_t nSize);
