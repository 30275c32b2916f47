// GIF writing: header, extensions, image bodies and the three code writers.
#include "imaging/CRasterImageGIF.h"

#include "imaging/CRasterIOFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Size of the LZW hash table; every slot index used is below it.
const long kHashSize = 5003;
const long kMaxCodes = 4096;
// kMasks[n] keeps the low n bits, for n from 0 to 16.
const unsigned long kMasks[] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F, 0x007F, 0x00FF,
                                0x01FF, 0x03FF, 0x07FF, 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};

} // namespace

CRasterImageGIF::CRasterImageGIF(DWORD imagetype) : CRasterImage(imagetype)
{
    m_comment[0] = '\0';
}

// Records the message and returns false. "return !m_writeFailed || Fail(...)" therefore gives true
// on success, and false with a message on failure.
bool CRasterImageGIF::Fail(const char* text)
{
    SetLastError(text);
    return false;
}

void CRasterImageGIF::SetComment(const char* text)
{
    if (!text)
        return;
    // Longer comments are cut to 255 characters, the most one comment sub-block can carry.
    strncpy(m_comment, text, 255);
    m_comment[255] = '\0';
}

void CRasterImageGIF::GetComment(char* buffer) const
{
    // The buffer must hold the comment and its terminator, up to 256 bytes.
    if (buffer)
        strcpy(buffer, m_comment);
}

bool CRasterImageGIF::Decode(FILE* stream)
{
    CRasterIOFile file(stream);
    return Decode(&file);
}

bool CRasterImageGIF::Encode(FILE* stream)
{
    CRasterIOFile file(stream);
    return Encode(&file);
}

bool CRasterImageGIF::Encode(FILE* stream, CRasterImage** images, int count, bool localColorMap)
{
    CRasterIOFile file(stream);
    return Encode(&file, images, count, localColorMap);
}

// Little-endian: 300 is written as 0x2C, then 0x01.
void CRasterImageGIF::Putword(int w, CRasterFile* stream)
{
    const BYTE bytes[2] = {static_cast<BYTE>(w & 0xFF), static_cast<BYTE>((w >> 8) & 0xFF)};
    if (stream->Write(bytes, 1, 2) != 2)
        m_writeFailed = true;
}

bool CRasterImageGIF::Encode(CRasterFile* stream)
{
    // A true result from the check ends encoding with false.
    if (EncodeSafeCheck(stream))
        return false;
    m_writeFailed = false;
    // Images deeper than 8 bits go through EncodeRGB's tiled path. Others get a header, a control
    // extension, the comment, one image and the ';' trailer.
    if (GetBpp() > 8)
        return EncodeRGB(stream);
    EncodeHeader(stream);
    EncodeExtension(stream);
    EncodeComment(stream);
    EncodeBody(stream, false);
    if (!stream->PutC(';'))
        m_writeFailed = true;
    return !m_writeFailed || Fail("Write Error in GIF file");
}

void CRasterImageGIF::EncodeHeader(CRasterFile* stream)
{
    // Bytes 11 and 12 stay zero.
    BYTE head[13] = {'G', 'I', 'F', '8', '9', 'a'};
    head[6] = static_cast<BYTE>(GetWidth());
    head[7] = static_cast<BYTE>(GetWidth() >> 8);
    head[8] = static_cast<BYTE>(GetHeight());
    head[9] = static_cast<BYTE>(GetHeight() >> 8);
    const int bpp = GetBpp();
    // In the packed byte, 0x80 flags a global table, and bits 5-7 and 0-2 both hold bpp-1; 8 bpp
    // gives 0x80|0xE0|7 = 0xE7. Non-indexed images get 0x11, without the table flag, and no table
    // follows.
    head[10] = IsIndexed() ? static_cast<BYTE>(0x80 | (((bpp - 1) << 5) & 0xFF) | (bpp - 1)) : 0x11;
    if (stream->Write(head, 1, sizeof(head)) != sizeof(head))
        m_writeFailed = true;
    for (DWORD i = 0; IsIndexed() && i < GetNumColors(); ++i) {
        const RGBQUAD c = GetPaletteColor(static_cast<BYTE>(i));
        const BYTE rgb[3] = {c.rgbRed, c.rgbGreen, c.rgbBlue};
        if (stream->Write(rgb, 1, 3) != 3)
            m_writeFailed = true;
    }
}

