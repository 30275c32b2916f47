/*
 * Works out the largest map file size from the system's commit limit, allows tests to override it,
 * and checks a file's size against it.
 */
#include "document/ImportLimits.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace {

// 0 means no override.
size_t g_nMaxMapFileBytesForTests = 0;

} // namespace

size_t MaxMapFileBytes()
{
    if (g_nMaxMapFileBytesForTests != 0)
        return g_nMaxMapFileBytesForTests;
    // Memory runs out at the commit limit: physical memory and page file.
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof(status);
    // If GlobalMemoryStatusEx fails, memory is 0 and so is the bound, so any non-empty file reads
    // as TooLarge. With a 32 GiB commit limit, dividing by 16 gives 2 GiB, which is then clamped
    // to INT_MAX.
    const ULONGLONG memory = GlobalMemoryStatusEx(&status) ? status.ullTotalPageFile : 0;
    const ULONGLONG bytes = memory / MEMORY_PER_FILE_BYTE;
    return static_cast<size_t>(std::min<ULONGLONG>(bytes, INT_MAX));
}

void SetMaxMapFileBytesForTests(size_t nBytes)
{
    g_nMaxMapFileBytesForTests = nBytes;
}

FileStatus MapFileSizeStatus(LPCSTR pszPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(pszPath, GetFileExInfoStandard, &data))
        return FileStatus::Ok;
    const ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return size > MaxMapFileBytes() ? FileStatus::TooLarge : FileStatus::Ok;
}
