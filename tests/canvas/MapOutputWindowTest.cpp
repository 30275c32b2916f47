// The whole map as a picture: the render, BMP/JPEG/PNG/PDF exports, the
// clipboard and print, on a view smaller than its map and scrolled.
#include "MapViewFixture.h"

#include "canvas/CMapOutputPass.h"
#include "document/CSafeFileWriter.h"

#include "document/FileFaults.h"
#include "imaging/CRasterImage.h"

#include <cderr.h>

#include <csetjmp>
#include <cstdio>
#include <set>

#include <jpeglib.h>

using testing_support::TempDir;

namespace {

// The view's client rectangle, kept well smaller than the sample map so that the map overflows it
// and the scroll bars have a range to move through.
const CRect SMALL_VIEW(0, 0, 400, 300);

// A visible top-level popup that parents the view; its own window handle is also used later to
// open the clipboard as a second window of the process.
class OutputHost : public CWnd {
public:
    OutputHost()
    {
        // Registers a window class with default styles and makes the popup at 30,30, sized 420 by
        // 320, a little larger than the view it holds.
        CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 30, 30, 420, 320, nullptr,
                 nullptr);
    }
};

// The pixels of a packed 32-bit bottom-up bitmap, y from the top.
struct Picture {
    int width = 0, height = 0;
    // Index y * width + x; the top byte is always masked off, so two pictures compare on red,
    // green and blue only.
    std::vector<DWORD> rows; // 0x00RRGGBB, top row first
    // No bounds check: callers keep x and y inside the picture, as the border test before IsFlatAt
    // does.
    DWORD At(int x, int y) const { return rows[static_cast<size_t>(y) * width + x]; }
    // Reads a 32-bit DIB whose pixels start right after the header (no colour table) and whose
    // positive biHeight means rows are stored bottom-up; a stored DWORD is 0xXXRRGGBB, low byte
    // blue.
    static Picture FromPacked(const BITMAPINFOHEADER* header)
    {
        Picture p;
        p.width = header->biWidth;
        p.height = header->biHeight;
        const DWORD* bits =
            reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
        p.rows.resize(static_cast<size_t>(p.width) * p.height);
        // Source row height - 1 - y becomes picture row y: with a height of 3, picture row 0 is
        // read from stored row 2.
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                p.rows[static_cast<size_t>(y) * p.width + x] =
                    bits[static_cast<size_t>(p.height - 1 - y) * p.width + x] & 0xFFFFFF;
        return p;
    }
    static Picture FromImage(const CRasterImage& image)
    {
        Picture p;
        p.width = static_cast<int>(image.GetWidth());
        p.height = static_cast<int>(image.GetHeight());
        p.rows.resize(static_cast<size_t>(p.width) * p.height);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                // The image is read with y counted from the bottom, so the same flip puts its top
                // row first; the channels are then packed as 0x00RRGGBB.
                const RGBQUAD c = image.GetPixelColor(x, p.height - 1 - y, false);
                p.rows[static_cast<size_t>(y) * p.width + x] =
                    (c.rgbRed << 16) | (c.rgbGreen << 8) | c.rgbBlue;
            }
        return p;
    }
    // Reads the section's pixels with no row padding, which holds because 32-bit rows are always a
    // whole number of DWORDs.
    static Picture FromSection(const CSectionBitmap& section)
    {
        Picture p;
        p.width = section.GetWidth();
        p.height = section.GetHeight();
        const DWORD* bits = static_cast<const DWORD*>(section.GetBits());
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                p.rows.push_back(bits[static_cast<size_t>(p.height - 1 - y) * p.width + x] & 0xFFFFFF);
        return p;
    }
    // Whether the pixel and its eight neighbours are one colour (no rim).
    bool IsFlatAt(int x, int y) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(x + dx, y + dy) != At(x, y))
                    return false;
        return true;
    }
    // The largest difference of one colour component between the pictures.
    int MaxDifference(const Picture& other) const
    {
        int most = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
                most = std::max(most, abs(static_cast<int>((rows[i] >> shift) & 255) -
                                          static_cast<int>((other.rows[i] >> shift) & 255)));
        return most;
    }
    // Averages over three values per pixel, so one channel off by 6 in a 1x1 picture gives 2.0.
    double MeanDifference(const Picture& other) const
    {
        double sum = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
                sum += abs(static_cast<int>((rows[i] >> shift) & 255) -
                           static_cast<int>((other.rows[i] >> shift) & 255));
        return sum / (3.0 * rows.size());
    }
};

