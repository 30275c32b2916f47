// CPngRowWriter: a PNG of 8-bit RGB rows, written as they come.
//
// The rows are gathered into blocks of about BLOCK_PIXELS pixels (lent
// rows where they are, without a copy). Each block is filtered and
// deflated on its own, on worker threads while the caller goes on with the
// next rows, and the blocks' deflate streams follow
// one another in the IDAT chunks, in the rows' order, as one zlib stream.
// The rows are deflated in runs from a fresh state, and where a run starts
// depends on the width alone; a block is a whole number of runs (fewer
// where lent rows are given back): the same rows make the same file,
// whoever calls, however many threads there are and wherever the rows
// were given back.
#pragma once

#include "imaging/CPictureRowWriter.h"

#include <png.h>

#include <memory>

class CPngRowWriter : public CPictureRowWriter {
public:
    CPngRowWriter();
    ~CPngRowWriter() override;
    CPngRowWriter(const CPngRowWriter&) = delete;
    CPngRowWriter& operator=(const CPngRowWriter&) = delete;

    // The sides a PNG can have.
    static const int MAX_SIDE = 0x7FFFFFFF;
    // The pixels of a block of rows, about; a block has at least one row.
    static const int BLOCK_PIXELS = 1 << 19;
    // The rows of every block but the last in a picture this wide, and of
    // every IDAT chunk (a block cut where rows were given back shares its
    // chunk with the rest): a whole number of the runs deflated from a
    // fresh state, about BLOCK_PIXELS.
    static int BlockRows(int nWidth);

    // Test hook: the worker threads a writer starts (a negative value
    // restores half the cores less two, up to four; 0 deflates every block
    // on the caller's thread).
    static void SetWorkers(int nWorkers);

    bool Start(CRasterFile* pStream, int nWidth, int nHeight) override;
    bool WriteRow(const BYTE* pPixels) override;
    // Lent rows are filtered where they are, on the worker threads.
    bool LendRow(const BYTE* pPixels) override;
    bool ReturnRows() override;
    // Fails unless every row of the picture came. The worker threads end,
    // and free the writer's memory, while the caller goes on (with the
    // file's flush, say); the writer's end, or its next Start, waits for
    // them.
    bool Finish() override;

private:
    static int SegmentRows(int nWidth);
    struct Encoder; // the blocks in hand and the threads that deflate them
    bool AddRow(const BYTE* pPixels, bool bLent);
    bool WriteBlocks(bool bAll);
    struct Piece {
        const BYTE* pData;
        size_t nSize;
    };
    bool PutChunk(const char* pszName, const Piece* pPieces, size_t nPieces);
    bool Fail(const char* pszWhy);
    void Destroy();
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    std::unique_ptr<Encoder> m_pEncoder;
    std::unique_ptr<Encoder> m_pEnding; // after Finish, its threads ending
    char m_message[256] = {};
};
