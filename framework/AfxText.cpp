/*
 * Copies multibyte text character by character, taking a lead byte and its trail byte together,
 * and stops before any character that would not leave room for the terminating zero.
 */
#include "framework/AfxText.h"

#include "framework/CString.h"

#include <cstring>

size_t AfxCopyText(LPSTR lpszDest, size_t nSize, LPCSTR lpszSource)
{
    if (lpszDest == nullptr || nSize == 0)
        return 0;
    size_t nCopied = 0;
    if (lpszSource != nullptr) {
        const size_t nLength = std::strlen(lpszSource);
        while (nCopied < nLength) {
            size_t nStep =
                AfxIsLeadByte(static_cast<unsigned char>(lpszSource[nCopied])) && nCopied + 1 < nLength ? 2
                                                                                                        : 1;
            // For example, with nSize 4 and a lead byte at offset 2, the copy stops at 2 bytes
            // rather than splitting the pair.
            if (nCopied + nStep > nSize - 1)
                break;
            nCopied += nStep;
        }
        std::memcpy(lpszDest, lpszSource, nCopied);
    }
    lpszDest[nCopied] = '\0';
    return nCopied;
}
