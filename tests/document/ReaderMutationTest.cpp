// Every reader of the map against damaged input: files the program writes
// itself and files in other programs' shapes, mutated a few thousand times
// from a fixed seed. Each mutant must end in a clean success or failure; a
// crash or a hang fails the run. Only the readers' public entry points are
// called.
#include "FormatTestSupport.h"

#include "document/ZipAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

using testing_support::TempDir;

namespace {

// A map with something of everything the readers take: both trees, Chinese
// text, several lines, a note, a relationship line and a floating topic.
void FillSample(CMapBase& map)
{
    map.SetTopicText(map.GetRightRoot(), "中心 & <主题>", "");
    Build(map, map.GetRightRoot(), "甲(乙(丙,丁),戊),己");
    Build(map, map.GetLeftRoot(), "left(one(two(three)))");
    CMapTreeNode* first = map.GetRightRoot()->m_pFirstChild;
    first->m_pMemo = std::make_unique<CTopicMemo>("备注\n第二行");
    map.AppendChild(first, "x, \"quoted\"\n两行", 0, FALSE);
    AddLink(map, first, map.GetLeftRoot()->m_pFirstChild);
    CMapFloatNode* floating = map.AddFloatingTopic(40, -30, "浮动", 0);
    // lines to and between floating topics, which the readers join last
    AddLink(map, first, floating);
    AddLink(map, floating, map.AddFloatingTopic(-80, 60, "浮动二", 0));
}

std::string FileOf(const std::function<bool(const char*)>& write)
{
    TempDir dir;
    const std::string path = dir.File("seed");
    return write(path.c_str()) ? ReadText(path) : std::string();
}

// The document entry of a MindManager archive.
std::string DocumentEntryOf(const std::string& archive)
{
    ZipHandle zip = OpenZip(archive.c_str(), nullptr);
    int index = -1;
    ZipEntryInfo info;
    std::string text;
    if (zip != nullptr && FindZipItem(zip, "Document.xml", true, &index, &info) == ZRC_OK) {
        text.resize(info.uncompressedSize);
        if (UnzipItem(zip, index, &text[0], info.uncompressedSize) != ZRC_OK)
            text.clear();
    }
    CloseZipReader(zip);
    return text;
}

// An archive as MindManager writes them, holding the text as its document.
void WriteMindManagerArchive(const std::string& path, const std::string& document)
{
    ZipHandle zip = CreateZip(path.c_str(), nullptr);
    ZipAdd(zip, "Document.xml", document.data(), static_cast<DWORD>(document.size()));
    CloseZipWriter(zip);
}

// Damage of the kinds real files suffer and hostile files are made of.
class ByteMutator {
public:
    explicit ByteMutator(std::uint32_t seed) : m_random(seed) {}

    std::string Mutate(std::string text)
    {
        const int steps = 1 + Below(4);
        for (int i = 0; i < steps; ++i)
            MutateOnce(text);
        return text;
    }

private:
    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }

    void MutateOnce(std::string& text)
    {
        static const char special[] = {'<', '>',  '/',    '"',    '\'',   '&', ';', '#',
                                       '=', '\t', '\n',   '\r',   ',',    '0', '9', '-',
                                       ' ', '\0', '\x80', '\xFF', '\xA1', 'P', 'K'};
        const size_t at = Below(text.size() + 1);
        switch (Below(9)) {
        case 0: // a flipped bit
            if (at < text.size())
                text[at] = static_cast<char>(text[at] ^ (1 << Below(8)));
            break;
        case 1: // a character that means something to a reader
            if (at < text.size())
                text[at] = special[Below(sizeof(special))];
            break;
        case 2: // inserted noise
            text.insert(at, 1 + Below(8), special[Below(sizeof(special))]);
            break;
        case 3: // a cut piece
            text.erase(at, 1 + Below(64));
            break;
        case 4: // cut short
            text.resize(at);
            break;
        case 5: { // a piece repeated, as nesting or siblings run wild
            const size_t length =
                1 + Below(std::min<size_t>(200, text.size() - std::min(at, text.size()) + 1));
            const std::string piece = text.substr(std::min(at, text.size()), length);
            const size_t times = 1 + Below(Below(2) ? 4 : 400);
            std::string repeated;
            for (size_t i = 0; i < times; ++i)
                repeated += piece;
            text.insert(std::min(at, text.size()), repeated);
            break;
        }
        case 6: { // a piece moved elsewhere
            const size_t length = Below(100);
            const std::string piece = text.substr(std::min(at, text.size()), length);
            text.erase(std::min(at, text.size()), length);
            text.insert(Below(text.size() + 1), piece);
            break;
        }
        case 7: // a number made huge or negative
            if (at < text.size())
                text.insert(at, Below(2) ? "99999999999" : "-2147483648");
            break;
        default: // a byte of a length or offset field in binary files
            if (at < text.size())
                text[at] = static_cast<char>(Below(256));
            break;
        }
    }

