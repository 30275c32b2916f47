#include "document/CSafeFileWriter.h"

#include "document/CFileWriteOps.h"

#include <algorithm>

namespace {

CString FolderOf(LPCSTR pszPath)
{
    const CString path = pszPath;
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return slash >= 0 ? path.Left(slash + 1) : CString(".\\");
}

} // namespace

CSafeFileWriter::~CSafeFileWriter()
{
    Discard();
}

FileStatus CSafeFileWriter::Open(LPCSTR pszTarget)
{
    Discard();
    m_status = FileStatus::Ok;
    m_nPosition = m_nSize = 0;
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
    return m_status;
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
