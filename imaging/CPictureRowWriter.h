// CPictureRowWriter: an encoder that takes a picture a row at a time, top
// row first, so that a picture of any height passes through in the memory
// of a row or two. Each row is width 32-bit pixels: blue, green, red and a
// fourth byte that is not read.
//
// Call order: Start, WriteRow (or LendRow) once per row, Finish. After a false result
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
    // A row the writer may go on reading until ReturnRows, Finish, a false
    // result or the writer's end: the caller keeps it as it is till then.
    // Unless the writer says otherwise, the row is written at once.
    virtual bool LendRow(const BYTE* pPixels) { return WriteRow(pPixels); }
    // Returns when the writer reads none of the rows lent so far.
    virtual bool ReturnRows() { return true; }
    virtual bool Finish() = 0;
    const CString& GetError() const { return m_strError; }

protected:
    CString m_strError;
};
