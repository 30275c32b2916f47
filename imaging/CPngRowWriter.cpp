// libpng writes the signature, the header chunks and every chunk after
// them; the image data is deflated here, a block of rows at a time, because
// one deflate stream on one thread is what an export of a big map waits for.
//
// libpng leaves an error by a long jump: every call into it stands behind a
// setjmp of its own member function, and no C++ frame lies between the
// setjmp and the library.
#include "imaging/CPngRowWriter.h"

#include "imaging/CRasterFile.h"
#include "imaging/OutputSpace.h"

#include <zlib.h>

#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// 96 dots per inch, in pixels per metre.
const png_uint_32 PIXELS_PER_METRE = 3780;
// The PNG filter type of every row: the difference to the row above.
const BYTE FILTER_UP = 2;
// The zlib stream's header: deflate with a 32K window, fastest level.
const BYTE ZLIB_HEADER[2] = {0x78, 0x01};
// Blocks deflated at once; more cores only draw more memory.
const int MOST_WORKERS = 4;
// Past deflate's bound for the data: the empty block that ends a flush.
const size_t FLUSH_ROOM = 64;
// zlib's window (32K, twice over) less its lookahead: deflate slides the
// window, and rebases its hash tables, every time its position reaches this
// far into the stream since the last reset. A run of rows shorter than this,
// deflated from a fresh state (a full flush), never pays for that slide; with
// run-length matches nothing is lost by forgetting the rows before.
const size_t SEGMENT_BYTES = 2 * 32768 - 262;
int s_workers = -1; // as the cores say

struct Output {
    CRasterFile* stream;
    unsigned long long written;
};

void PutBytes(png_structp png, png_bytep data, size_t size)
{
    Output* out = static_cast<Output*>(png_get_io_ptr(png));
    out->written += size;
    if (!OutputSpaceAllows(out->written) || out->stream->Write(data, 1, static_cast<DWORD>(size)) != size)
        png_error(png, "Output file write error --- out of disk space?");
}

void FlushBytes(png_structp png)
{
    Output* out = static_cast<Output*>(png_get_io_ptr(png));
    if (!out->stream->Flush())
        png_error(png, "Output file write error --- out of disk space?");
}

void KeepMessage(png_structp png, png_const_charp message)
{
    char* text = static_cast<char*>(png_get_error_ptr(png));
    strncpy(text, message, 255);
    text[255] = '\0';
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// A run of rows, filtered, and what deflate made of them.
struct Block {
    // Where each row is: the row above the block's first (0 for the
    // picture's first; always a copy), then the block's rows, in place
    // where lent, else copied to the same row of pixels. The pixels are
    // left as they come from the heap: a block of lent rows writes only the
    // row above into them, and the pages of the rest are never touched.
    std::vector<const BYTE*> at;
    std::unique_ptr<BYTE[]> pixels;
    size_t size = 0; // the bytes of the rows filtered
    int rows = 0;
    bool last = false;      // the picture's last block ends the deflate stream
    bool endsChunk = false; // the chunk holds the rows of BlockRows, or the picture's last
    // the worker's, once filtered (no row is read after) and once done
    std::vector<BYTE> filtered;
    std::unique_ptr<BYTE[]> deflated;
    size_t room = 0; // of deflated
    size_t deflatedSize = 0;
    uLong adler = 1;   // of the filtered rows
    bool done = false; // under the encoder's lock
    bool failed = false;
};

// Adler-32 of the filtered rows, summed as they are made: a map's rows
// differ from the rows above in few places, and a run of zero bytes only
// adds to the second sum.
class RowAdler {
public:
    explicit RowAdler(uLong adler) : m_a(adler & 0xFFFF), m_b(adler >> 16) {}

    // Before a run of at most RUN bytes.
    void Room()
    {
        if (m_count > MOST_BYTES - RUN) {
            m_a %= BASE;
            m_b %= BASE;
            m_count = 0;
        }
    }
    void Zeros(unsigned n)
    {
        m_b += n * m_a;
        m_count += n;
    }
    void Bytes(const BYTE* bytes, unsigned n)
    {
        for (unsigned i = 0; i < n; ++i) {
            m_a += bytes[i];
            m_b += m_a;
        }
        m_count += n;
    }
    uLong Value() const { return static_cast<uLong>(m_b % BASE) << 16 | (m_a % BASE); }

    // the longest run summed at once
    static const unsigned RUN = 16;

private:
    static const uint32_t BASE = 65521;
    // the bytes that can be summed before the sums must be reduced (zlib's own bound)
    static const unsigned MOST_BYTES = 5552;
    uint32_t m_a, m_b;
    unsigned m_count = 0;
};

// The row filtered: its filter type, then each pixel's red, green and blue
// less those of the pixel above (both rows as they came), four pixels at a
// time. out has SPARE_BYTES to spare at the end.
const size_t SPARE_BYTES = 16;

void FilterRow(BYTE* out, const BYTE* pixels, const BYTE* above, int width, RowAdler& adler)
{
    *out = FILTER_UP;
    adler.Room();
    adler.Bytes(out++, 1);
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= width; x += 4, pixels += 16, above += 16, out += 12) {
        const __m128i difference = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(above)));
        adler.Room();
        // the fourth bytes do not count
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(difference, zero)) | 0x8888) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), zero);
            adler.Zeros(12);
            continue;
        }
        uint32_t lanes[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), difference);
        for (int i = 0; i < 4; ++i) {
            // blue, green, red, spare to red, green, blue, 0
            const uint32_t rgb = __builtin_bswap32(lanes[i]) >> 8;
            memcpy(out + 3 * i, &rgb, 4);
        }
        adler.Bytes(out, 12);
    }
    for (; x < width; ++x, pixels += 4, above += 4, out += 3) {
        for (int i = 0; i < 3; ++i)
            out[i] = static_cast<BYTE>(pixels[2 - i] - above[2 - i]);
        adler.Room();
        adler.Bytes(out, 3);
    }
}

