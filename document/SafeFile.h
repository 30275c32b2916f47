// Whole-file reading with a size bound. Writing goes through
// CSafeFileWriter, which never damages the file it replaces.
#pragma once

#include "document/CSafeFileWriter.h"
#include "document/FileStatus.h"
#include "framework/CString.h"

#include <string>

// Ok, or why the file could not be read: missing, locked, no access, larger
// than nMaxBytes (TooLarge) or a failed read. content is empty on failure.
FileStatus ReadWholeFile(LPCSTR pszPath, size_t nMaxBytes, std::string& content);
