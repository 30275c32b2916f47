// Many pictures in notes, each a small file that claims a huge picture: the
// pictures the cache knows decode to a bounded number of pixels together, so
// that showing them costs bounded memory and time; past the bound a picture
// is no picture (the note draws its box). A window test: metafiles are played
// on the screen's surfaces.
#include "notes/CNotePictures.h"
#include "support/TestSupport.h"
#include "tests/imaging/HugeClaimMetafile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(NotePictureBudgetWindowTest, HugePicturesPastTheBudgetAreBoxes)
{
    testing_support::TempDir dir;
    const std::vector<BYTE> wmf = huge_claim::Wmf();
    const int kFiles = 24;
    std::vector<std::wstring> paths;
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = dir.File(("huge" + std::to_string(i) + ".wmf").c_str());
        ASSERT_TRUE(testing_support::WriteFileBytes(path, wmf.data(), wmf.size()));
        paths.emplace_back(path.begin(), path.end());
    }
    const size_t before = testing_support::CommittedBytes();
    CNotePictures pictures;
    const int fit = static_cast<int>(CNotePictures::kPixelBudget / (4000ull * 4000));
    ASSERT_GE(fit, 1);
    ASSERT_LT(fit, kFiles);
    for (int i = 0; i < kFiles; ++i) {
        SIZE size{};
        EXPECT_EQ(pictures.GetSize(paths[i], size), i < fit) << i;
        if (i < fit) {
            EXPECT_EQ(size.cx, 4000);
            EXPECT_EQ(size.cy, 4000);
        }
    }
    // each picture decodes through a surface and an image of 64 MB
    EXPECT_LT(testing_support::PeakCommittedBytes() - before, size_t(fit * 64 + 256) << 20);
    // what was shown still draws
    testing_support::PixelCanvas canvas(40, 40, RGB(255, 255, 255));
    RECT rc = {0, 0, 40, 40};
    EXPECT_TRUE(pictures.Draw(canvas.dc(), paths[0], rc));
    EXPECT_EQ(canvas.Pixel(20, 20), RGB(0, 0, 255));
}
