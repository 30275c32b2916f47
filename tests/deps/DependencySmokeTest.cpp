// Every third-party library links into one program and does its basic job.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <agg_ellipse.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <cstdio>
#include <jpeglib.h>
#include <libxml/HTMLparser.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <png.h>
#include <tiffio.h>
#include <tinyxml.h>
#include <zlib.h>

using testing_support::TempDir;

TEST(DependencySmokeTest, ZlibDeflatesAndInflates)
{
    std::string text(10000, 'q');
    // compressBound gives the worst-case output size; compress then overwrites packedLen with the
    // bytes actually written.
    uLongf packedLen = compressBound(static_cast<uLong>(text.size()));
    std::vector<Bytef> packed(packedLen);
    ASSERT_EQ(compress(packed.data(), &packedLen, reinterpret_cast<const Bytef*>(text.data()),
                       static_cast<uLong>(text.size())),
              Z_OK);
    // 10000 equal bytes deflate to a tiny stream, so under 200 bytes shows compression really ran.
    EXPECT_LT(packedLen, 200u);
    std::vector<char> out(text.size());
    uLongf outLen = static_cast<uLongf>(out.size());
    // outLen goes in as the buffer's capacity and comes back as the bytes produced.
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &outLen, packed.data(), packedLen), Z_OK);
    EXPECT_EQ(std::string(out.data(), outLen), text);
}

TEST(DependencySmokeTest, MinizipWritesAndReadsAnEntry)
{
    TempDir dir;
    std::string path = dir.File("one.zip");
    const char payload[] = "<ap:Map/>";
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    // The entry is stored as "Document.xml" while the lookup below asks for "document.xml", so
    // finding it shows the match ignores case.
    ASSERT_EQ(zipOpenNewFileInZip(zf, "Document.xml", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION),
              ZIP_OK);
    // sizeof minus one writes the payload without its terminating NUL.
    ASSERT_EQ(zipWriteInFileInZip(zf, payload, sizeof(payload) - 1), ZIP_OK);
    zipCloseFileInZip(zf);
    zipClose(zf, nullptr);

    unzFile uf = unzOpen(path.c_str());
    ASSERT_NE(uf, nullptr);
    ASSERT_EQ(unzLocateFile(uf, "document.xml", 2), UNZ_OK); // 2: case-insensitive
    ASSERT_EQ(unzOpenCurrentFile(uf), UNZ_OK);
    char buf[64] = {};
    // n is the count of bytes read, or negative on error, which the comparison below clamps to 0.
    int n = unzReadCurrentFile(uf, buf, sizeof(buf));
    unzCloseCurrentFile(uf);
    unzClose(uf);
    EXPECT_EQ(std::string(buf, n > 0 ? n : 0), payload);
}

TEST(DependencySmokeTest, LibpngWritesAndReadsAnImage)
{
    TempDir dir;
    std::string path = dir.File("p.png");
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp w = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop wi = png_create_info_struct(w);
    // setjmp returns 0 on the direct call; an error inside libpng jumps back here with a non-zero
    // value and fails the assertion.
    ASSERT_EQ(setjmp(png_jmpbuf(w)), 0);
    png_init_io(w, f);
    // 4 by 2 pixels at 8 bits RGB gives rows of 4 * 3 = 12 bytes, the size of row.
    png_set_IHDR(w, wi, 4, 2, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w, wi);
    unsigned char row[12];
    for (int i = 0; i < 12; ++i)
        row[i] = static_cast<unsigned char>(i * 20);
    png_write_row(w, row);
    png_write_row(w, row);
    png_write_end(w, wi);
    png_destroy_write_struct(&w, &wi);
    fclose(f);

    f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    png_structp r = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop ri = png_create_info_struct(r);
    ASSERT_EQ(setjmp(png_jmpbuf(r)), 0);
    png_init_io(r, f);
    png_read_info(r, ri);
    EXPECT_EQ(png_get_image_width(r, ri), 4u);
    EXPECT_EQ(png_get_image_height(r, ri), 2u);
    unsigned char back[12] = {};
    // Only the first row is read back; it must equal row, since both written rows are the same.
    png_read_row(r, back, nullptr);
    png_destroy_read_struct(&r, &ri, nullptr);
    fclose(f);
    EXPECT_EQ(memcmp(row, back, sizeof(row)), 0);
}

TEST(DependencySmokeTest, LibjpegCompressesAndDecompresses)
{
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &mem, &memSize);
    c.image_width = 16;
    c.image_height = 16;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    // Quality 100 keeps a flat grey of 200 within 2 after decoding.
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> line(16 * 3, 200);
    // next_scanline advances with each write, so the loop writes all 16 identical rows.
    while (c.next_scanline < c.image_height) {
        JSAMPROW rowp = line.data();
        jpeg_write_scanlines(&c, &rowp, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    ASSERT_GT(memSize, 100u);

    jpeg_decompress_struct d;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, mem, memSize);
    ASSERT_EQ(jpeg_read_header(&d, TRUE), JPEG_HEADER_OK);
    jpeg_start_decompress(&d);
    EXPECT_EQ(d.output_width, 16u);
    std::vector<unsigned char> back(d.output_width * d.output_components);
    JSAMPROW rowp = back.data();
    jpeg_read_scanlines(&d, &rowp, 1);
    // Abort rather than finish, as only one of the 16 rows is read.
    jpeg_abort_decompress(&d);
    jpeg_destroy_decompress(&d);
    // With a null buffer jpeg_mem_dest allocates the output, which the caller frees.
    free(mem);
    EXPECT_NEAR(back[0], 200, 2);
}