// pub must stay the first member: libjpeg hands back only the jpeg_error_mgr pointer, and the cast
// in JpegErrorExit turns it into the whole struct.
struct JpegErrors {
    jpeg_error_mgr pub;
    jmp_buf back;
};

// Replaces libjpeg's default error_exit, which ends the process, with a jump back to the setjmp in
// ReadJpeg.
void JpegErrorExit(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegErrors*>(info->err)->back, 1);
}

// Returns an empty 0 by 0 picture when the file cannot be opened or decoded, so the caller's size
// assertions fail instead of the test crashing.
Picture ReadJpeg(const std::string& path)
{
    Picture p;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return p;
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegErrorExit;
    // setjmp returns 0 on the first pass; a decoder error lands here with 1, and the decoder and
    // file are released before returning.
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        fclose(file);
        return Picture();
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    p.width = info.output_width;
    p.height = info.output_height;
    // Three bytes a pixel, as the decoder emits for a colour JPEG.
    std::vector<BYTE> row(static_cast<size_t>(p.width) * 3);
    // One scanline per call, appended in the order decoded, which is top row first as Picture
    // keeps them.
    while (info.output_scanline < info.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&info, &r, 1);
        for (int x = 0; x < p.width; ++x)
            p.rows.push_back((row[3 * x] << 16) | (row[3 * x + 1] << 8) | row[3 * x + 2]);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    fclose(file);
    return p;
}

// The largest single-channel difference: 0x0000FF against 0x0008F0 gives 15, from the blue byte,
// not the sum 23.
int ColourDistance(DWORD a, DWORD b)
{
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most =
            std::max(most, abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    return most;
}

bool SameBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    return testing_support::ReadFileBytes(path) == bytes;
}

class MapOutputWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestServices();
        // Empties the record of message boxes so that each test counts only those it causes;
        // TearDown does the same.
        testing_support::TakeMessageBoxes();
        // Both scroll bars are asked for because the map is built to overflow SMALL_VIEW on every
        // side.
        ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, SMALL_VIEW,
                                &host, 100));
        // a map that reaches far past the small window on every side
        sample = std::make_unique<SampleMap>(view);
        // Eight rounds add twenty-four topics: a long right topic with one child, and one left
        // topic.
        for (int i = 0; i < 8; ++i) {
            CMapTreeNode* right =
                Child(view, view.GetRightRoot(), ("右边很长的主题文字 " + std::to_string(i)).c_str());
            Child(view, right, "细节 detail");
            Child(view, view.GetLeftRoot(), ("左边的主题 " + std::to_string(i)).c_str());
        }
        // Handles the pending paint before any test looks at the view.
        view.UpdateWindow();
    }

    void TearDown() override
    {
        // These settings are static and outlive a test, so each is put back to the value the tests
        // use as their default.
        CMapView::SetRenderPixelLimit(-1);
        CMapView::SetPrintDialog(nullptr);
        testing_support::TakeMessageBoxes();
    }

    // What the window shows at the current scroll position, drawn as its
    // paint draws it.
    Picture WindowPicture()
    {
        // Draws into an off-screen section of the client's size, so the comparison never reads the
        // screen itself.
        view.UpdateOrigin();
        CRect client;
        view.GetClientRect(&client);
        CSectionBitmap section(nullptr, client.Width(), client.Height());
        view.DrawMap(section.GetDC(), section.GetBits(), client.Width(), client.Height());
        return Picture::FromSection(section);
    }

    // Scrolls one bar to its start or end by calling the scroll handler directly with a thumb
    // position.
    void ScrollTo(int bar, bool toEnd)
    {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        view.GetScrollInfo(bar, &info);
        // The last position at which a full page still fits: with nMin 0, nMax 999 and nPage 300
        // it is 700, showing 700 to 999.
        const int pos = toEnd ? info.nMax - static_cast<int>(info.nPage) + 1 : info.nMin;
        if (bar == SB_HORZ)
            view.OnHScroll(SB_THUMBTRACK, static_cast<UINT>(pos), nullptr);
        else
            view.OnVScroll(SB_THUMBTRACK, static_cast<UINT>(pos), nullptr);
        view.UpdateWindow();
    }

    // Members are destroyed in reverse order, so sample goes before the view it was built on, and
    // the view before its parent host.
    OutputHost host;
    TestView view;
    std::unique_ptr<SampleMap> sample;
    TempDir dir;
};

} // namespace

