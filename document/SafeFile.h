// Whole-file reading with a size bound, and writing that never damages the
// file it replaces: the new content goes to a temporary file in the same
// folder, which replaces the target only once it is complete.
#pragma once

#include "framework/CString.h"

#include <string>

// False when the file cannot be opened or read, or is larger than nMaxBytes.
bool ReadWholeFile(LPCSTR pszPath, size_t nMaxBytes, std::string& content);

// A new, empty temporary file in the folder of the target; empty on failure.
CString CreateTemporaryBeside(LPCSTR pszTarget);
// Moves the finished temporary file over the target. On failure the
// temporary file is removed and the target stays as it was.
bool ReplaceWithTemporary(LPCSTR pszTemporary, LPCSTR pszTarget);

// Writes the bytes as the file's whole content, through a temporary file.
bool WriteWholeFile(LPCSTR pszPath, const void* pData, size_t nSize);