TEST(DependencySmokeTest, LibtiffWritesAndReadsRgb)
{
    TempDir dir;
    std::string path = dir.File("t.tif");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    // 8 by 2 pixels, 3 samples of 8 bits each, gives scanlines of 24 bytes, the size of row.
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 8);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    std::vector<unsigned char> row(8 * 3, 77);
    for (uint32_t y = 0; y < 2; ++y)
        ASSERT_EQ(TIFFWriteScanline(t, row.data(), y, 0), 1);
    TIFFClose(t);

    t = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(t, nullptr);
    uint32_t w = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    EXPECT_EQ(w, 8u);
    // TIFFScanlineSize gives the bytes per row as stored, 24 here, so back can be compared with
    // row.
    std::vector<unsigned char> back(TIFFScanlineSize(t));
    // compressed strips read in order
    ASSERT_EQ(TIFFReadScanline(t, back.data(), 0, 0), 1);
    ASSERT_EQ(TIFFReadScanline(t, back.data(), 1, 0), 1);
    TIFFClose(t);
    EXPECT_EQ(back, row);
}

TEST(DependencySmokeTest, TinyXmlKeepsGb2312BytesAsTheyAre)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<Map><Node Text=\"我的思维导图\"/></Map>";
    TiXmlDocument doc;
    // With TIXML_ENCODING_UNKNOWN the attribute bytes are kept as given, so the multibyte text
    // reads back byte for byte.
    doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
    const TiXmlElement* node = doc.RootElement()->FirstChildElement("Node");
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->Attribute("Text"), "我的思维导图");
    TiXmlDocument empty;
    // Empty input is an error rather than an empty document.
    empty.Parse("", nullptr, TIXML_ENCODING_UNKNOWN);
    EXPECT_EQ(empty.ErrorId(), TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
}

TEST(DependencySmokeTest, AggDrawsAnAntiAliasedCircle)
{
    const int w = 40, h = 40;
    // 40 by 40 pixels of 4 bytes each, all 255: opaque white.
    std::vector<unsigned char> pixels(w * h * 4, 255);
    agg::rendering_buffer buf(pixels.data(), w, h, w * 4);
    // In bgra32 byte 0 of a pixel is blue and byte 2 is red, which the checks below read.
    agg::pixfmt_bgra32 pf(buf);
    agg::renderer_base<agg::pixfmt_bgra32> ren(pf);
    agg::rasterizer_scanline_aa<> ras;
    agg::scanline_u8 sl;
    // A circle of radius 12 centred at (20,20), made of 64 steps.
    agg::ellipse circle(20, 20, 12, 12, 64);
    ras.add_path(circle);
    agg::render_scanlines_aa_solid(ras, sl, ren, agg::rgba8(0, 0, 255, 255));
    // Rows are w * 4 bytes apart; the lambda returns the address of the pixel's first byte.
    auto px = [&](int x, int y) { return &pixels[(y * w + x) * 4]; };
    EXPECT_EQ(px(20, 20)[0], 255); // blue inside
    EXPECT_EQ(px(20, 20)[2], 0);
    EXPECT_EQ(px(1, 1)[2], 255); // white outside
    int partial = 0;
    for (int x = 0; x < w; ++x) {
        // On row 20 a red value strictly between 0 and 255 marks a pixel blended between blue and
        // white.
        int red = px(x, 20)[2];
        if (red > 0 && red < 255)
            ++partial;
    }
    EXPECT_GE(partial, 2); // anti-aliased edge pixels on both sides
}

TEST(DependencySmokeTest, LibxmlParsesLooseHtml)
{
    // Unclosed tags, an entity and a character reference, as notes hold them.
    const char html[] = "<P>a&nbsp;b<TABLE><TR><TD>&#x4E2D;</TABLE>";
    htmlDocPtr doc =
        htmlReadMemory(html, int(sizeof(html) - 1), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    ASSERT_NE(doc, nullptr);
    xmlNodePtr root = xmlDocGetRootElement(doc);
    ASSERT_NE(root, nullptr);
    // The HTML parser wraps the fragment in an html root element.
    EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "html");
    // The content is every text node beneath the root joined into a newly allocated string, freed
    // with xmlFree.
    xmlChar* text = xmlNodeGetContent(root);
    // a, no-break space (C2 A0), b, then U+4E2D in UTF-8
    EXPECT_STREQ(reinterpret_cast<const char*>(text), "a\xC2\xA0"
                                                      "b\xE4\xB8\xAD");
    xmlFree(text);
    xmlFreeDoc(doc);
}