TEST_F(MapOutputWindowTest, BmpExportIsTheWholeMapAsTheWindowShowsIt)
{
    const std::string path = testing_support::OutputPath("map-export.bmp");
    ASSERT_TRUE(view.ExportBmp(path.c_str()));
    EXPECT_TRUE(testing_support::TakeMessageBoxes().empty());
    EXPECT_FALSE(view.IsCanvasAttached());

    const std::vector<unsigned char> file = testing_support::ReadFileBytes(path);
    // 54 is the 14-byte file header plus the 40-byte info header; bfOffBits of 54 means no palette
    // sits between them and the pixels.
    ASSERT_GT(file.size(), 54u);
    const BITMAPFILEHEADER* fh = reinterpret_cast<const BITMAPFILEHEADER*>(file.data());
    const BITMAPINFOHEADER* header =
        reinterpret_cast<const BITMAPINFOHEADER*>(file.data() + sizeof(BITMAPFILEHEADER));
    // The BMP signature, the bytes 'B' and 'M' read as a little-endian WORD.
    EXPECT_EQ(fh->bfType, 0x4D42);
    EXPECT_EQ(fh->bfOffBits, 54u);
    EXPECT_EQ(fh->bfSize, file.size());
    EXPECT_EQ(header->biBitCount, 32);
    const CRect extent = view.GetContentExtent();
    // the map reaches past the window's left and top edges
    ASSERT_LT(extent.left, 0);
    ASSERT_LT(extent.top, 0);
    EXPECT_EQ(header->biWidth, extent.Width() + 12);
    EXPECT_EQ(header->biHeight, extent.Height() + 40);
    // Four bytes a pixel with no row padding, since 32-bit rows are always DWORD-aligned.
    EXPECT_EQ(file.size(), 54u + 4u * header->biWidth * header->biHeight);
    const Picture exported = Picture::FromPacked(header);
    // the floating topic (green text) far up on the left is in the picture too
    int floatingInk = 0;
    // Counts pure 0x008000 pixels in the leftmost 120 columns of every row; more than 20 are
    // needed.
    for (int y = 0; y < exported.height; ++y)
        for (int x = 0; x < 120; ++x)
            floatingInk += exported.At(x, y) == 0x008000 ? 1 : 0;
    EXPECT_GT(floatingInk, 20);

    // The file holds the render of the layout the window shows, pixel for
    // pixel: the whole map drawn once more as one band.
    Picture layout;
    {
        // The reference render: the whole extent drawn as a single band starting at row 0.
        CMapOutputPass pass(view);
        ASSERT_EQ(pass.GetStatus(), MAP_OUTPUT_OK);
        CSectionBitmap whole(pass.ReferenceDC(), pass.Width(), pass.Height());
        pass.DrawBand(whole, 0);
        layout = Picture::FromSection(whole);
    }
    ASSERT_EQ(layout.width, exported.width);
    ASSERT_EQ(layout.height, exported.height);
    // The export must match the reference exactly, with no tolerance.
    EXPECT_EQ(layout.MaxDifference(exported), 0);

    // Every corner of the scroll range shows a piece of that render, and the
    // scroll range reaches each of the content's edges. Where the render is
    // flat, the window shows the same colour; on anti-aliased rims of glyphs
    // and curves the window's pixels are not compared: points are rounded at
    // other offsets there, by how much depending on the fonts of the prefix.
    // A band along the window's edges is left out: the canvas cuts curves at
    // the edge of what it draws on.
    const int band = 16;
    // Visits all four corners of the scroll range, left or right crossed with up or down.
    for (bool right : {false, true})
        for (bool bottom : {false, true}) {
            ScrollTo(SB_HORZ, right);
            ScrollTo(SB_VERT, bottom);
            const Picture shown = WindowPicture();
            const CPoint origin = view.GetOrigin();
            const std::string corner =
                std::string(right ? "right" : "left") + ", " + (bottom ? "down" : "up");
            // the window's rectangle in the render's coordinates
            const int left = -origin.x - extent.left, top = -origin.y - extent.top;
            // At the right end the window must reach the render's last column; at the left end it
            // must start at or before its first.
            if (right)
                EXPECT_GE(left + shown.width, extent.Width()) << corner;
            else
                EXPECT_LE(left, 0) << corner;
            if (bottom)
                EXPECT_GE(top + shown.height, extent.Height()) << corner;
            else
                EXPECT_LE(top, 0) << corner;
            int compared = 0, differing = 0;
            std::string where;
            // The band keeps clear of the window's edges, where the canvas cuts curves.
            for (int y = band; y < shown.height - band; ++y)
                for (int x = band; x < shown.width - band; ++x) {
                    const int ex = x + left, ey = y + top;
                    // Skips render pixels too near its border for IsFlatAt's neighbour reads, and
                    // pixels on anti-aliased rims.
                    if (ex < 1 || ey < 1 || ex + 1 >= layout.width || ey + 1 >= layout.height ||
                        !layout.IsFlatAt(ex, ey))
                        continue;
                    ++compared;
                    // Up to 8 per channel is allowed; differing counts every mismatch, but only
                    // the first six are written into the failure text.
                    if (ColourDistance(shown.At(x, y), layout.At(ex, ey)) > 8 && differing++ < 6) {
                        char line[80];
                        snprintf(line, sizeof(line), " (%d,%d) %06lX/%06lX", ex, ey, shown.At(x, y),
                                 layout.At(ex, ey));
                        where += line;
                    }
                }
            // More than half of the window must have been compared, so skipping nearly every pixel
            // cannot pass.
            EXPECT_GT(compared, shown.width * shown.height / 2) << corner;
            EXPECT_EQ(differing, 0) << "scrolled " << corner << where;
        }
}