void CRasterImageGIF::EncodeExtension(CRasterFile* stream)
{
    // Disposal fills bits 2-4 and bit 0 marks a transparent index. Without transparency the index
    // byte is still written, but the flag is off.
    const BYTE flags = static_cast<BYTE>(((m_disposal & 7) << 2) | (m_info.transIndex != -1 ? 1 : 0));
    const BYTE ext[8] = {0x21,
                         0xF9,
                         4,
                         flags,
                         static_cast<BYTE>(m_info.frameDelay),
                         static_cast<BYTE>(m_info.frameDelay >> 8),
                         static_cast<BYTE>(m_info.transIndex),
                         0};
    if (stream->Write(ext, 1, sizeof(ext)) != sizeof(ext))
        m_writeFailed = true;
}

// An application extension whose data sub-block holds 1 and then the loop count, low byte first.
void CRasterImageGIF::EncodeLoopExtension(CRasterFile* stream)
{
    const BYTE ext[19] = {0x21,
                          0xFF,
                          11,
                          'N',
                          'E',
                          'T',
                          'S',
                          'C',
                          'A',
                          'P',
                          'E',
                          '2',
                          '.',
                          '0',
                          3,
                          1,
                          static_cast<BYTE>(m_loops),
                          static_cast<BYTE>(m_loops >> 8),
                          0};
    if (stream->Write(ext, 1, sizeof(ext)) != sizeof(ext))
        m_writeFailed = true;
}

void CRasterImageGIF::EncodeComment(CRasterFile* stream)
{
    const size_t length = strlen(m_comment);
    if (length == 0)
        return;
    // One comment sub-block, then a zero terminator; an empty comment writes nothing.
    const BYTE head[3] = {0x21, 0xFE, static_cast<BYTE>(std::min<size_t>(length, 255))};
    const BYTE end = 0;
    if (stream->Write(head, 1, 3) != 3 || stream->Write(m_comment, 1, head[2]) != head[2] ||
        stream->Write(&end, 1, 1) != 1)
        m_writeFailed = true;
}

bool CRasterImageGIF::EncodeBody(CRasterFile* stream, bool localColorMap)
{
    // Rows are stored bottom-up, so pixels are fetched starting from the top stored row.
    // m_countDown limits GifNextPixel to width x height pixels.
    m_curx = 0;
    m_cury = static_cast<long>(GetHeight()) - 1;
    m_countDown = static_cast<long>(GetWidth()) * static_cast<long>(GetHeight());
    if (!stream->PutC(0x2C))
        m_writeFailed = true;
    Putword(m_info.xOffset, stream);
    Putword(m_info.yOffset, stream);
    Putword(static_cast<int>(GetWidth()), stream);
    Putword(static_cast<int>(GetHeight()), stream);
    const int bpp = GetBpp();
    // With a local table, bit 7 flags it and bits 0-2 give its size as bpp-1; otherwise the global
    // table applies.
    if (!stream->PutC(static_cast<BYTE>(localColorMap ? 0x80 | (bpp - 1) : 0)))
        m_writeFailed = true;
    if (localColorMap)
        for (DWORD i = 0; i < GetNumColors(); ++i) {
            const RGBQUAD c = GetPaletteColor(static_cast<BYTE>(i));
            const BYTE rgb[3] = {c.rgbRed, c.rgbGreen, c.rgbBlue};
            if (stream->Write(rgb, 1, 3) != 3)
                m_writeFailed = true;
        }
    // One-bit images use code size 2, the smallest GIF allows. Codes start one bit wider than the
    // code size.
    const int codeSize = bpp == 1 ? 2 : bpp;
    if (!stream->PutC(static_cast<BYTE>(codeSize)))
        m_writeFailed = true;
    // Option 1 writes plain codes, option 2 run codes, and any other value LZW.
    switch (GetCodecOption(RASTER_FORMAT_GIF)) {
    case 1:
        compressNONE(codeSize + 1, stream);
        break;
    case 2:
        compressRLE(codeSize + 1, stream);
        break;
    default:
        compressLZW(codeSize + 1, stream);
        break;
    }
    // The zero byte ends the image's data sub-blocks.
    if (!stream->PutC(0))
        m_writeFailed = true;
    return !m_writeFailed;
}