// The rows of a block filtered into its own buffer, and their checksum.
bool FilterBlock(Block& block, int width)
{
    const size_t rowBytes = 1 + static_cast<size_t>(width) * 3;
    try {
        if (block.filtered.size() < block.size + SPARE_BYTES)
            block.filtered.resize(block.size + SPARE_BYTES);
    } catch (const std::bad_alloc&) {
        return false;
    }
    RowAdler adler(adler32(0, nullptr, 0));
    for (int r = 0; r < block.rows; ++r)
        FilterRow(block.filtered.data() + r * rowBytes, block.at[r + 1], block.at[r], width, adler);
    block.adler = adler.Value();
    return true;
}

// One worker's deflate state: a raw stream, begun afresh for every block.
// A map is mostly paper: runs of white, and rows like the row above.
// Run-length deflate of the difference to the row above packs it well at
// several times the speed of the default settings.
class BlockDeflater {
public:
    BlockDeflater() { m_ready = deflateInit2(&m_z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_RLE) == Z_OK; }
    ~BlockDeflater()
    {
        if (m_ready)
            deflateEnd(&m_z);
    }
    BlockDeflater(const BlockDeflater&) = delete;
    BlockDeflater& operator=(const BlockDeflater&) = delete;

    // Deflates the block's filtered rows, segment by segment (each from a
    // fresh state), and ends the data on a byte boundary (or, for the last
    // block, ends the stream), so that the next block's data can follow. A
    // block ends where a segment ends, and its end resets the state as a
    // segment's does: the data depend on the segments alone, not on where
    // the blocks are cut. The output has room for the worst case: a flush
    // that fills it to the last byte would be followed by a second, empty
    // one, and the file would depend on what the block's buffer held before.
    bool Deflate(Block& block, size_t segmentBytes)
    {
        if (!m_ready || deflateReset(&m_z) != Z_OK)
            return false;
        const size_t segments = (block.size + segmentBytes - 1) / segmentBytes;
        const size_t room = deflateBound(&m_z, static_cast<uLong>(block.size)) + FLUSH_ROOM * (segments + 1);
        if (block.room < room) {
            block.deflated.reset(new (std::nothrow) BYTE[room]);
            block.room = block.deflated ? room : 0;
            if (!block.deflated)
                return false;
        }
        m_z.next_out = block.deflated.get();
        m_z.avail_out = static_cast<uInt>(room);
        int result = Z_OK;
        for (size_t at = 0; at < block.size && result == Z_OK && m_z.avail_out > 0; at += segmentBytes) {
            const bool end = at + segmentBytes >= block.size;
            m_z.next_in = block.filtered.data() + at;
            m_z.avail_in = static_cast<uInt>(std::min(segmentBytes, block.size - at));
            result = deflate(&m_z, !end ? Z_FULL_FLUSH : block.last ? Z_FINISH : Z_SYNC_FLUSH);
            if (m_z.avail_in != 0)
                return false;
        }
        block.deflatedSize = room - m_z.avail_out;
        return m_z.avail_out > 0 && result == (block.last ? Z_STREAM_END : Z_OK);
    }

private:
    z_stream m_z = {};
    bool m_ready = false;
};

} // namespace