TEST_F(MapOutputWindowTest, ImageExportsDecodeToTheSamePicture)
{
    CMapRender render;
    ASSERT_EQ(view.RenderMapBitmap(render), MAP_OUTPUT_OK);
    EXPECT_FALSE(view.IsCanvasAttached());
    const Picture rendered = Picture::FromPacked(render.Header());
    // Keeps the reference picture as a BMP beside the exports for a person to look at.
    testing_support::SaveOpaqueBmp(testing_support::OutputPath("map-export-reference.bmp"),
                                   reinterpret_cast<const DWORD*>(render.Bits()), render.Width(),
                                   render.Height(), false);

    const std::string png = testing_support::OutputPath("map-export.png");
    view.ExportPng(png.c_str());
    CRasterImage fromPng(0);
    ASSERT_TRUE(fromPng.Load(png.c_str(), RASTER_FORMAT_PNG)) << fromPng.GetLastError();
    const Picture pngPicture = Picture::FromImage(fromPng);
    ASSERT_EQ(pngPicture.width, rendered.width);
    ASSERT_EQ(pngPicture.height, rendered.height);
    // PNG is lossless, so every pixel must match exactly.
    EXPECT_EQ(pngPicture.MaxDifference(rendered), 0);

    const std::string jpeg = testing_support::OutputPath("map-export.jpg");
    view.ExportJpeg(jpeg.c_str());
    const Picture jpegPicture = ReadJpeg(jpeg);
    ASSERT_EQ(jpegPicture.width, rendered.width);
    ASSERT_EQ(jpegPicture.height, rendered.height);
    // JPEG is lossy, so only the average channel difference is bounded.
    EXPECT_LT(jpegPicture.MeanDifference(rendered), 2.0);

    view.ExportPdf(testing_support::OutputPath("map-export.pdf").c_str());
    const std::vector<unsigned char> pdfBytes =
        testing_support::ReadFileBytes(testing_support::OutputPath("map-export.pdf"));
    // At least three bytes a pixel, so the samples must be stored raw in the file.
    ASSERT_GT(pdfBytes.size(), static_cast<size_t>(rendered.width) * rendered.height * 3);
    const std::string pdf(pdfBytes.begin(), pdfBytes.end());
    EXPECT_EQ(pdf.substr(0, 8), "%PDF-1.1");
    // one page of the picture's size at 300 pixels an inch, filled by the
    // picture's own pixels, top row first
    char box[96];
    // PDF measures pages in points, 72 to an inch; at 300 pixels an inch that is 0.24 points a
    // pixel, so 1000 pixels give 240.0000.
    snprintf(box, sizeof(box), "/MediaBox [0.0000 0.0000 %.4f %.4f]", rendered.width * 0.24f,
             rendered.height * 0.24f);
    EXPECT_NE(pdf.find(box), std::string::npos) << box;
    // The exact dictionary text, carriage returns included; the raw samples begin right after
    // "stream\r\n".
    const std::string dictionary = "/Width " + std::to_string(rendered.width) + "\r/Height " +
                                   std::to_string(rendered.height) +
                                   "\r/BitsPerComponent 8\r/ColorSpace /DeviceRGB \r >>\rstream\r\n";
    const size_t samples = pdf.find(dictionary);
    ASSERT_NE(samples, std::string::npos);
    const size_t start = samples + dictionary.size();
    ASSERT_GE(pdf.size(), start + static_cast<size_t>(rendered.width) * rendered.height * 3);
    Picture pdfPicture;
    pdfPicture.width = rendered.width;
    pdfPicture.height = rendered.height;
    // Reads the samples as RGB triples, top row first, the order Picture keeps.
    for (size_t i = 0; i < static_cast<size_t>(rendered.width) * rendered.height; ++i) {
        const unsigned char* rgb = reinterpret_cast<const unsigned char*>(pdf.data()) + start + 3 * i;
        pdfPicture.rows.push_back((rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
    }
    EXPECT_EQ(pdfPicture.MaxDifference(rendered), 0);
    EXPECT_TRUE(testing_support::TakeMessageBoxes().empty());
}

TEST_F(MapOutputWindowTest, GifExportUsesTheStandardPalette)
{
    // A 2 by 2, 8-bit probe: if it cannot be encoded as GIF the build has no encoder and the test
    // is skipped.
    CRasterImage probe(2, 2, 8);
    BYTE* bytes = nullptr;
    long size = 0;
    if (!probe.Encode(bytes, size, RASTER_FORMAT_GIF))
        GTEST_SKIP() << "no GIF encoder in this build";
    CRasterImage::FreeMemory(bytes);
    const std::string gif = testing_support::OutputPath("map-export.gif");
    view.ExportGif(gif.c_str());
    EXPECT_TRUE(testing_support::TakeMessageBoxes().empty());
    CRasterImage image(0);
    ASSERT_TRUE(image.Load(gif.c_str(), RASTER_FORMAT_GIF)) << image.GetLastError();
    EXPECT_EQ(image.GetBpp(), 8);

    // every pixel is the palette's colour nearest to the map's own pixel
    CMapRender render;
    ASSERT_EQ(view.RenderMapBitmap(render), MAP_OUTPUT_OK);
    const Picture rendered = Picture::FromPacked(render.Header());
    const Picture exported = Picture::FromImage(image);
    ASSERT_EQ(exported.width, rendered.width);
    ASSERT_EQ(exported.height, rendered.height);
    const RGBQUAD* palette = image.GetPalette();
    ASSERT_NE(palette, nullptr);
    // The squared Euclidean distance, unlike ColourDistance's largest channel.
    const auto distance = [](DWORD a, DWORD b) {
        int sum = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
            sum += d * d;
        }
        return sum;
    };
    int wrong = 0;
    std::string where;
    for (int y = 0; y < rendered.height; ++y)
        for (int x = 0; x < rendered.width; ++x) {
            const DWORD want = rendered.At(x, y);
            // Starts above any possible distance, which is at most 3 * 255 * 255 = 195075.
            int nearest = 1 << 30;
            for (DWORD i = 0; i < image.GetNumColors(); ++i)
                nearest =
                    std::min(nearest, distance(want, (palette[i].rgbRed << 16) | (palette[i].rgbGreen << 8) |
                                                         palette[i].rgbBlue));
            // Distances are compared, not colours, so any palette entry tied for nearest is
            // accepted.
            if (distance(want, exported.At(x, y)) != nearest && wrong++ < 4)
                where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    EXPECT_EQ(wrong, 0) << where;
    // a map of many colours, not a picture of one
    std::set<DWORD> colours(exported.rows.begin(), exported.rows.end());
    // More than eight distinct colours: a uniform picture would otherwise pass the palette check.
    EXPECT_GT(colours.size(), 8u);
}

// Each failure shows one message and leaves the earlier file as it was.
TEST_F(MapOutputWindowTest, FailedExportsKeepTheEarlierFile)
{
    // Written back to the target before every run, so each export meets a file of known content.
    const std::vector<unsigned char> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    const std::string target = dir.File("out");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
        const char* path; // null: the target
    };
    // Opened with a share mode of 0, so no other open of the target can succeed while this handle
    // is held.
    HANDLE locked = INVALID_HANDLE_VALUE;
    std::unique_ptr<FailingWriteOps> fullDisk;
    const Case cases[] = {
        {"unwritable folder", [] {}, [] {}, "missing\\folder\\out"},
        {"empty path", [] {}, [] {}, ""},
        {"locked file",
         [&] { locked = ::CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr); },
         [&] { ::CloseHandle(locked); }, nullptr},
        {"read-only file", [&] { ::SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY); },
         [&] { ::SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL); }, nullptr},
        {"full disk",
         [&] {
             fullDisk = std::make_unique<FailingWriteOps>(FailingWriteOps::AtWrite, ERROR_DISK_FULL, 1000);
         },
         [&] { fullDisk.reset(); }, nullptr},
        // the disk full while bands of a few rows are drawn on threads and
        // encoded as they come
        {"full disk",
         [&] {
             CMapOutputPass::SetBandRows(7);
             CMapOutputPass::SetDrawThreads(3);
             fullDisk = std::make_unique<FailingWriteOps>(FailingWriteOps::AtWrite, ERROR_DISK_FULL, 1000);
         },
         [&] {
             fullDisk.reset();
             CMapOutputPass::SetBandRows(0);
             CMapOutputPass::SetDrawThreads(0);
         },
         nullptr},
        // the disk full when a stage of the file is flushed while it is written
        {"full disk",
         [&] {
             CSafeFileWriter::SetStageBytes(256);
             fullDisk = std::make_unique<FailingWriteOps>(FailingWriteOps::AtStageFlush, ERROR_DISK_FULL);
         },
         [&] {
             fullDisk.reset();
             CSafeFileWriter::SetStageBytes(0);
         },
         nullptr},
        // exports draw in bands: a map is too large when not even a band of
        // one row can be made
        {"map too large", [] { CMapView::SetRenderPixelLimit(10); },
         [] { CMapView::SetRenderPixelLimit(-1); }, nullptr},
    };
    // The four exports that each failure case is run against.
    const struct {
        const char* extension;
        std::function<void(const CString&)> run;
    } exports[] = {
        {".bmp", [&](const CString& p) { view.ExportBmp(p); }},
        {".png", [&](const CString& p) { view.ExportPng(p); }},
        {".jpg", [&](const CString& p) { view.ExportJpeg(p); }},
        {".pdf", [&](const CString& p) { view.ExportPdf(p); }},
    };
    // Eight cases times four exports make 32 runs, each expecting exactly one message and an
    // untouched target.
    for (const Case& c : cases) {
        for (const auto& e : exports) {
            ASSERT_TRUE(testing_support::WriteFileBytes(target, earlier.data(), earlier.size()));
            c.arrange();
            // A null path means the target itself; an empty one is passed as empty; any other is
            // made inside the temporary folder, where "missing" does not exist.
            const std::string path =
                c.path == nullptr ? target : (*c.path ? dir.File(c.path) : std::string());
            e.run(path.c_str());
            // Undone before the target is read back: while the handle opened with no sharing is
            // held, the read could not open the file, and the next run must be able to rewrite it.
            c.undo();
            const auto shown = testing_support::TakeMessageBoxes();
            EXPECT_EQ(shown.size(), 1u) << c.what << " " << e.extension;
            // All three full-disk cases must show that message.
            if (strcmp(c.what, "full disk") == 0 && !shown.empty()) {
                EXPECT_NE(shown[0].text.find("磁盘空间不足"), std::string::npos)
                    << e.extension << shown[0].text;
            }
            EXPECT_TRUE(SameBytes(target, earlier)) << c.what << " " << e.extension;
        }
    }
    // nothing but the target is left in the folder: no temporary files
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(dir.File("*").c_str(), &found);
    int files = 0;
    // Directory entries such as "." and ".." are skipped by their attribute; only plain files
    // count.
    do {
        files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    EXPECT_EQ(files, 1);
}

