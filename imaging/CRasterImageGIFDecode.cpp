// GIF reading: the header and global table, extensions, frames counted and
// bounded before any memory is taken, LZW decoding into the frame's rows,
// interlaced row order, and frames laid over the picture so far.
#include "imaging/CRasterImageGIF.h"

#include "imaging/RasterCodecIO.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace raster_io;

namespace {

// GIF codes never grow past 12 bits. kTableSize (4096) bounds the prefix and suffix tables and the
// pixel stack that DecodePixels uses.
const int kMaxCodeSize = 12;
const int kTableSize = 1 << kMaxCodeSize;
// One LZW code (at least 3 bits) yields at most 4096 pixels, so a frame
// cannot cover more pixels than this many per byte of its data.
const unsigned long long kMaxPixelsPerByte = 4096 * 8 / 3 + 1;

// Reads the data sub-blocks of one image, one byte at a time, and the codes
// they hold, least significant bit first.
class CodeReader {
public:
    // The reader starts between sub-blocks: its first byte read is taken as a length byte. The
    // stream must therefore sit just past the LZW code-size byte.
    explicit CodeReader(CRasterFile* stream) : m_stream(stream) {}
    // -1 at the end of the data or on a damaged block
    long Next(int size)
    {
        // Each new byte goes above the bits already held, so codes come out least significant bit
        // first. With 3 bits held and a 9-bit code, two bytes are read and 3 + 16 - 9 = 10 bits
        // stay for the next code. At most 19 bits are ever held.
        while (m_bits < size) {
            const long byte = NextByte();
            if (byte < 0)
                return -1;
            m_accum |= static_cast<unsigned long>(byte) << m_bits;
            m_bits += 8;
        }
        // The mask keeps the low size bits; size 9 masks with 0x1FF.
        const long code = static_cast<long>(m_accum & ((1UL << size) - 1));
        m_accum >>= size;
        m_bits -= size;
        return code;
    }
    // Moves past the rest of the data, to the block terminator.
    void SkipRest()
    {
        // Drains the unread bytes of the current sub-block first. It then skips whole sub-blocks
        // by their length bytes until a zero terminator, the end of the stream or a failed skip.
        while (m_left > 0 && m_stream->GetC() >= 0)
            --m_left;
        for (;;) {
            const long length = m_stream->GetC();
            if (length <= 0 || !Skip(m_stream, static_cast<unsigned long long>(length)))
                return;
        }
    }
    bool Ended() const { return m_ended; }
    // the data itself ran out, not just the frame's codes
    bool HitEnd() const { return m_eof; }

private:
    // Serves bytes from the current sub-block and reads the next length byte when that block runs
    // out. A zero length (the terminator) sets only m_ended, while the end of the stream sets
    // m_eof too. This lets DecodePixels tell a finished image from a cut one.
    long NextByte()
    {
        if (m_ended)
            return -1;
        if (m_left == 0) {
            const long length = m_stream->GetC();
            if (length <= 0) {
                m_ended = true;
                m_eof = length < 0;
                return -1;
            }
            m_left = length;
        }
        const long byte = m_stream->GetC();
        if (byte < 0) {
            m_ended = m_eof = true;
            return -1;
        }
        --m_left;
        return byte;
    }

