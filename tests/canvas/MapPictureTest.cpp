// Pictures of every format the map keeps, saved with the map, read back and
// drawn; marker images from icons drawn with their transparent corners.
#include "MapViewFixture.h"

#include "imaging/CRasterImage.h"
#include "imaging/CodecTestSupport.h"

#include <string>
#include <vector>

namespace {

const int kPictureCx = 900;
const int kPictureCy = 600;
const COLORREF RED = RGB(220, 30, 30);
const COLORREF BLUE = RGB(30, 60, 200);

// 60 x 40: red on the left, blue on the right, and a 10 x 10 top-left corner
// that is transparent where the format can say so.
CRasterImage MakePicture(DWORD bpp, bool alpha)
{
    // Builds a 60 x 40 test image. The corner pixels are those with x below 10 and y from 30 on,
    // and the drawing test reads them at the picture's top left, so this image's y counts up from
    // the bottom.
    CRasterImage image(60, 40, bpp);
    if (image.IsIndexed()) {
        // Palette index 0 holds the corner's yellow, so the GIF case can mark that index as
        // transparent below.
        image.SetPaletteColor(0, RGB(255, 255, 0));
        image.SetPaletteColor(1, RED);
        image.SetPaletteColor(2, BLUE);
    }
    for (long y = 0; y < 40; ++y)
        for (long x = 0; x < 60; ++x) {
            const bool corner = x < 10 && y >= 30;
            image.SetPixelColor(x, y, corner ? RGB(255, 255, 0) : (x < 30 ? RED : BLUE));
        }
    // Corners become transparent either through an alpha channel set to 0 or, for indexed images
    // without alpha, through the transparent palette index. A 24-bit image without alpha keeps a
    // yellow corner, which is the BMP case.
    if (alpha) {
        image.AlphaCreate();
        for (long y = 30; y < 40; ++y)
            for (long x = 0; x < 10; ++x)
                image.AlphaSet(x, y, 0);
    } else if (image.IsIndexed()) {
        image.SetTransIndex(0);
    }
    return image;
}

// Copies the encoder's buffer into a vector and frees it with the image class's own FreeMemory. If
// encoding fails, the vector comes back empty, and the caller's ASSERT stops the case.
std::vector<BYTE> Encoded(CRasterImage& image, DWORD type)
{
    BYTE* buffer = nullptr;
    long size = 0;
    EXPECT_TRUE(image.Encode(buffer, size, type)) << image.GetLastError();
    std::vector<BYTE> bytes(buffer, buffer + size);
    CRasterImage::FreeMemory(buffer);
    return bytes;
}

// The program's services with marker images of the test's own.
class MarkerServices : public CViewServices {
public:
    CRasterImage markers[2];
    // Only markers 100 and 101 come from this object, as markers[0] and markers[1]. Every other
    // number falls through to the program's services.
    const CRasterImage* GetMarkerImage(int nMarker) override
    {
        return nMarker >= 100 && nMarker < 102 ? &markers[nMarker - 100]
                                               : CViewServices::GetMarkerImage(nMarker);
    }
};

// Where the pixels of one colour start, from the top left; (-1, -1) when none.
CPoint FirstOf(const RenderedMap& image, COLORREF color, const CRect& area)
{
    // The minimum x and the minimum y are kept separately, so the result is the top-left corner of
    // the colour's bounding box. It need not be a pixel of that colour: pixels at (5, 2) and (3,
    // 8) give (3, 2).
    CPoint first(-1, -1);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (image.Pixel(x, y) == color && (first.x < 0 || x < first.x || y < first.y)) {
                first.x = first.x < 0 ? x : std::min<int>(first.x, x);
                first.y = first.y < 0 ? y : std::min<int>(first.y, y);
            }
    return first;
}

} // namespace