struct CPngRowWriter::Encoder {
    Encoder(int nWidth, int nHeight)
        : width(nWidth), height(nHeight), rowBytes(1 + static_cast<size_t>(nWidth) * 3),
          pixelBytes(static_cast<size_t>(nWidth) * 4), segmentRows(SegmentRows(nWidth)),
          segmentBytes(rowBytes * static_cast<size_t>(segmentRows)),
          blockRows(std::min(BlockRows(nWidth), nHeight))
    {
    }
    ~Encoder()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }

    void StartWorkers()
    {
        // The rows come from bands drawn on as many threads again, and the
        // caller and the thread that hands the bands over want a core each:
        // with more threads than cores, every hand-over waits its turn for
        // one, and the workers wait with it.
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        const size_t wanted =
            static_cast<size_t>(s_workers >= 0 ? s_workers : std::clamp((cores - 2) / 2, 0, MOST_WORKERS));
        try {
            while (threads.size() < wanted)
                threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // as many as there are; with none, blocks are deflated in hand
        }
    }

    // A block's rows are filtered before any block is deflated: the rows
    // are lent, and the band that holds them cannot be drawn over until
    // they are read. Taken in turn, the last block of a band would wait for
    // the deflate of every block before it, and the workers would run dry
    // while the band's drawing thread and the caller waited on them.
    void Work()
    {
        BlockDeflater deflater;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty() || !filtered.empty(); });
            if (stopping) {
                // each worker frees its share of the blocks on its way out
                while (!retired.empty()) {
                    std::unique_ptr<Block> block = std::move(retired.back());
                    retired.pop_back();
                    lock.unlock();
                    block.reset();
                    lock.lock();
                }
                return;
            }
            if (!FilterNext(lock))
                DeflateNext(lock, deflater);
        }
    }

    // Under the lock, which each lets go while it works: the rows of the
    // oldest block not yet read filtered, or the oldest block filtered
    // deflated. False when there was none.
    bool FilterNext(std::unique_lock<std::mutex>& lock)
    {
        if (queue.empty())
            return false;
        Block* block = queue.front();
        queue.pop_front();
        lock.unlock();
        const bool read = FilterBlock(*block, width);
        lock.lock();
        block->failed = !read;
        filtered.push_back(block);
        if (--unread == 0 && awaitingRows)
            finished.notify_one();
        wake.notify_one();
        return true;
    }
    bool DeflateNext(std::unique_lock<std::mutex>& lock, BlockDeflater& deflater)
    {
        if (filtered.empty())
            return false;
        Block* block = filtered.front();
        filtered.pop_front();
        lock.unlock();
        const bool deflated = !block->failed && deflater.Deflate(*block, segmentBytes);
        lock.lock();
        block->failed = !deflated;
        block->done = true;
        if (awaitedBlocks > 0 && OldestDone(awaitedBlocks))
            finished.notify_one();
        return true;
    }

    // Once every block is written: the workers end, and give the blocks'
    // memory back on their way (freeing it takes as long as a few blocks'
    // deflate), while the caller goes on.
    void Retire()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (std::unique_ptr<Block>& block : spare)
                retired.push_back(std::move(block));
            spare.clear();
            stopping = true;
        }
        wake.notify_all();
    }

    // The block being filled: it begins with the row above its first.
    Block& Filling()
    {
        if (!filling) {
            std::unique_ptr<Block> block;
            if (!spare.empty()) {
                block = std::move(spare.back());
                spare.pop_back();
            } else {
                block = std::make_unique<Block>();
            }
            if (!block->pixels)
                block->pixels.reset(new BYTE[pixelBytes * (static_cast<size_t>(blockRows) + 1)]);
            block->at.resize(static_cast<size_t>(blockRows) + 1);
            if (rowsIn == 0)
                memset(block->pixels.get(), 0, pixelBytes);
            else
                memcpy(block->pixels.get(), lastRow, pixelBytes);
            block->at[0] = block->pixels.get();
            lastRow = block->at[0];
            filling = std::move(block);
            filling->size = 0;
            filling->rows = 0;
            filling->done = filling->failed = false;
        }
        return *filling;
    }

    // Hands the block being filled to the workers (or deflates it here).
    void Submit()
    {
        Block* block = filling.get();
        rowsOut += block->rows;
        block->last = rowsOut == height;
        block->endsChunk = block->last || rowsOut % blockRows == 0;
        pending.push_back(std::move(filling));
        if (threads.empty()) {
            block->failed = !FilterBlock(*block, width) || !InHand().Deflate(*block, segmentBytes);
            block->done = true;
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(block);
            ++unread;
        }
        wake.notify_one();
    }

    // The caller's own deflate state, made when first wanted.
    BlockDeflater& InHand()
    {
        if (!inHand)
            inHand = std::make_unique<BlockDeflater>();
        return *inHand;
    }

    // Waits for the oldest blocks in hand to be deflated. The caller's
    // thread has a core of its own: while the workers are busy it filters
    // and deflates what is queued rather than wait for a worker to be free.
    void WaitForOldest(size_t nBlocks)
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!OldestDone(nBlocks) && (FilterNext(lock) || DeflateNext(lock, InHand()))) {
        }
        awaitedBlocks = nBlocks;
        finished.wait(lock, [this, nBlocks] { return OldestDone(nBlocks); });
        awaitedBlocks = 0;
    }
    // Under the lock.
    bool OldestDone(size_t nBlocks) const
    {
        return std::all_of(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(nBlocks),
                           [](const auto& block) { return block->done; });
    }

    // Copies the lent rows of the block being filled, and sees that no lent
    // row of the blocks submitted is left unread (reading them itself while
    // the workers deflate). The block's whole segments are submitted as they
    // are, lent: only the rows past them are copied. A block cut there makes
    // the bytes it would have made whole.
    void ReturnRows()
    {
        if (rowsIn < height && filling && filling->rows >= segmentRows) {
            // (the block cut stays in hand, its rows where they are, until written)
            const Block& cut = *filling;
            const int past = filling->rows % segmentRows;
            filling->rows -= past;
            filling->size -= rowBytes * static_cast<size_t>(past);
            lastRow = filling->at[static_cast<size_t>(filling->rows)];
            Submit();
            Block& block = Filling();
            for (int r = 1; r <= past; ++r) {
                BYTE* row = block.pixels.get() + pixelBytes * static_cast<size_t>(r);
                memcpy(row, cut.at[static_cast<size_t>(cut.rows + r)], pixelBytes);
                block.at[static_cast<size_t>(r)] = row;
            }
            block.rows = past;
            block.size = rowBytes * static_cast<size_t>(past);
            lastRow = block.at[static_cast<size_t>(past)];
        }
        if (rowsIn < height) {
            Block& block = Filling();
            for (int r = 1; r <= block.rows; ++r) {
                BYTE* row = block.pixels.get() + pixelBytes * static_cast<size_t>(r);
                if (block.at[r] != row)
                    memcpy(row, block.at[r], pixelBytes);
                block.at[r] = row;
            }
            lastRow = block.at[block.rows];
        }
        std::unique_lock<std::mutex> lock(mutex);
        while (unread > 0 && FilterNext(lock)) {
        }
        awaitingRows = true;
        finished.wait(lock, [this] { return unread == 0; });
        awaitingRows = false;
    }

    // Blocks in hand before the caller waits for the oldest (and, while it
    // waits, works on them): one on each worker and about a band's worth
    // more, so that the caller can lend a band's rows without stopping, and
    // the workers are not left idle while the caller deflates a block.
    size_t MostPending() const { return 2 * threads.size() + 2; }

    const int width;
    const int height;
    const size_t rowBytes; // filtered
    const size_t pixelBytes;
    const int segmentRows;
    const size_t segmentBytes; // deflated from a fresh state; a block is a whole number of them
    const int blockRows;
    const BYTE* lastRow = nullptr; // the last row given, where the block being filled has it
    int rowsIn = 0;
    int rowsOut = 0;      // submitted
    bool started = false; // the zlib header is out
    uLong adler = 1;      // of every row written out so far
    std::unique_ptr<Block> filling;
    std::deque<std::unique_ptr<Block>> pending; // submitted, in the rows' order
    std::vector<std::unique_ptr<Block>> spare;
    std::vector<std::unique_ptr<Block>> retired; // for the workers to free as they end
    std::mutex mutex;
    std::condition_variable wake; // work for the workers
    // What the caller waits for, the only thread that waits on finished: a
    // wake that cannot end its wait would only cost a round of the
    // system's scheduler on both sides.
    std::condition_variable finished;
    int unread = 0;              // blocks submitted whose rows are not read yet
    bool awaitingRows = false;   // the caller waits for them all
    size_t awaitedBlocks = 0;    // the caller waits for the oldest this many to be done
    std::deque<Block*> queue;    // not yet taken by a worker
    std::deque<Block*> filtered; // their rows read, not yet deflated
    bool stopping = false;
    std::vector<std::thread> threads;
    std::unique_ptr<BlockDeflater> inHand; // the caller's, when it deflates a block itself
};