long CRasterImageGIF::GifNextPixel()
{
    // Returns -1 once every pixel has been delivered, which ends each compressor's loop.
    if (m_countDown == 0)
        return -1;
    --m_countDown;
    const long index = GetPixelIndex(m_curx, m_cury);
    if (++m_curx == static_cast<long>(GetWidth())) {
        m_curx = 0;
        --m_cury;
    }
    return index;
}

void CRasterImageGIF::StartCodes(int initBits, CRasterFile* stream)
{
    m_out = stream;
    m_initBits = initBits;
    m_nBits = initBits;
    // 8 bpp gives initBits 9: clear code 256, end code 257, first free code 258, and the width
    // grows after code 511.
    m_maxCode = (1L << m_nBits) - 1;
    m_clearCode = 1L << (initBits - 1);
    m_eofCode = m_clearCode + 1;
    m_freeEnt = m_clearCode + 2;
    m_clearFlag = false;
    m_curAccum = 0;
    m_curBits = 0;
    m_blockCount = 0;
}

// One code has been given a table slot; past the last one the table starts again.
void CRasterImageGIF::NextCode()
{
    // compressNONE and compressRLE call this after each code, so the width grows in step with the
    // reader's table. At 4096 a clear is sent and the table starts again.
    if (m_freeEnt < kMaxCodes) {
        ++m_freeEnt;
    } else {
        m_freeEnt = m_clearCode + 2;
        m_clearFlag = true;
        output(m_clearCode);
    }
}

void CRasterImageGIF::compressNONE(int initBits, CRasterFile* stream)
{
    StartCodes(initBits, stream);
    output(m_clearCode);
    // Each pixel goes out as its own literal code.
    for (long c = GifNextPixel(); c >= 0; c = GifNextPixel()) {
        output(c);
        NextCode();
    }
    output(m_eofCode);
}

void CRasterImageGIF::compressLZW(int initBits, CRasterFile* stream)
{
    StartCodes(initBits, stream);
    int hshift = 0;
    // The loop counts doublings of 5003 below 65536 (four), so hshift is 4. Slots are (c<<4)^ent,
    // which stays below 4096 for pixels under 256 and codes under 4096.
    for (long f = kHashSize; f < 65536L; f *= 2)
        ++hshift;
    hshift = 8 - hshift;
    cl_hash(kHashSize);
    output(m_clearCode);
    long ent = GifNextPixel();
    if (ent < 0) {
        output(m_eofCode);
        return;
    }
    for (long c = GifNextPixel(); c >= 0; c = GifNextPixel()) {
        // fcode identifies the string ent extended by pixel c. A hit continues with that string's
        // code.
        const long fcode = (c << 12) + ent;
        long i = (c << hshift) ^ ent;
        if (m_hashTable[i] == fcode) {
            ent = m_codeTable[i];
            continue;
        }
        bool found = false;
        if (m_hashTable[i] >= 0) {
            // Secondary probing steps back by kHashSize - i, wrapping around, until it finds a
            // match or an empty slot.
            const long disp = i == 0 ? 1 : kHashSize - i;
            do {
                if ((i -= disp) < 0)
                    i += kHashSize;
                if (m_hashTable[i] == fcode) {
                    ent = m_codeTable[i];
                    found = true;
                    break;
                }
            } while (m_hashTable[i] > 0);
        }
        if (found)
            continue;
        // On a miss, the current string's code is written and a new string starts at c. ent+c
        // takes free slot i while codes remain; otherwise the table is cleared and restarted.
        output(ent);
        ent = c;
        if (m_freeEnt < kMaxCodes) {
            m_codeTable[i] = static_cast<unsigned short>(m_freeEnt++);
            m_hashTable[i] = fcode;
        } else {
            cl_hash(kHashSize);
            m_freeEnt = m_clearCode + 2;
            m_clearFlag = true;
            output(m_clearCode);
        }
    }
    // The last string goes out before the end code. An image with no pixels gets only the clear
    // and end codes.
    output(ent);
    output(m_eofCode);
}