TEST(MapPictureTest, PicturesOfEveryFormatAreSavedLoadedAndDrawn)
{
    struct Case {
        const char* type;
        DWORD format, bpp;
        bool alpha, transparentCorner;
    } cases[] = {
        {"PNG", RASTER_FORMAT_PNG, 24, true, true},
        {"GIF", RASTER_FORMAT_GIF, 8, false, true},
        {"BMP", RASTER_FORMAT_BMP, 24, false, false},
        {"ICO", RASTER_FORMAT_ICO, 24, true, true},
    };
    testing_support::TempDir dir;
    const std::string path = dir.File("pictures.qlmr");
    {
        TestView view;
        // The pictures are placed at x = -300, -200, -100 and 0, all at y 150. Each is 60 wide, so
        // the 100-pixel step keeps them apart.
        int x = -300;
        for (const Case& c : cases) {
            CRasterImage image = MakePicture(c.bpp, c.alpha);
            std::vector<BYTE> bytes = Encoded(image, c.format);
            ASSERT_FALSE(bytes.empty()) << c.type;
            view.AddPictureFromData(x, 150, bytes.data(), static_cast<DWORD>(bytes.size()), c.type);
            x += 100;
        }
        // The map is saved inside its own scope, so the loaded view below is a separate, fresh
        // view.
        ASSERT_TRUE(view.SaveMapFile(path.c_str()));
    }
    TestView view;
    ASSERT_TRUE(view.LoadMapFile(path.c_str()));
    RenderedMap image(view, kPictureCx, kPictureCy);
    image.Save("map-pictures");

    // The picture index gives no order, so each picture is matched to its case through its type
    // string.
    std::vector<CMapPicture*> pictures;
    POSITION pos = view.GetPictureIndex().GetStartPosition();
    while (pos != nullptr) {
        CMapNode* object;
        CLayoutRecord* record;
        view.GetPictureIndex().GetNextAssoc(pos, object, record);
        pictures.push_back(static_cast<CMapPicture*>(object));
    }
    ASSERT_EQ(pictures.size(), 4u);
    for (CMapPicture* picture : pictures) {
        const Case* c = nullptr;
        for (const Case& k : cases)
            if (picture->m_strType == k.type)
                c = &k;
        ASSERT_NE(c, nullptr);
        SCOPED_TRACE(c->type);
        ASSERT_TRUE(picture->m_image->IsValid()) << picture->m_image->GetLastError();
        EXPECT_EQ(picture->m_image->GetType(), c->format);
        ASSERT_EQ(picture->m_nWidth, 60);
        const int left = picture->m_x, top = picture->m_y;
        // Offset 20 falls in the red half (x below 30), and offset 45 falls in the blue half.
        EXPECT_EQ(image.Pixel(left + 20, top + 20), RED);
        EXPECT_EQ(image.Pixel(left + 45, top + 30), BLUE);
        // the top-left corner shows the map behind it, or the picture's yellow
        EXPECT_EQ(image.Pixel(left + 3, top + 3),
                  c->transparentCorner ? RGB(255, 255, 255) : RGB(255, 255, 0));
    }
}

TEST(MapPictureTest, MarkersFromIconsDrawWithTransparentCorners)
{
    MarkerServices services;
    // marker 100: a 16 x 16 icon whose mask leaves a 4 x 4 corner transparent
    HICON icon = codec_test::MakeMaskedIcon(RGB(0xE0, 0x30, 0x30), 4);
    ASSERT_TRUE(services.markers[0].CreateFromHICON(icon));
    DestroyIcon(icon);
    // marker 101: an ICO file, as the custom markers of the Icons folder are loaded
    testing_support::TempDir dir;
    const std::string icoPath = dir.File("marker.ico");
    {
        CRasterImage ico(16, 16, 24);
        for (long y = 0; y < 16; ++y)
            for (long x = 0; x < 16; ++x)
                ico.SetPixelColor(x, y, RGB(0xE0, 0x30, 0x30));
        ico.AlphaCreate();
        for (long y = 12; y < 16; ++y)
            for (long x = 0; x < 4; ++x)
                ico.AlphaSet(x, y, 0);
        ASSERT_TRUE(ico.Save(icoPath.c_str(), RASTER_FORMAT_ICO));
    }
    ASSERT_TRUE(services.markers[1].Load(icoPath.c_str(), RASTER_FORMAT_ICO));

    CMapViewServices::Install(&services);
    for (int marker : {100, 101}) {
        SCOPED_TRACE(marker);
        TestView view;
        CMapViewServices::Install(&services);
        // The marker flag and value select marker 100 or 101 from the services for the central
        // topic. The left root copies the same icon.
        view.GetRightRoot()->m_icon.m_nFlag = 1;
        view.GetRightRoot()->m_icon.m_nValue = marker;
        view.GetLeftRoot()->m_icon = view.GetRightRoot()->m_icon;
        RenderedMap image(view, kPictureCx, kPictureCy);
        image.Save(marker == 100 ? "map-marker-icon" : "map-marker-ico");
        const CPoint red = FirstOf(image, RGB(0xE0, 0x30, 0x30), CRect(0, 0, kPictureCx, kPictureCy));
        ASSERT_GE(red.x, 0) << "the marker is not drawn";
        // the marker's top-left 4 x 4 corner shows the central topic's tint
        const COLORREF corner = image.Pixel(red.x + 1, red.y + 1);
        EXPECT_NE(corner, RGB(0xE0, 0x30, 0x30));
        EXPECT_EQ(image.Pixel(red.x + 6, red.y + 6), RGB(0xE0, 0x30, 0x30));
        EXPECT_GT(GetRValue(corner), 200);
        EXPECT_GT(GetGValue(corner), 200);
    }
    // Puts the shared test services back, since the local services object goes out of scope when
    // the test ends.
    CMapViewServices::Install(&TestServices());
}
