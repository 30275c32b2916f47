/*
 * Maps Win32 error codes to FileStatus kinds and gives each kind a short English name.
 */
#include "document/FileStatus.h"

// Several codes collapse into one kind: both ERROR_ACCESS_DENIED and ERROR_WRITE_PROTECT give
// AccessDenied. Any code not listed here returns the caller's fallback, such as WriteFailed or
// ReadFailed.
FileStatus FileStatusFromError(DWORD dwError, FileStatus fallback)
{
    switch (dwError) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
        return FileStatus::FolderMissing;
    case ERROR_FILE_NOT_FOUND:
        return FileStatus::FileMissing;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return FileStatus::AccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return FileStatus::DiskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return FileStatus::FileLocked;
    case ERROR_FILE_TOO_LARGE:
        return FileStatus::TooLarge;
    default:
        return fallback;
    }
}

const char* FileStatusName(FileStatus status)
{
    switch (status) {
    case FileStatus::Ok:
        return "ok";
    case FileStatus::FolderMissing:
        return "folder missing";
    case FileStatus::FileMissing:
        return "file missing";
    case FileStatus::AccessDenied:
        return "access denied";
    case FileStatus::DiskFull:
        return "disk full";
    case FileStatus::FileLocked:
        return "file locked";
    case FileStatus::TooLarge:
        return "too large";
    case FileStatus::WriteFailed:
        return "write failed";
    case FileStatus::ReadFailed:
        return "read failed";
    case FileStatus::EmptyFile:
        return "empty file";
    case FileStatus::NothingWritten:
        return "nothing written";
    case FileStatus::TooDeep:
        return "too deep";
    case FileStatus::NotAMap:
        return "not a map";
    case FileStatus::CutShort:
        return "cut short";
    case FileStatus::LevelsRepaired:
        return "levels repaired";
    case FileStatus::PicturesOverBudget:
        return "pictures over budget";
    }
    // The switch names every FileStatus enumerator, so only a value outside them, such as one cast
    // from an integer, reaches here.
    return "?";
}