// Runs of one index are sent as growing run codes right after a clear: the
// pixel, then the codes that the reader's table fills with 2, 3, 4 ... copies
// of it. Short runs and single pixels are sent as plain codes.
void CRasterImageGIF::compressRLE(int initBits, CRasterFile* stream)
{
    StartCodes(initBits, stream);
    output(m_clearCode);
    long pixel = GifNextPixel();
    while (pixel >= 0) {
        long run = 1;
        long next = GifNextPixel();
        while (next == pixel) {
            ++run;
            next = GifNextPixel();
        }
        // a triangle of run codes 1, 2, 3 ... k long must fit below the last code
        const long base = m_clearCode + 2;
        long pieces = 0;
        // pieces ends as the smallest k for which 1+2+...+k is at least run; run 7 gives 4.
        for (long covered = 0; covered < run; covered += ++pieces) {
        }
        // Runs shorter than 3, or too long for the codes left, are sent pixel by pixel.
        if (run >= 3 && base + pieces + 2 < kMaxCodes) {
            // Setting the flag first makes output write the clear code at the current width, then
            // drop back to the initial width.
            m_clearFlag = true;
            m_freeEnt = base;
            output(m_clearCode);
            output(pixel);
            NextCode();
            long sent = 1;
            for (long length = 2; sent < run; ++length) {
                // a code one past the reader's table is read as the last string plus its first pixel
                const long piece = std::min(length, run - sent);
                // For run 7 the codes are: pixel, base (two copies), base+1 (three copies), then
                // pixel, covering 1+2+3+1 = 7.
                output(piece == 1 ? pixel : base + piece - 2);
                NextCode();
                sent += piece;
            }
        } else {
            for (long k = 0; k < run; ++k) {
                output(pixel);
                NextCode();
            }
        }
        pixel = next;
    }
    output(m_eofCode);
}

void CRasterImageGIF::cl_hash(long size)
{
    // -1 marks an empty slot.
    std::fill(m_hashTable, m_hashTable + size, -1L);
}

void CRasterImageGIF::output(long code)
{
    // Pending bits are masked and the code is added above them, low bits first. Whole bytes leave
    // as soon as they are complete, so a first 9-bit code sends one byte and leaves one bit
    // pending.
    m_curAccum &= kMasks[m_curBits];
    m_curAccum = m_curBits > 0 ? m_curAccum | (static_cast<unsigned long>(code) << m_curBits)
                               : static_cast<unsigned long>(code);
    m_curBits += m_nBits;
    while (m_curBits >= 8) {
        char_out(static_cast<int>(m_curAccum & 0xFF));
        m_curAccum >>= 8;
        m_curBits -= 8;
    }
    // the reader widens its codes as soon as the table reaches the current width's end
    if (m_freeEnt > m_maxCode || m_clearFlag) {
        if (m_clearFlag) {
            m_nBits = m_initBits;
            m_maxCode = (1L << m_nBits) - 1;
            m_clearFlag = false;
        } else {
            ++m_nBits;
            // At 12 bits maxCode becomes 4096, which m_freeEnt never exceeds, so the width stops
            // at 12.
            m_maxCode = m_nBits == 12 ? kMaxCodes : (1L << m_nBits) - 1;
        }
    }
    // The end code flushes the last partial byte, the open sub-block and the file, and records any
    // file error.
    if (code == m_eofCode) {
        while (m_curBits > 0) {
            char_out(static_cast<int>(m_curAccum & 0xFF));
            m_curAccum >>= 8;
            m_curBits -= 8;
        }
        flush_char();
        m_out->Flush();
        if (m_out->Error())
            m_writeFailed = true;
    }
}

void CRasterImageGIF::char_out(int c)
{
    // Sub-blocks are flushed at 254 bytes, below the 255 that a length byte can state.
    m_block[m_blockCount++] = static_cast<BYTE>(c);
    if (m_blockCount >= 254)
        flush_char();
}

void CRasterImageGIF::flush_char()
{
    if (m_blockCount == 0)
        return;
    // Each sub-block is its length byte followed by its data; an empty block writes nothing.
    const BYTE length = static_cast<BYTE>(m_blockCount);
    if (m_out->Write(&length, 1, 1) != 1 ||
        m_out->Write(m_block, 1, static_cast<DWORD>(m_blockCount)) != static_cast<DWORD>(m_blockCount))
        m_writeFailed = true;
    m_blockCount = 0;
}

