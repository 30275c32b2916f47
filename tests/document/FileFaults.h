// A set of disk operations that fails on purpose at one step with a given
// system error code, installed while it lives. It records the size of every
// write that reached the disk.
#pragma once

#include "document/CFileWriteOps.h"

#include <vector>

class FailingWriteOps : public CFileWriteOps {
public:
    // AtStageFlush: a flush made on another thread than the one that
    // installed the set (a stage's, while the file is written); the
    // writer's own flushes go through.
    enum Step { AtNothing, AtCreate, AtWrite, AtSeek, AtFlush, AtStageFlush, AtClose, AtReplace };

    // An AtWrite step fails only once more than nBudget bytes would have been
    // written in all.
    FailingWriteOps(Step step, DWORD dwError, ULONGLONG nBudget = 0)
        : m_step(step), m_dwError(dwError), m_nBudget(nBudget), m_dwThread(::GetCurrentThreadId())
    {
        m_pPrevious = Install(this);
    }
    ~FailingWriteOps() override { Install(m_pPrevious); }
    FailingWriteOps(const FailingWriteOps&) = delete;
    FailingWriteOps& operator=(const FailingWriteOps&) = delete;

    HANDLE CreateTemporary(LPCSTR pszFolder, CString& strPath) override
    {
        if (m_step == AtCreate)
            return Failed(INVALID_HANDLE_VALUE);
        return CFileWriteOps::CreateTemporary(pszFolder, strPath);
    }
    BOOL Write(HANDLE hFile, const void* pData, DWORD nSize) override
    {
        if (m_step == AtWrite && m_nWritten + nSize > m_nBudget)
            return Failed(FALSE);
        m_nWritten += nSize;
        m_writes.push_back(nSize);
        return CFileWriteOps::Write(hFile, pData, nSize);
    }
    BOOL Seek(HANDLE hFile, ULONGLONG nPosition) override
    {
        return m_step == AtSeek ? Failed(FALSE) : CFileWriteOps::Seek(hFile, nPosition);
    }
    BOOL Flush(HANDLE hFile) override
    {
        const bool stage = ::GetCurrentThreadId() != m_dwThread;
        return m_step == AtFlush || (m_step == AtStageFlush && stage) ? Failed(FALSE)
                                                                      : CFileWriteOps::Flush(hFile);
    }
    BOOL Close(HANDLE hFile) override
    {
        const BOOL closed = CFileWriteOps::Close(hFile);
        return m_step == AtClose ? Failed(FALSE) : closed;
    }
    BOOL Replace(LPCSTR pszTemporary, LPCSTR pszTarget) override
    {
        return m_step == AtReplace ? Failed(FALSE) : CFileWriteOps::Replace(pszTemporary, pszTarget);
    }

    const std::vector<DWORD>& Writes() const { return m_writes; }

private:
    template <class T> T Failed(T result)
    {
        ::SetLastError(m_dwError);
        return result;
    }

    Step m_step;
    DWORD m_dwError;
    ULONGLONG m_nBudget;
    DWORD m_dwThread;
    ULONGLONG m_nWritten = 0;
    std::vector<DWORD> m_writes;
    CFileWriteOps* m_pPrevious = nullptr;
};