    CRasterFile* m_stream;
    unsigned long m_accum = 0;
    int m_bits = 0;
    // Bytes still unread in the current sub-block.
    long m_left = 0;
    bool m_ended = false;
    bool m_eof = false;
};

// Places decoded rows: top row first, or in the four interlaced passes.
class RowPlacer {
public:
    RowPlacer(CRasterImage& frame, bool interlaced) : m_frame(frame), m_interlaced(interlaced) {}
    // GIF rows count from the top, but the bitmap is filled bottom-up, so GIF row r lands in
    // bitmap row height - 1 - r. Rows past the height are dropped but still advance the placer. An
    // 8-bit frame takes each line in one copy; smaller depths go pixel by pixel.
    void Put(const BYTE* line)
    {
        const long height = static_cast<long>(m_frame.GetHeight());
        if (m_row >= 0 && m_row < height) {
            const long y = height - 1 - m_row;
            const long width = static_cast<long>(m_frame.GetWidth());
            if (m_frame.GetBpp() == 8)
                memcpy(m_frame.GetBits(static_cast<DWORD>(y)), line, static_cast<size_t>(width));
            else
                for (long x = 0; x < width; ++x)
                    m_frame.SetPixelIndex(x, y, line[x]);
        }
        Advance(height);
    }
    bool Done() const { return m_done; }

private:
    // The four interlace passes take every 8th row from 0, every 8th from 4, every 4th from 2 and
    // every 2nd from 1. For height 5 the order is 0, 4, 2, 1, 3. The while loop also skips passes
    // whose start row lies past a short frame's height.
    void Advance(long height)
    {
        static const long kStart[4] = {0, 4, 2, 1};
        static const long kStep[4] = {8, 8, 4, 2};
        if (!m_interlaced) {
            m_done = ++m_row >= height;
            return;
        }
        m_row += kStep[m_pass];
        while (m_row >= height && m_pass < 3)
            m_row = kStart[++m_pass];
        m_done = m_row >= height;
    }

    CRasterImage& m_frame;
    bool m_interlaced;
    long m_row = 0;
    int m_pass = 0;
    bool m_done = false;
};

// LZW decoding of one image's data into its rows; false for a bad code size
// and for data that ends before the frame is complete (a cut file). Codes
// that make no sense end the frame early, its rows keeping what they held.
bool DecodePixels(CRasterFile* stream, CRasterImage& frame, bool interlaced)
{
    // Codes start one bit wider than the code-size byte. Code size 8 gives clear 256, end 257,
    // first new slot 258, and 9-bit codes until the slot reaches 512.
    const long codeSize = stream->GetC();
    if (codeSize < 2 || codeSize > 9)
        return false;
    const long width = static_cast<long>(frame.GetWidth());
    // line collects one GIF row; emit hands it to the placer each time width pixels are in, so one
    // code's string may span two rows.
    std::vector<BYTE> line(static_cast<size_t>(width) + 1);
    // The stack has one entry more than the table, because the chain walk stops at kTableSize
    // entries and the root pixel is pushed after it.
    std::vector<BYTE> stack(kTableSize + 1), suffix(kTableSize);
    std::vector<unsigned short> prefix(kTableSize);
    const long clear = 1L << codeSize, ending = clear + 1, newCodes = clear + 2;
    int size = static_cast<int>(codeSize) + 1;
    long topSlot = 1L << size, slot = newCodes;
    long oldCode = -1;
    BYTE firstChar = 0;
    long column = 0;
    CodeReader reader(stream);
    RowPlacer rows(frame, interlaced);
    auto emit = [&](BYTE pixel) {
        line[column++] = pixel;
        if (column == width) {
            rows.Put(line.data());
            column = 0;
        }
    };
    while (!rows.Done()) {
        long code = reader.Next(size);
        if (code < 0 || code == ending)
            break;
        // A clear code resets the code width and the table, and makes the next code a literal
        // again.
        if (code == clear) {
            size = static_cast<int>(codeSize) + 1;
            topSlot = 1L << size;
            slot = newCodes;
            oldCode = -1;
            continue;
        }
        if (oldCode < 0) {
            // the first code after a clear is a literal
            if (code >= clear)
                break;
            oldCode = code;
            firstChar = static_cast<BYTE>(code);
            emit(firstChar);
            continue;
        }
        long depth = 0;
        long current = code;
        // A code equal to the next free slot stands for the previous string plus its own first
        // pixel. After oldCode "ab", code == slot decodes to "aba". Codes beyond the slot are
        // undefined and end the frame.
        if (code >= slot) {
            // the string being defined: the last one plus its first pixel
            if (code > slot)
                break;
            stack[depth++] = firstChar;
            current = oldCode;
        }
        // Walks prefix links back to a root code, pushing suffixes, so the stack holds the string
        // reversed. The depth cap stops a chain that loops.
        while (current >= newCodes && depth < kTableSize) {
            stack[depth++] = suffix[current];
            current = prefix[current];
        }
        if (current >= clear)
            break; // a chain through an undefined slot
        stack[depth++] = static_cast<BYTE>(current);
        // The root is the string's first pixel. It becomes the new entry's suffix and is kept for
        // a following code equal to the slot.
        firstChar = static_cast<BYTE>(current);
        // Adds the previous string plus this string's first pixel. At 12 bits with the table full,
        // no entries are added until a clear code.
        if (slot < topSlot) {
            suffix[slot] = firstChar;
            prefix[slot] = static_cast<unsigned short>(oldCode);
            ++slot;
        }
        // The width grows as soon as the table fills the current code range. With 9-bit codes,
        // adding slot 511 makes slot 512, so the next code is read at 10 bits.
        if (slot >= topSlot && size < kMaxCodeSize) {
            topSlot <<= 1;
            ++size;
        }
        oldCode = code;
        // The stack pops in reading order; pixels past the last row are dropped.
        while (depth > 0 && !rows.Done())
            emit(stack[--depth]);
    }
    // Only running out of the stream with rows missing fails. An end code, a terminator or a bad
    // code returns true, and unfilled rows keep what they held.
    if (reader.HitEnd() && !rows.Done())
        return false;
    // A complete frame may stop short of the terminator. The rest is skipped so the stream sits on
    // the next block.
    if (!reader.Ended())
        reader.SkipRest();
    return true;
}

} // namespace

