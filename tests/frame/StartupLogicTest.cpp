// Start-up pieces that need no window: the recovery folder's directories,
// the search for leftovers, and the custom marker table.
#include "frame/CCustomMarkers.h"
#include "frame/CMapApp.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

bool IsFolder(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

TEST(CreateDirectoryTree, MakesEveryFolderAlongThePath)
{
    testing_support::TempDir dir;
    const std::string deep = dir.path() + "\\甲\\乙/丙\\表";
    CreateDirectoryTree(deep.c_str());
    EXPECT_TRUE(IsFolder(dir.path() + "\\甲"));
    EXPECT_TRUE(IsFolder(dir.path() + "\\甲\\乙"));
    EXPECT_TRUE(IsFolder(deep));
    CreateDirectoryTree(deep.c_str()); // already there: nothing happens
    EXPECT_TRUE(IsFolder(deep));
}

TEST(CollectRecoveryFiles, ListsLeftoversAndDropsEmptyOnes)
{
    testing_support::TempDir dir;
    std::ofstream(dir.File("f1.qxx")) << "<Map/>";
    std::ofstream(dir.File("f2.qxx")).close();
    std::ofstream(dir.File("other.txt")) << "x";
    // a checkpoint written ahead by a process that ended before its first edit
    std::ofstream(dir.File("qlm1A2B.tmp")) << "<Map/>";
    std::ofstream(dir.File("other.tmp")) << "x";
    const std::vector<CString> files = CMapApp::CollectRecoveryFiles(dir.path().c_str());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_STREQ(files[0], dir.File("f1.qxx").c_str());
    EXPECT_EQ(::GetFileAttributesA(dir.File("f2.qxx").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(::GetFileAttributesA(dir.File("qlm1A2B.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(::GetFileAttributesA(dir.File("other.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(::GetFileAttributesA(dir.File("other.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(CMapApp::CollectRecoveryFiles((dir.path() + "\\missing").c_str()).empty());
}

TEST(CustomMarkers, OnlyTheCustomRangeHasSlots)
{
    CCustomMarkers markers;
    const std::vector<BYTE> notAnIcon = {1, 2, 3};
    struct Case {
        int id;
        bool slot;
    } const cases[] = {{0, false},    {49, false},   {1023, false}, {1024, true}, {1119, true},
                       {1120, false}, {1801, false}, {3000, false}, {-1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(markers.HasMarkerImage(c.id), c.slot) << c.id;
        EXPECT_FALSE(markers.SetMarkerIcon(c.id, notAnIcon)) << c.id;
        EXPECT_EQ(markers.GetImage(c.id), nullptr) << c.id;
        std::vector<BYTE> icon;
        EXPECT_FALSE(markers.GetMarkerIcon(c.id, icon)) << c.id;
    }
}

TEST(CustomMarkers, IdsAreGivenOutOnceUpTo1119)
{
    CCustomMarkers markers;
    for (int id = 1024; id < 1120; ++id)
        EXPECT_EQ(markers.AddIcon({}), id);
    EXPECT_EQ(markers.AddIcon({}), 0) << "the 97th icon gets no id";
    EXPECT_EQ(markers.GetNextId(), 1120);
}

// The program's application object is made before WinMain: the default
// recovery folder, which the shell's library looks up, is left to the start,
// and the process starts without that library.
TEST(MapAppObject, IsMadeWithoutTheShellsLibrary)
{
    ASSERT_EQ(::GetModuleHandleA("shell32.dll"), nullptr);
    {
        CMapApp app;
        EXPECT_EQ(::GetModuleHandleA("shell32.dll"), nullptr);
    }
    EXPECT_FALSE(CMapApp::DefaultRecoveryFolder().IsEmpty());
    EXPECT_NE(::GetModuleHandleA("shell32.dll"), nullptr);
}