// A bitmap that could not be made used to leave the canvas on a null buffer.
TEST_F(MapOutputWindowTest, AMapTooLargeForABitmapIsReported)
{
    // A limit of 100 pixels leaves the export too large for a single band.
    CMapView::SetRenderPixelLimit(100);
    CMapRender render;
    EXPECT_EQ(view.RenderMapBitmap(render), MAP_OUTPUT_TOO_LARGE);
    EXPECT_EQ(render.Packed(), nullptr);
    EXPECT_FALSE(view.CopyMapToClipboard());
    // Copy and print together must show exactly one message.
    view.PrintMap();
    const auto shown = testing_support::TakeMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("导图太大"), std::string::npos);
    CMapView::SetRenderPixelLimit(-1);
    // the view still paints
    view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // After a normal repaint the view again leaves no canvas attached.
    EXPECT_FALSE(view.IsCanvasAttached());
}

TEST_F(MapOutputWindowTest, CopyAsPictureLeavesTheRenderOnTheClipboard)
{
    CMapRender render;
    ASSERT_EQ(view.RenderMapBitmap(render), MAP_OUTPUT_OK);
    const Picture rendered = Picture::FromPacked(render.Header());
    ASSERT_TRUE(view.CopyMapToClipboard());
    // another window of the process reads it back
    ASSERT_TRUE(::OpenClipboard(host.GetSafeHwnd()));
    HANDLE data = ::GetClipboardData(CF_DIB);
    ASSERT_NE(data, nullptr);
    // A CF_DIB handle holds the info header followed by the pixels, the layout FromPacked reads.
    const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(data));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biBitCount, 32);
    const Picture pasted = Picture::FromPacked(header);
    ::GlobalUnlock(data);
    ::CloseClipboard();
    ASSERT_EQ(pasted.width, rendered.width);
    ASSERT_EQ(pasted.height, rendered.height);
    EXPECT_EQ(pasted.MaxDifference(rendered), 0);
}

