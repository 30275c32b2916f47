// A small map file that names one huge picture many times (each copy a
// metafile of a few dozen bytes that claims 32767 inches a side): the open
// shows the first copies, leaves the rest as boxes, says so once, and stays
// within bounded memory. Opening it again starts the count again.
#include "FrameFixture.h"

#include "document/MapFormatSupport.h"

#include "tests/imaging/HugeClaimMetafile.h"

#include <fstream>

using namespace frame_test;

namespace {

// A map of the two roots and count copies of the picture, the i-th at XRef i.
std::string MapWithPictures(const std::vector<BYTE>& picture, int count)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<Map><NodeSet>"
                       "<Node Name=\"R\" Direct=\"1\" Type=\"1\" Open=\"1\" Conn=\"0\" Unit=\"0\"/>"
                       "<Node Name=\"L\" Direct=\"0\" Type=\"1\" Open=\"1\" Conn=\"0\" Unit=\"0\"/>"
                       "</NodeSet><LinkSet/><CurvSet/><FloatSet/><ImageSet>";
    const std::string hex = Hex(picture);
    for (int i = 0; i < count; ++i)
        text += "<Image Type=\"WMF\" XRef=\"" + std::to_string(i) + "\" YRef=\"0\" XBin=\"" + hex + "\" />";
    return text + "</ImageSet></Map>";
}

} // namespace

TEST_F(FrameTest, AMapOfManyHugePicturesShowsTheFirstAndSaysSoOnce)
{
    const int kCopies = 24;
    const std::string path = dir.File("许多图片.qlmr");
    std::ofstream(path, std::ios::binary) << MapWithPictures(huge_claim::Wmf(), kCopies);
    const int fit = static_cast<int>(CMapBase::kPicturePixelBudget / (4000ull * 4000));
    ASSERT_GE(fit, 1);
    ASSERT_LT(fit, kCopies);
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open == 0 ? "first open" : "opened again");
        dialogs.asked.clear();
        const size_t before = testing_support::CommittedBytes();
        dialogs.paths = {path};
        Command(ID_FILE_OPEN_MAP); // 打开
        // each shown copy holds 64 MB, and one more is played at a time
        EXPECT_LT(testing_support::PeakCommittedBytes() - before, size_t((fit + 1) * 64 + 192) << 20);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        const std::string& told = dialogs.asked[0].text;
        EXPECT_NE(told.find("打开完成"), std::string::npos) << told;
        EXPECT_NE(told.find("方框"), std::string::npos) << told;
        EXPECT_NE(told.find(path), std::string::npos) << told;
        EXPECT_EQ(dialogs.asked[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));

        ASSERT_EQ(View().GetPictureIndex().GetCount(), kCopies);
        int shown = 0;
        POSITION pos = View().GetPictureIndex().GetStartPosition();
        while (pos != nullptr) {
            CMapNode* object = nullptr;
            CLayoutRecord* record = nullptr;
            View().GetPictureIndex().GetNextAssoc(pos, object, record);
            const auto* picture = static_cast<const CMapPicture*>(object);
            const CRasterImage& image = picture->m_image.Get();
            // the copies before the bound, in the file's order
            EXPECT_EQ(image.IsValid(), picture->m_nXRef < fit) << picture->m_nXRef;
            if (image.IsValid()) {
                ++shown;
                EXPECT_EQ(image.GetWidth(), 4000u);
                const RGBQUAD c = image.GetPixelColor(2000, 2000, false);
                EXPECT_EQ(RGB(c.rgbRed, c.rgbGreen, c.rgbBlue), RGB(0, 0, 255));
            }
        }
        EXPECT_EQ(shown, fit);
    }
}