// The graphic control record is kept only when its block is 4 bytes long. A comment copies its
// first sub-block into m_comment. For an application extension, bytes 1 and 2 of its first data
// block are read with Word as the loop count. Any sub-blocks left are skipped; false means the
// stream ended or a read failed.
bool CRasterImageGIF::DecodeExtension(CRasterFile* stream)
{
    const long label = stream->GetC();
    if (label < 0)
        return false;
    bool ok = true;
    if (label == 0xF9) {
        const long size = stream->GetC();
        BYTE record[4];
        if (size < 0 || !ReadExact(stream, record, 4))
            return false;
        if (size == 4) {
            m_gceSeen = true;
            m_gceFlags = record[0];
            m_gceDelay = Word(record + 1);
            m_gceTransIndex = record[3];
        }
    } else if (label == 0xFE) {
        const long size = stream->GetC();
        // A length byte is at most 255, so the text and its terminator fit the 256 bytes of
        // m_comment.
        if (size < 0 || !ReadExact(stream, m_comment, static_cast<DWORD>(size)))
            return false;
        m_comment[size] = '\0';
    } else if (label == 0xFF) {
        const long size = stream->GetC();
        BYTE name[11];
        if (size != 11 || !ReadExact(stream, name, sizeof(name)))
            return false;
        const long block = stream->GetC();
        BYTE data[256];
        if (block < 0 || !ReadExact(stream, data, static_cast<DWORD>(block)))
            return false;
        if (block > 2)
            m_loops = Word(data + 1);
        // An empty first data block is itself the terminator, so nothing is left to skip.
        if (block == 0)
            return true;
    }
    for (;;) {
        const long length = stream->GetC();
        if (length < 0)
            return false;
        if (length == 0)
            return ok;
        if (!Skip(stream, static_cast<unsigned long long>(length)))
            return false;
    }
}

