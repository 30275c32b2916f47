// Seeded mutants of picture files of every kind the notes show, laid out and
// drawn in a note: none may crash, each is a picture or a box, and the cache
// stays within its bound. A window test: the probe of a file no other reader
// takes plays it as a metafile on the screen's surfaces.
#include "notes/CNoteLayout.h"
#include "notes/CNotePictures.h"
#include "support/TestSupport.h"
#include "tests/notes/NotePictureFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

TEST(NotePictureMutationWindowTest, SeededMutantsOfPictureFilesNeverCrashANote)
{
    testing_support::TempDir dir;
    const struct {
        const char* ext;
        DWORD format;
    } kinds[] = {{".bmp", RASTER_FORMAT_BMP},
                 {".gif", RASTER_FORMAT_GIF},
                 {".png", RASTER_FORMAT_PNG},
                 {".tga", RASTER_FORMAT_TGA},
                 {".pcx", RASTER_FORMAT_PCX}};
    std::vector<std::vector<unsigned char>> originals;
    for (const auto& k : kinds) {
        const std::string path = dir.File((std::string("original") + k.ext).c_str());
        ASSERT_TRUE(note_pictures::WriteHalves(path, 37, 23, k.format)) << k.ext;
        originals.push_back(testing_support::ReadFileBytes(path));
        ASSERT_FALSE(originals.back().empty());
    }
    const size_t kBound = 1u << 20;
    CNotePictures pictures(kBound);
    CNoteLayout layout;
    const std::string folder = dir.path();
    layout.SetPictureSource(&pictures, std::wstring(folder.begin(), folder.end()));
    testing_support::PixelCanvas canvas(240, 160);
    std::mt19937 random(20261213);
    int shown = 0;
    for (int i = 0; i < 500; ++i) {
        const size_t kind = static_cast<size_t>(i) % originals.size();
        std::vector<unsigned char> bytes = originals[kind];
        switch (random() % 3) {
        case 0: // a few bytes anywhere
            for (unsigned n = 1 + random() % 8; n > 0; --n)
                bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
            break;
        case 1: // the header's fields at their largest
            for (unsigned n = 1 + random() % 4; n > 0; --n)
                bytes[random() % std::min<size_t>(bytes.size(), 64)] = 0xFF;
            break;
        default: // cut short
            bytes.resize(1 + random() % bytes.size());
            break;
        }
        const std::string name = "m" + std::to_string(i) + kinds[kind].ext;
        ASSERT_TRUE(testing_support::WriteFileBytes(dir.File(name.c_str()), bytes.data(), bytes.size()));
        CNoteDocument doc;
        doc.Load(L"<HTML><BODY><DIV>前</DIV><IMG src=\"" + std::wstring(name.begin(), name.end()) +
                 L"\"><DIV>后</DIV></BODY></HTML>");
        layout.Layout(canvas.dc(), doc, 240);
        layout.Paint(canvas.dc(), RECT{0, 0, 240, 160}, 0, NoteStop(), NoteStop());
        SIZE size{};
        shown += pictures.GetSize(std::wstring(folder.begin(), folder.end()) + L"\\" +
                                      std::wstring(name.begin(), name.end()),
                                  size)
                     ? 1
                     : 0;
        ASSERT_LE(pictures.GetHeldBytes(), kBound) << name;
    }
    // Not every mutant is refused: the road to the decoders is open.
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 500);
}
