// Whole-file reads, and writes that replace a file only once the new content
// is completely on disk.
#pragma once

#include "framework/AfxTypes.h"

#include <vector>

// False when the file cannot be opened or read; the bytes are then empty.
bool ReadFileContents(LPCSTR pszPath, std::vector<BYTE>& bytes);

// Writes the bytes to a new file in the target's folder, flushes it and only
// then moves it over the target. On any failure the new file is removed and
// the target, when it existed, is left exactly as it was.
bool ReplaceFileContents(LPCSTR pszPath, const void* pData, size_t nSize);

// Test hook: from now on a write fails as on a full disk once a file being
// written would exceed this many bytes; a negative value ends the simulation.
void SimulateDiskSpace(long long nBytes);
