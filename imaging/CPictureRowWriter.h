// CPictureRowWriter: an encoder that takes a picture a row at a time, top
// row first, so that a picture of any height passes through in the memory
// of a row or two. Each row is width 32-bit pixels: blue, green, red and a
// fourth byte that is not read.
//
// Call order: Start, WriteRow once per row, Finish. After a false result
// the writer is done, GetError says why, and what reached the stream is the
// caller's to discard.
#pragma once

#include "framework/CString.h"

class CRasterFile;

class CPictureRowWriter {
public:
    virtual ~CPictureRowWriter() = default;

    virtual bool Start(CRasterFile* pStream, int nWidth, int nHeight) = 0;
    virtual bool WriteRow(const BYTE* pPixels) = 0;
    virtual bool Finish() = 0;
    const CString& GetError() const { return m_strError; }

protected:
    CString m_strError;
};