    std::mt19937 m_random;
};

struct Reader {
    const char* name;
    std::vector<std::string> seeds;
    // Reads the mutant into a fresh map; the result does not matter.
    std::function<void(TestMap&, const std::string&)> read;
};

} // namespace

TEST(ReaderMutationTest, DamagedInputNeverCrashesOrHangs)
{
    TestMap sample;
    FillSample(sample);
    TempDir dir;
    const std::string path = dir.File("mutant");
    const std::string native = FileOf([&](const char* p) { return sample.SaveMapFile(p); });
    sample.CopyBranch(sample.GetRightRoot()->m_pFirstChild);
    const std::string clip = sample.GetClipXml().str();
    ASSERT_FALSE(native.empty());
    ASSERT_FALSE(clip.empty());

    const auto fromFile = [&path](bool (CMapBase::*import)(LPCSTR)) {
        return [&path, import](TestMap& map, const std::string& bytes) {
            WriteText(path, bytes);
            (map.*import)(path.c_str());
        };
    };
    std::vector<Reader> readers = {
        {"native",
         {native, ReadText(FixturePath("new-map.qlmr"))},
         [&path](TestMap& map, const std::string& bytes) {
             WriteText(path, bytes);
             map.LoadMapFile(path.c_str());
         }},
        {"snapshot", {native}, [](TestMap& map, const std::string& text) { map.LoadSnapshot(text.c_str()); }},
        {"clip",
         {clip},
         [](TestMap& map, const std::string& text) {
             map.SelectTopic(map.GetRightRoot());
             map.PasteClip(text.c_str());
         }},
        {"FreeMind",
         {FileOf([&](const char* p) { return sample.ExportFreeMind(p); }),
          ReadText(FixturePath("freeplane-style.mm")), ReadText(FixturePath("freemind-features.mm"))},
         fromFile(&CMapBase::ImportFreeMind)},
        {"MindManager",
         {FileOf([&](const char* p) { return sample.ExportMindManager(p); }),
          ReadText(FixturePath("mindmanager-sample.mmap"))},
         fromFile(&CMapBase::ImportMindManager)},
        // The archive's document damaged inside a sound archive.
        {"MindManager document",
         {DocumentEntryOf(FixturePath("mindmanager-sample.mmap")),
          DocumentEntryOf(FixturePath("mindmanager-floating.mmap")),
          [&] {
              TempDir own;
              const std::string file = own.File("own.mmap");
              sample.ExportMindManager(file.c_str());
              return DocumentEntryOf(file);
          }()},
         [&path](TestMap& map, const std::string& document) {
             WriteMindManagerArchive(path, document);
             map.ImportMindManager(path.c_str());
         }},
        {"MPX",
         {FileOf([&](const char* p) { return sample.ExportMpx(p); }),
          "MPX;Microsoft Project for Windows;4.0;ANSI\r\n30;Title\r\n61;90;1;3\r\n70;1;Summary;0\r\n"
          "70;2;\"a;b\";1\r\n70;3;c;2\r\n70;4;d;4\r\n"},
         fromFile(&CMapBase::ImportMpx)},
        {"text",
         {FileOf([&](const char* p) { return sample.ExportText(p); }),
          "Title\r\nA\r\n\ta1\r\n\t\t\ta3\r\nB\r\n# note\r\n\xE4\xB8\xAD\r\n"},
         fromFile(&CMapBase::ImportTabText)},
    };

    const int mutantsPerSeed = 160;
    int mutants = 0;
    for (const Reader& reader : readers) {
        ByteMutator mutator(20261213u + static_cast<std::uint32_t>(mutants));
        for (const std::string& seed : reader.seeds) {
            ASSERT_FALSE(seed.empty()) << reader.name;
            for (int i = 0; i < mutantsPerSeed; ++i, ++mutants) {
                SCOPED_TRACE(std::string(reader.name) + " mutant " + std::to_string(i));
                TestMap map;
                reader.read(map, mutator.Mutate(seed));
                // Whatever was read is a tree that can be walked and emptied.
                CountBelow(map.GetRightRoot());
                CountBelow(map.GetLeftRoot());
                map.ResetMap();
                EXPECT_EQ(CountBelow(map.GetRightRoot()) + CountBelow(map.GetLeftRoot()), 0);
            }
            testing_support::TakeMessageBoxes();
        }
    }
    EXPECT_GT(mutants, 2000);
}