TEST_F(MapOutputWindowTest, PrintReachesThePrintDialog)
{
    // no printer here: a clear message, nothing printed
    view.PrintMap();
    auto shown = testing_support::TakeMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("没有可用的打印机"), std::string::npos);

    const struct {
        BOOL result;
        DWORD error;
        size_t messages;
    } cases[] = {{FALSE, 0, 0}, {FALSE, PDERR_NODEFAULTPRN, 1}, {FALSE, CDERR_INITIALIZATION, 1}};
    for (const auto& c : cases) {
        DWORD structSize = 0, flags = 0;
        // Stands in for the print dialog and records the size and flags the view passes to it.
        CMapView::SetPrintDialog([&](PRINTDLGA& pd, DWORD& error) {
            structSize = pd.lStructSize;
            flags = pd.Flags;
            error = c.error;
            return c.result;
        });
        view.PrintMap();
        EXPECT_EQ(structSize, sizeof(PRINTDLGA));
        EXPECT_EQ(flags, static_cast<DWORD>(PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE));
        EXPECT_EQ(testing_support::TakeMessageBoxes().size(), c.messages) << c.error;
    }
}

TEST(MapOutputTest, FitToPageKeepsTheProportions)
{
    const struct {
        int w, h, pw, ph, cx, cy;
    } cases[] = {
        {400, 200, 1000, 1000, 1000, 500}, // wider than the page: full width
        {200, 400, 1000, 1000, 500, 1000}, // narrower: full height
        {300, 100, 600, 400, 600, 200},    {3, 7, 100, 100, 42, 100}, {0, 7, 100, 100, 0, 0},
    };
    for (const auto& c : cases) {
        // Scales by the tighter of the two ratios: 300 by 100 on 600 by 400 is limited by width,
        // giving 600 by 200; 3 by 7 on 100 by 100 gives 42.86 wide, rounded down to 42.
        const CSize s = CMapView::FitToPage(c.w, c.h, c.pw, c.ph);
        EXPECT_EQ(s.cx, c.cx) << c.w << "x" << c.h;
        EXPECT_EQ(s.cy, c.cy) << c.w << "x" << c.h;
    }
}

// The extension used to be added even when the name already had it.
TEST(MapOutputTest, TheExtensionIsAddedOnlyWhenMissing)
{
    const struct {
        const char *path, *extension, *result;
    } cases[] = {{"x", ".jpg", "x.jpg"},
                 {"x.jpg", ".jpg", "x.jpg"},
                 {"C:\\maps\\X.JPG", ".jpg", "C:\\maps\\X.JPG"},
                 {"x.png", ".jpg", "x.png.jpg"},
                 {"导图.pdf", ".pdf", "导图.pdf"},
                 {"", ".bmp", ".bmp"}};
    // The match ignores case, as "X.JPG" keeps its name; a different extension is appended after
    // it, and an empty path yields just the extension.
    for (const auto& c : cases)
        EXPECT_STREQ(CMapView::WithExtension(c.path, c.extension), c.result) << c.path;
}
