#include "document/CSafeFileWriter.h"

#include "document/CFileWriteOps.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

ULONGLONG s_stageBytes = CSafeFileWriter::STAGE_BYTES;

CString FolderOf(LPCSTR pszPath)
{
    const CString path = pszPath;
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return slash >= 0 ? path.Left(slash + 1) : CString(".\\");
}

} // namespace

// The thread that flushes the stages: one flush at a time, each of what was
// written when it began; a stage asked for during a flush is flushed after
// it, and every stage asked for is flushed before the thread ends. The
// flush of a 40 MB file takes tens of milliseconds, most of it the disk's:
// in stages it is paid while the writer makes the next bytes, and Commit's
// own flush has only the last stage's bytes left.
struct CSafeFileWriter::Stages {
    explicit Stages(HANDLE hFile) : hFile(hFile), thread([this] { Run(); }) {}
    // A file given up is not flushed further: only the flush under way is
    // waited for.
    ~Stages()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            asked = false;
        }
        DWORD ignored = 0;
        End(ignored);
    }
    Stages(const Stages&) = delete;
    Stages& operator=(const Stages&) = delete;

    void Ask()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            asked = true;
        }
        wake.notify_one();
    }

    // Waits for the stages asked for, and ends the thread; false when one
    // failed, with its system error.
    bool End(DWORD& dwError)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ending = true;
        }
        wake.notify_one();
        if (thread.joinable())
            thread.join();
        dwError = error;
        return !failed;
    }
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return asked || ending; });
            if (!asked)
                return;
            asked = false;
            lock.unlock();
            const BOOL flushed = CFileWriteOps::Current().Flush(hFile);
            const DWORD flushError = flushed ? 0 : ::GetLastError();
            lock.lock();
            if (!flushed) {
                error = flushError;
                failed = true;
                return;
            }
        }
    }

    const HANDLE hFile; // the writer's, closed only once the thread is done
    std::mutex mutex;
    std::condition_variable wake;
    bool asked = false;
    bool ending = false;
    DWORD error = 0;                 // set before failed, read after the join
    std::atomic<bool> failed{false}; // looked at by the writer at every write
    std::thread thread;              // last: it runs on the members above
};

CSafeFileWriter::CSafeFileWriter() = default;

CSafeFileWriter::~CSafeFileWriter()
{
    Discard();
}

FileStatus CSafeFileWriter::Open(LPCSTR pszTarget)
{
    Discard();
    m_status = FileStatus::Ok;
    m_nPosition = m_nSize = 0;
    m_nStepBytes = m_nNextStage = 0;
    if (pszTarget == nullptr || *pszTarget == '\0')
        return m_status = FileStatus::FolderMissing;
    m_strTarget = pszTarget;
    m_hFile = CFileWriteOps::Current().CreateTemporary(FolderOf(pszTarget), m_strTemporary);
    if (m_hFile == INVALID_HANDLE_VALUE)
        m_status = FileStatusFromError(::GetLastError(), FileStatus::WriteFailed);
    return m_status;
}

FileStatus CSafeFileWriter::Stop(FileStatus fallback)
{
    m_status = FileStatusFromError(::GetLastError(), fallback);
    Discard();
    return m_status;
}

FileStatus CSafeFileWriter::Write(const void* pData, size_t nSize)
{
    if (m_status != FileStatus::Ok || !IsOpen())
        return m_status != FileStatus::Ok ? m_status : FileStatus::WriteFailed;
    if (m_nPosition + nSize > MAX_FILE_BYTES) {
        Fail(FileStatus::TooLarge);
        return m_status;
    }
    const char* p = static_cast<const char*>(pData);
    while (nSize > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(nSize, 1u << 30));
        if (!CFileWriteOps::Current().Write(m_hFile, p, chunk))
            return Stop(FileStatus::WriteFailed);
        p += chunk;
        nSize -= chunk;
        m_nPosition += chunk;
    }
    m_nSize = std::max(m_nSize, m_nPosition);
    if (StageFailed())
        return m_status;
    if (m_pStages && m_nSize >= m_nNextStage) {
        m_pStages->Ask();
        m_nNextStage = m_nSize + m_nStepBytes;
    }
    return m_status;
}

