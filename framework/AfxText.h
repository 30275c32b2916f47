// Copying multibyte text into fixed buffers.
#pragma once

#include "framework/AfxTypes.h"

#include <cstddef>

// Copies as much of lpszSource as fits into a buffer of nSize bytes with its
// terminating zero, never splitting a double-byte character; the buffer is
// always terminated (empty for a null source). Returns the bytes copied.
size_t AfxCopyText(LPSTR lpszDest, size_t nSize, LPCSTR lpszSource);