// Counts the frames after the global table and finds how far the frames that
// lie on the screen reach; leaves the stream where it started.
long CRasterImageGIF::get_num_frames(CRasterFile* stream, long* extentX, long* extentY, long screenX,
                                     long screenY)
{
    // Extensions are walked past their label byte, and image descriptors past their local table
    // and code-size byte. Both are then walked through their sub-blocks. Bytes that start neither
    // are passed over one at a time.
    const long start = stream->Tell();
    long frames = 0;
    *extentX = *extentY = 0;
    for (;;) {
        const long c = stream->GetC();
        if (c < 0 || c == ';')
            break;
        if (c == '!') {
            if (stream->GetC() < 0)
                break;
        } else if (c == ',') {
            BYTE raw[9];
            if (!ReadExact(stream, raw, sizeof(raw)))
                break;
            const long left = Word(raw), top = Word(raw + 2), w = Word(raw + 4), h = Word(raw + 6);
            // A local table holds 3 bytes times 2^(n+1) colours; n = 7 gives 768 bytes.
            if (raw[8] & 0x80)
                if (!Skip(stream, 3ull << ((raw[8] & 7) + 1)))
                    break;
            if (stream->GetC() < 0) // code size
                break;
            ++frames;
            // Every descriptor counts as a frame, but only a non-empty frame lying wholly on the
            // screen widens the extent. A 10 x 10 frame at x = 95 on a 100-wide screen adds
            // nothing.
            if (w > 0 && h > 0 && left + w <= screenX && top + h <= screenY) {
                *extentX = std::max(*extentX, left + w);
                *extentY = std::max(*extentY, top + h);
            }
        } else {
            continue;
        }
        // data sub-blocks up to the terminator
        long length;
        while ((length = stream->GetC()) > 0)
            if (!Skip(stream, static_cast<unsigned long long>(length)))
                break;
        if (length < 0)
            break;
    }
    // Decode reads the frames again from the place where counting began.
    stream->Seek(start, SEEK_SET);
    return frames;
}

// Lays a decoded frame over this picture at its offset and skips pixels equal to the frame's
// transparent index; with index -1, every pixel is copied. Both bitmaps are bottom-up. On a
// 100-high screen, a frame at t = 10 with h = 20 fills rows 70 to 89, with fy = y - 70. Columns
// past the screen width are clipped.
void CRasterImageGIF::GifMix(const CRasterImage& frame, const tag_image& image)
{
    const long screenH = static_cast<long>(GetHeight());
    const long screenW = static_cast<long>(GetWidth());
    const long trans = frame.GetTransIndex();
    const long yBottom = std::max(0L, screenH - image.t - image.h);
    for (long y = yBottom; y < screenH - image.t; ++y) {
        const long fy = y - (screenH - image.t - image.h);
        for (long x = image.l; x < std::min<long>(image.l + image.w, screenW); ++x) {
            const BYTE index = frame.GetPixelIndex(x - image.l, fy);
            if (index != trans)
                SetPixelIndex(x, y, index);
        }
    }
}

