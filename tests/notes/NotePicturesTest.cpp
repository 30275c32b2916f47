// The pictures notes show: which addresses name a file on this machine (and
// which are never opened), the picture's size and pixels, pictures larger
// than the screen can use, files that change, and the cache's byte bound.
#include "notes/CNotePictures.h"
#include "support/TestSupport.h"
#include "tests/notes/NotePictureFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace note_pictures;

namespace {

std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

} // namespace

TEST(NotePicturesTest, LocalAddressesResolveAgainstTheFolder)
{
    const std::wstring folder = L"C:\\maps\\trip";
    const struct {
        const wchar_t* src;
        const wchar_t* path;
    } cases[] = {
        {L"pic.png", L"C:\\maps\\trip\\pic.png"},
        {L"  pic.png\t", L"C:\\maps\\trip\\pic.png"},
        {L"sub/my%20pic.png", L"C:\\maps\\trip\\sub\\my pic.png"},
        {L"%E5%9B%BE.png", L"C:\\maps\\trip\\图.png"},
        {L"图片\\一.png", L"C:\\maps\\trip\\图片\\一.png"},
        {L"../up.png", L"C:\\maps\\up.png"},
        {L"pic.png?v=2#top", L"C:\\maps\\trip\\pic.png"},
        {L"/top.png", L"C:\\top.png"},
        {L"D:\\pictures\\a b.png", L"D:\\pictures\\a b.png"},
        {L"D:/pictures/a.png", L"D:\\pictures\\a.png"},
        {L"file:///D:/pictures/a%20b.png", L"D:\\pictures\\a b.png"},
        {L"FILE:///d:/a.png", L"d:\\a.png"},
        {L"file://localhost/D:/a.png", L"D:\\a.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CNotePictures::LocalPath(c.src, folder), c.path) << c.src;
}

// Another machine, an inline picture, a script, any other scheme, a share, a
// device: none of them is a file this program opens.
TEST(NotePicturesTest, AddressesOfOtherMachinesAndDevicesNameNoFile)
{
    const std::wstring folder = L"C:\\maps";
    const wchar_t* const refused[] = {
        L"http://example.com/a.png",
        L"HTTPS://example.com/a.png",
        L"ftp://example.com/a.png",
        L"ht tp://example.com/a.png",
        L"//example.com/a.png",
        L"\\\\server\\share\\a.png",
        L"/\\server\\share\\a.png",
        L"file://server/share/a.png",
        L"file:////server/share/a.png",
        L"file://///server/share/a.png",
        L"\\\\?\\C:\\maps\\a.png",
        L"\\\\.\\C:\\maps\\a.png",
        L"\\\\?\\UNC\\server\\share\\a.png",
        L"data:image/png;base64,iVBORw0KGgo=",
        L" data:image/gif,GIF89a",
        L"javascript:alert(1)",
        L"res://quillmere.exe/2/101",
        L"mhtml:file://C:/a.mht!a.png",
        L"about:blank",
        L"C:a.png",
        L"file:///maps/a.png",
        L"CON",
        L"sub/com1.png",
        L"LPT1.gif",
        L"a.png:hidden",
        L"a%00.png",
        L"a%0A.png",
        L"",
        L"   ",
    };
    for (const wchar_t* src : refused)
        EXPECT_EQ(CNotePictures::LocalPath(src, folder), L"") << src;
    // Relative addresses need a folder of this machine.
    EXPECT_EQ(CNotePictures::LocalPath(L"a.png", L""), L"");
    EXPECT_EQ(CNotePictures::LocalPath(L"a.png", L"\\\\server\\share\\maps"), L"");
    EXPECT_EQ(CNotePictures::LocalPath(L"/a.png", L"\\\\server\\share"), L"");
}

class NotePictureCacheTest : public ::testing::Test {
protected:
    std::wstring File(const char* name) { return Wide(dir.File(name)); }
    // The colour drawn at a point of the picture drawn at its own size.
    COLORREF Drawn(CNotePictures& pictures, const std::wstring& path, SIZE size, POINT at)
    {
        testing_support::PixelCanvas canvas(size.cx, size.cy, RGB(255, 255, 255));
        RECT rc = {0, 0, size.cx, size.cy};
        EXPECT_TRUE(pictures.Draw(canvas.dc(), path, rc));
        return canvas.Pixel(at.x, at.y);
    }

    testing_support::TempDir dir;
};

TEST_F(NotePictureCacheTest, APictureHasItsSizeAndPixelsAndIsReadOnce)
{
    ASSERT_TRUE(WriteHalves(dir.File("halves.png"), 40, 30));
    CNotePictures pictures;
    SIZE size{};
    ASSERT_TRUE(pictures.GetSize(File("halves.png"), size));
    EXPECT_EQ(size.cx, 40);
    EXPECT_EQ(size.cy, 30);
    EXPECT_EQ(Drawn(pictures, File("halves.png"), size, {5, 15}), kLeft);
    EXPECT_EQ(Drawn(pictures, File("halves.png"), size, {35, 15}), kRight);
    EXPECT_EQ(pictures.GetFilesRead(), 1u);
    // Another spelling of the same file is the same picture.
    ASSERT_TRUE(pictures.GetSize(File("HALVES.PNG"), size));
    EXPECT_EQ(pictures.GetFilesRead(), 1u);
}

// Every codec the program has reads its pictures; a kind it has no reader
// for, or bytes no reader takes, is no picture, and is not read again.
TEST_F(NotePictureCacheTest, EachReaderServesAndUnreadableFilesAreNoPictures)
{
    const struct {
        const char* name;
        DWORD format;
    } kinds[] = {{"a.bmp", RASTER_FORMAT_BMP},
                 {"a.gif", RASTER_FORMAT_GIF},
                 {"a.png", RASTER_FORMAT_PNG},
                 {"a.tga", RASTER_FORMAT_TGA},
                 {"a.pcx", RASTER_FORMAT_PCX}};
    CNotePictures pictures;
    for (const auto& k : kinds) {
        ASSERT_TRUE(WriteHalves(dir.File(k.name), 16, 8, k.format)) << k.name;
        SIZE size{};
        ASSERT_TRUE(pictures.GetSize(File(k.name), size)) << k.name;
        EXPECT_EQ(size.cx, 16);
        EXPECT_EQ(Drawn(pictures, File(k.name), size, {2, 4}), kLeft) << k.name;
        EXPECT_EQ(Drawn(pictures, File(k.name), size, {13, 4}), kRight) << k.name;
    }
    const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1};
    ASSERT_TRUE(testing_support::WriteFileBytes(dir.File("a.jpg"), jpeg, sizeof(jpeg)));
    ASSERT_TRUE(testing_support::WriteFileBytes(dir.File("a.txt"), "not a picture", 13));
    const size_t read = pictures.GetFilesRead();
    for (const char* name : {"a.jpg", "a.txt", "missing.png"}) {
        SIZE size{};
        EXPECT_FALSE(pictures.GetSize(File(name), size)) << name;
        testing_support::PixelCanvas canvas(8, 8);
        EXPECT_FALSE(pictures.Draw(canvas.dc(), File(name), RECT{0, 0, 8, 8})) << name;
        EXPECT_EQ(canvas.CountNot(RGB(255, 255, 255)), 0) << name;
        EXPECT_FALSE(pictures.GetSize(File(name), size)) << name;
    }
    EXPECT_EQ(pictures.GetFilesRead(), read + 2) << "each file read once; the missing one never";
    SIZE size{};
    EXPECT_FALSE(pictures.GetSize(Wide(dir.path()), size)) << "a folder";
}

// Photographs as libjpeg and libtiff write them are read for display, at
// their own size; a JPEG's colours come back near those it was written with.
TEST_F(NotePictureCacheTest, JpegAndTiffFilesAreReadForDisplay)
{
    const struct {
        const char* name;
        bool (*write)(const std::string&, long, long);
    } kinds[] = {{"a.jpg", &WriteHalvesJpeg}, {"a.tif", &WriteHalvesTiff}};
    CNotePictures pictures;
    for (const auto& k : kinds) {
        ASSERT_TRUE(k.write(dir.File(k.name), 40, 20)) << k.name;
        SIZE size{};
        ASSERT_TRUE(pictures.GetSize(File(k.name), size)) << k.name;
        EXPECT_EQ(size.cx, 40);
        EXPECT_EQ(size.cy, 20);
        const COLORREF left = Drawn(pictures, File(k.name), size, {5, 10});
        const COLORREF right = Drawn(pictures, File(k.name), size, {35, 10});
        EXPECT_TRUE(NearColour(left, kLeft)) << k.name << " " << std::hex << left;
        EXPECT_TRUE(NearColour(right, kRight)) << k.name << " " << std::hex << right;
    }
}

TEST_F(NotePictureCacheTest, AChangedFileIsReadAgain)
{
    ASSERT_TRUE(WriteHalves(dir.File("p.png"), 20, 10));
    CNotePictures pictures;
    SIZE size{};
    ASSERT_TRUE(pictures.GetSize(File("p.png"), size));
    ASSERT_TRUE(WriteHalves(dir.File("p.png"), 30, 12, RASTER_FORMAT_PNG, RGB(0, 160, 0), RGB(0, 160, 0)));
    ASSERT_TRUE(pictures.GetSize(File("p.png"), size));
    EXPECT_EQ(size.cx, 30);
    EXPECT_EQ(Drawn(pictures, File("p.png"), size, {3, 3}), RGB(0, 160, 0));
    ::DeleteFileA(dir.File("p.png").c_str());
    EXPECT_FALSE(pictures.GetSize(File("p.png"), size));
    EXPECT_EQ(pictures.GetHeldBytes(), 0u);
}

// A picture of more pixels than a screen shows keeps its size for the
// layout, but the cache holds it shrunk.
TEST_F(NotePictureCacheTest, AHugePictureIsHeldShrunk)
{
    ASSERT_TRUE(WriteHalves(dir.File("huge.png"), 3000, 2000));
    CNotePictures pictures;
    SIZE size{};
    ASSERT_TRUE(pictures.GetSize(File("huge.png"), size));
    EXPECT_EQ(size.cx, 3000);
    EXPECT_EQ(size.cy, 2000);
    EXPECT_LE(pictures.GetHeldBytes(), CNotePictures::kMaxDisplayPixels * 3 + 4096);
    EXPECT_GT(pictures.GetHeldBytes(), CNotePictures::kMaxDisplayPixels * 3 / 2);
    EXPECT_EQ(Drawn(pictures, File("huge.png"), {300, 200}, {20, 100}), kLeft);
    EXPECT_EQ(Drawn(pictures, File("huge.png"), {300, 200}, {280, 100}), kRight);
}

// Pixels past the bound go, the picture drawn longest ago first; sizes stay,
// and a picture whose pixels went is read again when it is drawn.
TEST_F(NotePictureCacheTest, ThePixelsHeldStayWithinTheBound)
{
    const size_t kPicture = 200 * 200 * 3; // bytes of pixels of each picture
    CNotePictures pictures(kPicture * 2 + kPicture / 2);
    const char* const names[] = {"p0.png", "p1.png", "p2.png", "p3.png", "p4.png"};
    for (const char* name : names) {
        ASSERT_TRUE(WriteHalves(dir.File(name), 200, 200));
        Drawn(pictures, File(name), {200, 200}, {0, 0});
        EXPECT_LE(pictures.GetHeldBytes(), kPicture * 2 + kPicture / 2) << name;
    }
    EXPECT_EQ(pictures.GetFilesRead(), 5u);
    for (const char* name : names) {
        SIZE size{};
        EXPECT_TRUE(pictures.GetSize(File(name), size));
        EXPECT_EQ(size.cx, 200);
    }
    EXPECT_EQ(pictures.GetFilesRead(), 5u) << "the sizes of dropped pictures are kept";
    EXPECT_EQ(Drawn(pictures, File("p4.png"), {200, 200}, {150, 10}), kRight);
    EXPECT_EQ(pictures.GetFilesRead(), 5u) << "the latest drawn is held";
    EXPECT_EQ(Drawn(pictures, File("p0.png"), {200, 200}, {150, 10}), kRight);
    EXPECT_EQ(pictures.GetFilesRead(), 6u) << "the oldest was dropped";
}
