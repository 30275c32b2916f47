// GIF files: single and multi-frame files, true-colour pictures split into
// 256-colour cells, the graphic control, comment and loop extensions, and
// frame disposal when reading. Pixel codes are written plain, as run-length
// codes or as LZW (the codec option word of format 2: 1, 2, anything else).
#pragma once

#include "imaging/CRasterImage.h"

class CRasterImageGIF : public CRasterImage {
public:
#pragma pack(push, 1)
    struct tag_dscgif { // the 13-byte file header
        char header[6];
        WORD scrwidth, scrheight;
        BYTE pflds, bcindx, pxasrat;
    };
    struct tag_image { // the image descriptor after ","
        WORD l, t, w, h;
        BYTE pf;
    };
#pragma pack(pop)
    struct tag_TabCol {
        short colres;
        short sogct;
        rgb_color paleta[256];
    };

    explicit CRasterImageGIF(DWORD imagetype = RASTER_FORMAT_GIF);

    bool Decode(CRasterFile* stream);
    bool Encode(CRasterFile* stream);
    bool Encode(CRasterFile* stream, CRasterImage** images, int count, bool localColorMap);
    bool Decode(FILE* stream);
    bool Encode(FILE* stream);
    bool Encode(FILE* stream, CRasterImage** images, int count, bool localColorMap);

    void SetLoops(int loops)
    {
        m_loops = loops;
    }
    long GetLoops() const
    {
        return m_loops;
    }
    void SetDisposalMethod(int method)
    {
        m_disposal = method;
    }
    long GetDisposalMethod() const
    {
        return m_disposal;
    }
    void SetComment(const char* text);
    void GetComment(char* buffer) const;

protected:
    bool Fail(const char* text);
    // writing
    void EncodeHeader(CRasterFile* stream);
    void EncodeExtension(CRasterFile* stream);
    void EncodeLoopExtension(CRasterFile* stream);
    void EncodeComment(CRasterFile* stream);
    bool EncodeBody(CRasterFile* stream, bool localColorMap);
    bool EncodeRGB(CRasterFile* stream);
    long GifNextPixel();
    void Putword(int w, CRasterFile* stream);
    void compressNONE(int initBits, CRasterFile* stream);
    void compressLZW(int initBits, CRasterFile* stream);
    void compressRLE(int initBits, CRasterFile* stream);
    void StartCodes(int initBits, CRasterFile* stream);
    void NextCode();
    void output(long code);
    void cl_hash(long size);
    void char_out(int c);
    void flush_char();
    bool WriteFailed() const
    {
        return m_writeFailed;
    }
    // reading
    bool DecodeExtension(CRasterFile* stream);
    long get_num_frames(CRasterFile* stream, long* extentX, long* extentY, long screenX, long screenY);
    bool DecodeFrame(CRasterFile* stream, const tag_image& image, CRasterImage& frame);
    void GifMix(const CRasterImage& frame, const tag_image& image);

private:
    // graphic control record
    BYTE m_gceFlags = 0;
    WORD m_gceDelay = 0;
    BYTE m_gceTransIndex = 0;
    bool m_gceSeen = false;
    // pixel cursor of the writer
    long m_curx = 0, m_cury = 0, m_countDown = 0;
    // code writer
    CRasterFile* m_out = nullptr;
    unsigned long m_curAccum = 0;
    int m_curBits = 0;
    int m_nBits = 0, m_initBits = 0;
    long m_maxCode = 0, m_freeEnt = 0, m_clearCode = 0, m_eofCode = 0;
    bool m_clearFlag = false;
    long m_hashTable[5003];
    unsigned short m_codeTable[5003];
    int m_blockCount = 0;
    BYTE m_block[256];
    bool m_writeFailed = false;
    // text and animation settings
    char m_comment[256];
    long m_loops = 0;
    long m_disposal = 0;
};
