// FileStatus: how a file operation of the map ended. Saves, exports and the
// reading of a picture file report one of these; the frame turns each into
// one message for the user.
#pragma once

#include "framework/AfxTypes.h"

enum class FileStatus {
    Ok,
    FolderMissing, // the target's folder does not exist
    FileMissing,   // a file to read does not exist
    AccessDenied,  // no right to write there, or the target is read-only
    DiskFull,
    FileLocked,        // another program holds the file
    TooLarge,          // beyond what the format or the program takes
    WriteFailed,       // any other failure while writing
    ReadFailed,        // any other failure while reading
    EmptyFile,         // a file to read holds no bytes
    NothingWritten,    // the map had nothing to write in this form
    TooDeep,           // the topics would nest deeper than the map allows
    NotAMap,           // a file to open holds no map of ours
    CutShort,          // a map file that ends before its map does
    LevelsRepaired,    // read, but entries that skipped levels or nested too
                       // deep were moved up to a level the map has
    PicturesOverBudget // read, but pictures past the map's bound of
                       // decoded pixels show as boxes
};

// The status of a failed system call, from its GetLastError code; fallback
// when the code names none of the kinds above.
FileStatus FileStatusFromError(DWORD dwError, FileStatus fallback);

// A short English name for logs and test output.
const char* FileStatusName(FileStatus status);