// A true-colour picture: cells of 17 x 15 pixels, each with a local table
// holding its own pixels' colours (entry 0 for the transparent colour).
bool CRasterImageGIF::EncodeRGB(CRasterFile* stream)
{
    // EncodeHeader sees a non-indexed image, so no global table is written; each cell brings its
    // own local table.
    EncodeHeader(stream);
    EncodeComment(stream);
    const long width = static_cast<long>(GetWidth());
    const long height = static_cast<long>(GetHeight());
    const RGBQUAD transparent = GetTransColor();
    // A 40 by 20 picture yields cells 17, 17 and 6 wide in a row 15 high, then the same widths 5
    // high.
    for (long top = 0; top < height; top += 15) {
        for (long left = 0; left < width; left += 17) {
            const long cw = std::min(17L, width - left);
            const long ch = std::min(15L, height - top);
            CRasterImageGIF cell;
            if (!cell.Create(static_cast<DWORD>(cw), static_cast<DWORD>(ch), 8, RASTER_FORMAT_GIF))
                return Fail(cell.GetLastError());
            cell.SetCodecOption(GetCodecOption(RASTER_FORMAT_GIF), RASTER_FORMAT_GIF);
            if (IsTransparent()) {
                cell.SetPaletteColor(0, transparent);
                cell.SetTransIndex(0);
            }
            for (long j = 0; j < ch; ++j)
                for (long k = 0; k < cw; ++k) {
                    // rows run from the top of the picture
                    RGBQUAD c = GetPixelColor(left + k, height - 1 - top - j, false);
                    c.rgbReserved = 0;
                    // 17 x 15 = 255 pixels fill entries 1 to 255, so every cell pixel's colour has
                    // an entry of its own for the lookup below. Entry 0 is kept for the
                    // transparent colour.
                    cell.SetPaletteColor(static_cast<BYTE>(1 + k + 17 * j), c);
                }
            for (long j = 0; j < ch; ++j)
                for (long k = 0; k < cw; ++k) {
                    RGBQUAD c = GetPixelColor(left + k, height - 1 - top - j, false);
                    c.rgbReserved = 0;
                    // Cell rows are also stored bottom-up, so row j from the top goes to storage
                    // row ch-1-j.
                    cell.SetPixelIndex(k, ch - 1 - j, cell.GetNearestIndex(c));
                }
            // The offset places the cell at its pixel position on the logical screen, and each
            // cell gets its own control extension.
            cell.SetOffset(left, top);
            cell.EncodeExtension(stream);
            if (!cell.EncodeBody(stream, true) || cell.WriteFailed())
                return Fail("Write Error in GIF file");
        }
    }
    if (!stream->PutC(';'))
        m_writeFailed = true;
    return !m_writeFailed || Fail("Write Error in GIF file");
}

bool CRasterImageGIF::Encode(CRasterFile* stream, CRasterImage** images, int count, bool localColorMap)
{
    if (!stream)
        return Fail("invalid file pointer");
    if (!images || count <= 0 || !images[0])
        return Fail("multipage GIF, no images!");
    m_writeFailed = false;
    CRasterImageGIF ghost;
    // The first image's ghost supplies the header and the global table, and its body uses that
    // table.
    ghost.Ghost(images[0]);
    ghost.EncodeHeader(stream);
    if (m_loops != 1) {
        // m_loops 3 is stored as 2 and 0 stays 0; with m_loops 1 no loop extension is written.
        ghost.SetLoops(std::max(0L, m_loops - 1));
        ghost.EncodeLoopExtension(stream);
    }
    ghost.SetDisposalMethod(m_disposal);
    ghost.EncodeExtension(stream);
    // The comment comes from this object, not from any of the images.
    EncodeComment(stream);
    ghost.EncodeBody(stream, false);
    for (int i = 1; i < count; ++i) {
        if (!images[i])
            return Fail("Bad image pointer");
        CRasterImageGIF frame;
        frame.Ghost(images[i]);
        frame.SetDisposalMethod(m_disposal);
        frame.EncodeExtension(stream);
        // Later frames may carry local tables. A failed frame does not stop the rest from being
        // written.
        if (!frame.EncodeBody(stream, localColorMap))
            m_writeFailed = true;
    }
    // Write errors from the first frame's header and body are held by ghost and checked here.
    if (!stream->PutC(';') || ghost.WriteFailed())
        m_writeFailed = true;
    return !m_writeFailed || Fail("Write Error in GIF file");
}