// The rows of a segment: as many as stay short of SEGMENT_BYTES, at least one.
int CPngRowWriter::SegmentRows(int nWidth)
{
    const size_t rowBytes = 1 + static_cast<size_t>(nWidth) * 3;
    return static_cast<int>(std::clamp<size_t>((SEGMENT_BYTES - 1) / rowBytes, 1, INT_MAX));
}

int CPngRowWriter::BlockRows(int nWidth)
{
    nWidth = std::max(nWidth, 1);
    const int segmentRows = SegmentRows(nWidth);
    return segmentRows * std::max(BLOCK_PIXELS / nWidth / segmentRows, 1);
}

void CPngRowWriter::SetWorkers(int nWorkers)
{
    s_workers = std::max(nWorkers, -1);
}

CPngRowWriter::CPngRowWriter() = default;

CPngRowWriter::~CPngRowWriter()
{
    Destroy();
}

void CPngRowWriter::Destroy()
{
    m_pEncoder.reset();
    m_pEnding.reset();
    if (m_png != nullptr) {
        delete static_cast<Output*>(png_get_io_ptr(m_png));
        png_destroy_write_struct(&m_png, &m_info);
    }
    m_png = nullptr;
    m_info = nullptr;
}

bool CPngRowWriter::Fail(const char* pszWhy)
{
    m_strError = pszWhy;
    Destroy();
    return false;
}

