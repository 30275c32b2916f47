// Output files written so that a failure never damages an earlier file:
// the content goes to a temporary file beside the target, which replaces
// the target only once it is complete.
#pragma once

#include "framework/CString.h"

#include <cstddef>
#include <functional>
#include <initializer_list>

struct OutputBlock {
    const void* data;
    size_t size;
};

// Runs the writer on a fresh temporary file beside the path; its success
// moves the file over the path, its failure (or a failed move) removes it.
bool WriteThroughTemporary(const CString& strPath,
                           const std::function<bool(const CString& strTemporary)>& write);

// Writes the blocks one after another as the file's whole content; false on
// a short write or a (simulated) full disk.
bool WriteBlocks(const CString& strPath, std::initializer_list<OutputBlock> blocks);