// Frames are decoded in file order, each one either painted into a 24-bit canvas or laid over the
// picture so far and transferred into this object. The composed path returns once frame
// m_info.frame is reached. The canvas path runs to the end of the file.
bool CRasterImageGIF::Decode(CRasterFile* stream)
{
    if (!stream)
        return false;
    tag_dscgif header;
    if (!ReadExact(stream, &header, sizeof(header)) || memcmp(header.header, "GIF8", 4) != 0)
        return Fail("Not a GIF");
    // Escape -1 asks only for the screen size.
    if (m_info.escape == -1) {
        m_head.biWidth = header.scrwidth;
        m_head.biHeight = header.scrheight;
        return true;
    }
    tag_TabCol table = {};
    int colours = 0;
    if (header.pflds & 0x80) {
        // Size field n gives 2^(n+1) colours: 7 gives 256 colours and 768 bytes.
        colours = 2 << (header.pflds & 7);
        if (!ReadExact(stream, table.paleta, static_cast<DWORD>(colours) * 3))
            return Fail("GIF data is truncated");
    }
    long extentX = 0, extentY = 0;
    m_info.numFrames = get_num_frames(stream, &extentX, &extentY, header.scrwidth, header.scrheight);
    if (m_info.frame < 0 || m_info.frame >= m_info.numFrames)
        return Fail("No such frame in the GIF");
    // There is nothing to show when no frame lies wholly on the screen.
    if (extentX == 0 || extentY == 0)
        return Fail("GIF has no image on its screen");
    // The picture is the logical screen, unless the header claims an
    // implausible one (past 4096 x 4096 pixels, which no GIF shows): then it
    // covers what the frames cover, so that a tiny file never asks for
    // gigabytes.
    const unsigned long long kPlausibleScreenPixels = 1ull << 24;
    // A header claiming 60000 x 60000 over one 100 x 50 frame at (0,0) yields a 100 x 50 picture.
    const bool screenFits =
        IsDecodableSize(header.scrwidth, header.scrheight) &&
        static_cast<unsigned long long>(header.scrwidth) * header.scrheight <= kPlausibleScreenPixels;
    const long screenX = screenFits ? header.scrwidth : extentX;
    const long screenY = screenFits ? header.scrheight : extentY;
    // The canvas is used only with two signs: no global table, and a first frame differing from
    // the screen in both width and height. A single-frame file never uses it.
    int trueColourSigns = (header.pflds & 0x80) ? 0 : 1;
    const bool single = m_info.numFrames == 1;

    CRasterImage canvas; // the true-colour picture
    long frameNumber = 0, decoded = 0, firstTrans = -1, previousDisposal = 0;
    tag_image previous = {};
    bool havePicture = false;
    for (;;) {
        if (m_info.escape > 0)
            return Fail("Cancelled");
        const long c = stream->GetC();
        if (c < 0 || c == ';')
            break;
        if (c == '!') {
            if (!DecodeExtension(stream))
                break;
            continue;
        }
        if (c != ',')
            continue;
        tag_image image;
        if (!ReadExact(stream, &image, sizeof(image)))
            break;
        tag_TabCol local = table;
        int frameColours = colours;
        if (image.pf & 0x80) {
            frameColours = 2 << (image.pf & 7);
            if (!ReadExact(stream, local.paleta, static_cast<DWORD>(frameColours) * 3))
                break;
        }
        // The graphic control record is used for this image only and then cleared. Bit 0 enables
        // the transparent index, and bits 2-4 give the disposal method. The delay stays in
        // m_info.frameDelay.
        const long trans = (m_gceSeen && (m_gceFlags & 1)) ? m_gceTransIndex : -1;
        const long disposal = m_gceSeen ? (m_gceFlags >> 2) & 7 : 0;
        if (m_gceSeen)
            m_info.frameDelay = m_gceDelay;
        m_gceSeen = false;
        const bool onScreen =
            image.w > 0 && image.h > 0 && image.l + image.w <= screenX && image.t + image.h <= screenY;
        // the data must be able to cover the frame before memory is taken for it
        const long dataStart = stream->Tell();
        // The first byte read is the code-size byte. The sub-block lengths are summed, then the
        // stream goes back to the code-size byte.
        unsigned long long dataBytes = 0;
        {
            stream->GetC();
            long length;
            while ((length = stream->GetC()) > 0) {
                dataBytes += static_cast<unsigned long long>(length);
                if (!Skip(stream, static_cast<unsigned long long>(length)))
                    break;
            }
            stream->Seek(dataStart, SEEK_SET);
        }
        // kMaxPixelsPerByte is 10923, so a 1000 x 1000 frame needs at least 91 data bytes. Frames
        // off the screen are skipped but still advance the frame number; a frame too large for its
        // data fails.
        if (!onScreen ||
            static_cast<unsigned long long>(image.w) * image.h > (dataBytes + 1) * kMaxPixelsPerByte) {
            CodeReader(stream).SkipRest();
            if (!onScreen) {
                ++frameNumber;
                continue;
            }
            return Fail("GIF data is truncated");
        }
        if (frameNumber == 0 && image.w != header.scrwidth && image.h != header.scrheight)
            ++trueColourSigns;
        const bool trueColour = trueColourSigns >= 2 && !single;
        const DWORD depth = frameColours <= 2 ? 1 : (frameColours <= 16 ? 4 : 8);

        // the picture is the screen: a caller's allowance holds for it
        if (!CheckDecodedSize(static_cast<DWORD>(screenX), static_cast<DWORD>(screenY)))
            return false;
        CRasterImage frame;
        if (!frame.Create(image.w, image.h, depth, RASTER_FORMAT_GIF))
            return Fail(frame.GetLastError());
        frame.SetPalette(local.paleta, static_cast<DWORD>(frameColours));
        if (trans >= 0)
            for (int i = frameColours; i < 256; ++i)
                frame.SetPaletteColor(static_cast<BYTE>(i), 255, 255, 255);
        frame.SetTransIndex(trans);
        // DecodePixels must start at the code-size byte.
        stream->Seek(dataStart, SEEK_SET);
        if (!DecodePixels(stream, frame, (image.pf & 0x40) != 0))
            return Fail("GIF data is truncated");

        // The canvas is bottom-up: frame row y goes to canvas row screenY - t - h + y.
        if (trueColour) {
            if (!canvas.IsValid() && !canvas.Create(screenX, screenY, 24, RASTER_FORMAT_GIF))
                return Fail(canvas.GetLastError());
            for (long y = 0; y < image.h; ++y)
                for (long x = 0; x < image.w; ++x)
                    canvas.SetPixelColor(image.l + x, screenY - image.t - image.h + y,
                                         frame.GetPixelColor(x, y));
        } else {
            // The first composed frame's transparent index is used for every later picture and for
            // disposal fill.
            if (decoded == 0)
                firstTrans = trans;
            CRasterImageGIF background;
            background.CopyInfo(*this); // the frame asked for, the codec options
            if (!havePicture) {
                if (!background.Create(screenX, screenY, depth, RASTER_FORMAT_GIF))
                    return Fail(background.GetLastError());
                background.Clear(trans >= 0 ? static_cast<BYTE>(trans) : 0);
            } else {
                background.Copy(*this);
                // Disposal 2 fills the previous frame's rectangle with the first transparent
                // index, or 0, before this frame is laid on. The rectangle's top row is screenY -
                // t - 1. Other methods leave the earlier frame in place.
                if (previousDisposal == 2) {
                    // only the previous frame's rectangle goes back to the background
                    const BYTE fill = static_cast<BYTE>(firstTrans >= 0 ? firstTrans : 0);
                    for (long y = 0; y < previous.h; ++y)
                        for (long x = 0; x < previous.w; ++x)
                            background.SetPixelIndex(previous.l + x, screenY - previous.t - 1 - y, fill);
                }
            }
            if (background.GetBpp() < frame.GetBpp())
                background.IncreaseBpp(frame.GetBpp());
            background.GifMix(frame, image);
            // The picture takes the current frame's palette, so earlier pixels show through the
            // latest colours.
            background.SetPalette(frame.GetPalette(), frame.GetNumColors());
            background.SetTransIndex(firstTrans);
            if (!Transfer(background))
                return false;
            m_info.transIndex = firstTrans;
            m_info.xOffset = image.l;
            m_info.yOffset = image.t;
            havePicture = true;
        }
        ++decoded;
        previous = image;
        previousDisposal = disposal;
        if (frameNumber == m_info.frame && !trueColour)
            return true;
        ++frameNumber;
    }
    if (canvas.IsValid()) {
        const long frames = m_info.numFrames;
        canvas.SetFrameDelay(m_info.frameDelay);
        // The frame count is saved around Transfer and put back after it.
        if (!Transfer(canvas))
            return false;
        m_info.numFrames = frames;
        return true;
    }
    // Reaching the end with a picture means the frame asked for never appeared.
    return Fail(havePicture ? "No such frame in the GIF" : "GIF data is truncated");
}