bool CPngRowWriter::Start(CRasterFile* pStream, int nWidth, int nHeight)
{
    Destroy();
    m_strError.Empty();
    if (pStream == nullptr || nWidth <= 0 || nHeight <= 0)
        return Fail("Invalid input data");
    m_message[0] = '\0';
    m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, m_message, KeepMessage, IgnoreWarning);
    if (m_png == nullptr || (m_info = png_create_info_struct(m_png)) == nullptr)
        return Fail("Failed to create PNG structure");
    png_set_write_fn(m_png, new Output{pStream, 0}, PutBytes, FlushBytes);
    if (setjmp(png_jmpbuf(m_png)))
        return Fail(m_message);
    // the format's own limits, not the library's default guard for readers
    png_set_user_limits(m_png, MAX_SIDE, MAX_SIDE);
    png_set_IHDR(m_png, m_info, static_cast<png_uint_32>(nWidth), static_cast<png_uint_32>(nHeight), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color_16 white = {0, 255, 255, 255, 255};
    png_set_bKGD(m_png, m_info, &white);
    png_set_pHYs(m_png, m_info, PIXELS_PER_METRE, PIXELS_PER_METRE, PNG_RESOLUTION_METER);
    png_write_info(m_png, m_info);
    m_pEncoder = std::make_unique<Encoder>(nWidth, nHeight);
    m_pEncoder->StartWorkers();
    return true;
}

bool CPngRowWriter::WriteRow(const BYTE* pPixels)
{
    return AddRow(pPixels, false);
}

bool CPngRowWriter::LendRow(const BYTE* pPixels)
{
    return AddRow(pPixels, true);
}

bool CPngRowWriter::ReturnRows()
{
    if (m_pEncoder == nullptr)
        return false;
    m_pEncoder->ReturnRows();
    return true;
}

