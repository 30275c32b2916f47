/*
 * Reads a whole file into a byte vector, and replaces a file by writing a temporary file in the
 * same folder, flushing it and only then moving it over the target. FileHandle closes each handle
 * on every return path, and its Close can run twice without harm. ReplaceFileContents closes the
 * handle itself so it can check that result before the move. A process-wide simulated space, set
 * through SimulateDiskSpace, makes WriteAll fail as a full disk would.
 */
#include "document/FileBytes.h"

#include <string>

namespace {

// -1 turns the simulation off; any value from 0 up is the byte bound that WriteAll compares with
// the size of one whole write.
long long s_nSimulatedSpace = -1;

// Closes a file handle when it goes out of scope.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsValid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }
    bool Close()
    {
        // A handle that is already invalid counts as closed, so the destructor's Close after an
        // explicit Close succeeds without calling CloseHandle again.
        const bool closed = !IsValid() || CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

// The folder part of a path ("." for a bare name), where the temporary file
// goes so that the final move stays on one volume.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return ".";
    // For "dir\\a.txt" this gives "dir", and for "\\a.txt" it gives "\\", so a file at the root
    // keeps its root folder.
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

bool WriteAll(HANDLE file, const void* pData, size_t nSize)
{
    // The whole size is checked before any byte is written, and GetLastError then reads
    // ERROR_DISK_FULL just as it would for a real full disk.
    if (s_nSimulatedSpace >= 0 && static_cast<long long>(nSize) > s_nSimulatedSpace) {
        SetLastError(ERROR_DISK_FULL);
        return false;
    }
    const BYTE* bytes = static_cast<const BYTE*>(pData);
    while (nSize > 0) {
        // WriteFile takes a DWORD count, so the data goes out in chunks of at most 0x10000000
        // bytes; a write of zero bytes counts as a failure, so the loop cannot spin.
        const DWORD chunk = nSize > 0x10000000 ? 0x10000000 : static_cast<DWORD>(nSize);
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        nSize -= written;
    }
    return true;
}

} // namespace

bool ReadFileContents(LPCSTR pszPath, std::vector<BYTE>& bytes)
{
    bytes.clear();
    FileHandle file(CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    // Files above 0x7FFFFFFF bytes are refused, so the whole file fits in the one ReadFile call
    // below.
    if (!file.IsValid() || !GetFileSizeEx(file.Get(), &size) || size.QuadPart > 0x7FFFFFFF)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file skips ReadFile and succeeds with no bytes; a short read clears the bytes and
    // fails.
    if (!bytes.empty() &&
        (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size())) {
        bytes.clear();
        return false;
    }
    return true;
}

bool ReplaceFileContents(LPCSTR pszPath, const void* pData, size_t nSize)
{
    char temp[MAX_PATH];
    // GetTempFileNameA with 0 creates the file, and CREATE_ALWAYS below truncates it.
    if (GetTempFileNameA(FolderOf(pszPath).c_str(), "qlm", 0, temp) == 0)
        return false;
    FileHandle file(
        CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    const bool written = file.IsValid() && WriteAll(file.Get(), pData, nSize) && FlushFileBuffers(file.Get());
    // A failed close, write, flush or move deletes the temporary file and returns before the
    // target is replaced.
    if (!file.Close() || !written ||
        !MoveFileExA(temp, pszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temp);
        return false;
    }
    return true;
}

void SimulateDiskSpace(long long nBytes)
{
    s_nSimulatedSpace = nBytes;
}