void CSafeFileWriter::SetStageBytes(ULONGLONG nBytes)
{
    s_stageBytes = nBytes != 0 ? nBytes : STAGE_BYTES;
}

void CSafeFileWriter::FlushInStages()
{
    const ULONGLONG nStepBytes = s_stageBytes;
    if (m_status != FileStatus::Ok || !IsOpen() || m_pStages)
        return;
    try {
        m_pStages = std::make_unique<Stages>(m_hFile);
    } catch (const std::system_error&) {
        // flushed at Commit alone
        return;
    }
    m_nStepBytes = nStepBytes;
    m_nNextStage = m_nSize + nStepBytes;
}

bool CSafeFileWriter::StageFailed()
{
    return m_pStages && m_pStages->failed.load(std::memory_order_relaxed) && !EndStages();
}

bool CSafeFileWriter::EndStages()
{
    if (!m_pStages)
        return true;
    DWORD error = 0;
    const bool flushed = m_pStages->End(error);
    m_pStages.reset();
    if (flushed)
        return true;
    ::SetLastError(error);
    Stop(FileStatus::WriteFailed);
    return false;
}

FileStatus CSafeFileWriter::SeekTo(ULONGLONG nPosition)
{
    if (m_status != FileStatus::Ok || !IsOpen())
        return m_status != FileStatus::Ok ? m_status : FileStatus::WriteFailed;
    if (!CFileWriteOps::Current().Seek(m_hFile, nPosition))
        return Stop(FileStatus::WriteFailed);
    m_nPosition = nPosition;
    return m_status;
}

void CSafeFileWriter::Fail(FileStatus status)
{
    if (m_status == FileStatus::Ok)
        m_status = status;
    Discard();
}

FileStatus CSafeFileWriter::Flush()
{
    if (m_status != FileStatus::Ok || !IsOpen())
        return m_status != FileStatus::Ok ? m_status : FileStatus::WriteFailed;
    if (StageFailed())
        return m_status;
    if (!CFileWriteOps::Current().Flush(m_hFile))
        return Stop(FileStatus::WriteFailed);
    return m_status;
}

FileStatus CSafeFileWriter::Commit()
{
    if (m_status != FileStatus::Ok || !IsOpen()) {
        Discard();
        return m_status != FileStatus::Ok ? m_status : FileStatus::WriteFailed;
    }
    if (!EndStages())
        return m_status;
    CFileWriteOps& ops = CFileWriteOps::Current();
    if (!ops.Flush(m_hFile))
        return Stop(FileStatus::WriteFailed);
    const BOOL closed = ops.Close(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    if (!closed || !ops.Replace(m_strTemporary, m_strTarget)) {
        m_status = FileStatusFromError(::GetLastError(), FileStatus::WriteFailed);
        ops.Delete(m_strTemporary);
        m_strTemporary.Empty();
        return m_status;
    }
    m_strTemporary.Empty();
    return m_status;
}

void CSafeFileWriter::Discard()
{
    if (m_hFile == INVALID_HANDLE_VALUE && m_strTemporary.IsEmpty())
        return;
    const DWORD error = ::GetLastError();
    // (the stages' thread flushes the handle: it ends first)
    m_pStages.reset();
    CFileWriteOps& ops = CFileWriteOps::Current();
    if (m_hFile != INVALID_HANDLE_VALUE)
        ops.Close(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    ops.Delete(m_strTemporary);
    m_strTemporary.Empty();
    ::SetLastError(error);
}

FileStatus WriteWholeFile(LPCSTR pszPath, const void* pData, size_t nSize)
{
    CSafeFileWriter writer;
    if (writer.Open(pszPath) != FileStatus::Ok)
        return writer.GetStatus();
    writer.Write(pData, nSize);
    return writer.Commit();
}