bool CPngRowWriter::AddRow(const BYTE* pPixels, bool bLent)
{
    if (m_pEncoder == nullptr)
        return false;
    Encoder& encoder = *m_pEncoder;
    if (encoder.rowsIn == encoder.height)
        return Fail("Too many rows");
    Block& block = encoder.Filling();
    const size_t r = static_cast<size_t>(block.rows) + 1;
    if (bLent) {
        block.at[r] = pPixels;
    } else {
        BYTE* row = block.pixels.get() + encoder.pixelBytes * r;
        memcpy(row, pPixels, encoder.pixelBytes);
        block.at[r] = row;
    }
    encoder.lastRow = block.at[r];
    block.size += encoder.rowBytes;
    ++block.rows;
    ++encoder.rowsIn;
    if (encoder.rowsIn % encoder.blockRows != 0 && encoder.rowsIn < encoder.height)
        return true;
    encoder.Submit();
    return WriteBlocks(false);
}

bool CPngRowWriter::Finish()
{
    if (m_pEncoder == nullptr)
        return false;
    if (m_pEncoder->rowsIn != m_pEncoder->height)
        return Fail("Not enough image data");
    if (!WriteBlocks(true) || !PutChunk("IEND", nullptr, 0))
        return false;
    m_pEncoder->Retire();
    std::unique_ptr<Encoder> ending = std::move(m_pEncoder);
    Destroy();
    m_pEnding = std::move(ending);
    return true;
}

// Writes the deflated blocks at the head of the line as IDAT chunks, a
// chunk for the blocks of each BlockRows rows: all of them, or those done
// and as many more as keep the blocks in hand within bounds.
bool CPngRowWriter::WriteBlocks(bool bAll)
{
    Encoder& encoder = *m_pEncoder;
    std::vector<Piece> pieces;
    for (;;) {
        const auto end = std::find_if(encoder.pending.begin(), encoder.pending.end(),
                                      [](const auto& block) { return block->endsChunk; });
        if (end == encoder.pending.end())
            return true;
        const size_t blocks = static_cast<size_t>(end - encoder.pending.begin()) + 1;
        if (bAll || encoder.pending.size() >= encoder.MostPending())
            encoder.WaitForOldest(blocks);
        {
            std::lock_guard<std::mutex> lock(encoder.mutex);
            if (!encoder.OldestDone(blocks))
                return true;
        }
        // the stream's header before the first block, its checksum after the last
        pieces.clear();
        if (!encoder.started)
            pieces.push_back({ZLIB_HEADER, sizeof(ZLIB_HEADER)});
        encoder.started = true;
        for (size_t i = 0; i < blocks; ++i) {
            const Block& block = *encoder.pending[i];
            if (block.failed)
                return Fail("Failed to compress the image data");
            encoder.adler = adler32_combine(encoder.adler, block.adler, static_cast<z_off_t>(block.size));
            pieces.push_back({block.deflated.get(), block.deflatedSize});
        }
        const BYTE tail[4] = {static_cast<BYTE>(encoder.adler >> 24), static_cast<BYTE>(encoder.adler >> 16),
                              static_cast<BYTE>(encoder.adler >> 8), static_cast<BYTE>(encoder.adler)};
        if (encoder.pending[blocks - 1]->last)
            pieces.push_back({tail, sizeof(tail)});
        if (!PutChunk("IDAT", pieces.data(), pieces.size()))
            return false;
        for (size_t i = 0; i < blocks; ++i) {
            encoder.spare.push_back(std::move(encoder.pending.front()));
            encoder.pending.pop_front();
        }
    }
}

// One chunk of the pieces of data, through the library. After a failure
// the writer is done.
bool CPngRowWriter::PutChunk(const char* pszName, const Piece* pPieces, size_t nPieces)
{
    if (setjmp(png_jmpbuf(m_png)))
        return Fail(m_message);
    size_t length = 0;
    for (size_t i = 0; i < nPieces; ++i)
        length += pPieces[i].nSize;
    const png_const_bytep name = reinterpret_cast<png_const_bytep>(pszName);
    png_write_chunk_start(m_png, name, static_cast<png_uint_32>(length));
    for (size_t i = 0; i < nPieces; ++i)
        if (pPieces[i].nSize > 0)
            png_write_chunk_data(m_png, pPieces[i].pData, pPieces[i].nSize);
    png_write_chunk_end(m_png);
    return true;
}
