// Pictures on the map and the picture library of 100 slots.
#include "MapTestSupport.h"

#include "support/TestSupport.h"

#include "framework/AfxMessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Counts the slots whose m_bInUse is set. The tests compare it with the picture index's count
// because a slot can stay taken after its picture is gone.
int SlotsInUse(const CMapBase& map)
{
    int n = 0;
    for (const CMapPictureSlot& slot : map.GetPictureSlots())
        n += slot.m_bInUse ? 1 : 0;
    return n;
}

CMapPicture* AddFromData(CMapBase& map, const char* type)
{
    // These four bytes decode with no codec, so the picture keeps the type it is given and has an
    // image of width 0, as the last check of PicturesDecodeByTheirContent shows. The picture is
    // placed at 3, 4.
    BYTE data[4] = {1, 2, 3, 4};
    return map.AddPictureFromData(3, 4, data, sizeof(data), type);
}

// Answers the file dialog for the length of a test.
class FileDialogAnswer {
public:
    // Installs the hook and keeps whatever AfxSetFileDialogHook returns as the previous one. The
    // destructor puts that back, so the answer lasts only for the object's scope. Nested answers
    // unwind in reverse order.
    explicit FileDialogAnswer(AfxFileDialogHook hook) : m_previous(AfxSetFileDialogHook(std::move(hook))) {}
    ~FileDialogAnswer() { AfxSetFileDialogHook(m_previous); }

private:
    // The hook that was in place before this one. It is restored on destruction.
    AfxFileDialogHook m_previous;
};

} // namespace

TEST(PictureTest, PicturesFromDataTakeTheLowestFreeSlot)
{
    TestMap map;
    CMapPicture* first = AddFromData(map, "PNG");
    CMapPicture* second = AddFromData(map, "GIF");
    EXPECT_EQ(first->m_nSlot, 0);
    EXPECT_EQ(second->m_nSlot, 1);
    EXPECT_EQ(first->m_nXRef, 3);
    EXPECT_EQ(first->m_nYRef, 4);
    EXPECT_EQ(first->m_strType, "PNG");
    EXPECT_EQ(map.GetPictureSlots()[1].m_strType, "GIF");
    EXPECT_TRUE(map.GetPictureIndex().Contains(second));

    // The picture being dragged is deleted here. The check below shows the map clears its dragged
    // pointer rather than keeping one to a deleted picture.
    map.SetDraggedPicture(first);
    map.DeletePicture(first, FALSE);
    EXPECT_EQ(map.GetDraggedPicture(), nullptr);
    EXPECT_FALSE(map.GetPictureSlots()[0].m_bInUse);
    // Slot 0 was freed by the delete while slot 1 is still held. So the next picture takes 0, the
    // lowest free slot, and the index again holds two pictures.
    EXPECT_EQ(AddFromData(map, "BMP")->m_nSlot, 0);
    EXPECT_EQ(map.GetPictureIndex().GetCount(), 2);
}

TEST(PictureTest, SlotsOutliveTheirPicturesThroughResets)
{
    TestMap map;
    AddFromData(map, "PNG");
    AddFromData(map, "ICO");
    // ResetMap and DeleteAllPictures empty the picture index but leave the slots marked in use.
    // That is why the count goes from 2 to 3 rather than back to 1.
    map.ResetMap();
    EXPECT_EQ(map.GetPictureIndex().GetCount(), 0);
    EXPECT_EQ(SlotsInUse(map), 2);
    AddFromData(map, "BMP");
    map.DeleteAllPictures(FALSE);
    EXPECT_EQ(SlotsInUse(map), 3);

    // An undo snapshot rebuilds a picture from its slot, sharing its image;
    // the picture keeps it when the slot is given another.
    map.GetPictureSlots()[1].m_image = CPictureImage(CRasterImage(4, 3, 24));
    // AddPicture takes an existing slot number and builds the picture from that slot's image. It
    // does not load any bytes.
    CMapPicture* picture = map.AddPicture(7, 8, 1);
    EXPECT_EQ(picture->m_nSlot, 1);
    EXPECT_EQ(picture->m_nXRef, 7);
    EXPECT_TRUE(picture->m_image.Shares(map.GetPictureSlots()[1].m_image));
    EXPECT_EQ(picture->m_image->GetWidth(), 4u);
    EXPECT_EQ(picture->m_image->GetHeight(), 3u);
    // The slot's image is replaced with an empty one. The picture still reports width 4, so it
    // holds the image itself and does not read it through the slot.
    map.GetPictureSlots()[1].m_image = CPictureImage();
    EXPECT_EQ(picture->m_image->GetWidth(), 4u);
    EXPECT_TRUE(map.GetPictureIndex().Contains(picture));
}

TEST(PictureTest, AHundredSlotsAndNoMore)
{
    TestMap map;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(AddFromData(map, "PNG")->m_nSlot, i);
    // Curve 99 is marked so the checks after the 101st picture show that adding and deleting a
    // picture without a slot leaves it as it was set.
    map.GetCurves()[99].m_strLabel = "kept";
    map.GetCurves()[99].m_bInUse = 1;

    // With all 100 slots taken, the picture is still made, with slot -1 and its type. Deleting it
    // frees none of the 100.
    CMapPicture* extra = AddFromData(map, "PNG");
    EXPECT_EQ(extra->m_nSlot, -1);
    EXPECT_EQ(extra->m_strType, "PNG");
    map.DeletePicture(extra, FALSE);
    EXPECT_EQ(SlotsInUse(map), 100);
    EXPECT_EQ(map.GetCurves()[99].m_bInUse, 1);
    EXPECT_EQ(map.GetCurves()[99].m_strLabel, "kept");

    // Slot numbers outside 0 to 99, including 100 just past the end, give a picture with slot -1.
    // Deleting such pictures leaves every slot in use.
    for (int slot : {-1, 100, 5000, -7}) {
        CMapPicture* picture = map.AddPicture(0, 0, slot);
        EXPECT_EQ(picture->m_nSlot, -1) << slot;
        map.DeletePicture(picture, FALSE);
    }
    EXPECT_EQ(SlotsInUse(map), 100);

    // The hook counts its calls. When no slot is free, AddPictureFromFile returns null without
    // showing the dialog, so the counter stays 0.
    int dialogs = 0;
    FileDialogAnswer answer([&dialogs](bool, OPENFILENAMEA*) {
        ++dialogs;
        return TRUE;
    });
    EXPECT_EQ(map.AddPictureFromFile(0, 0), nullptr);
    EXPECT_EQ(dialogs, 0);
}

TEST(PictureTest, PictureFromAChosenFile)
{
    TestMap map;
    testing_support::TempDir dir;
    const std::string path = dir.File("flag.ico");
    testing_support::WriteFileBytes(path, "ICON", 4);
    std::string filter;
    DWORD flags = 0;
    FileDialogAnswer answer([&](bool bOpen, OPENFILENAMEA* ofn) {
        EXPECT_TRUE(bOpen);
        // lpstrFilter is a run of NUL-terminated strings, ended by an empty one. Each step skips a
        // string and its NUL, and the loop joins the description/pattern pairs with "|".
        for (const char* p = ofn->lpstrFilter; *p != 0; p += strlen(p) + 1)
            filter += std::string(p) + "|";
        flags = ofn->Flags;
        strcpy(ofn->lpstrFile, path.c_str());
        // nFilterIndex counts pairs from 1: 1 is every kind, 2 is wmf, 3 is bmp, 4 is ico.
        ofn->nFilterIndex = 4; // ICO
        return TRUE;
    });
    CMapPicture* picture = map.AddPictureFromFile(10, 20);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(filter, "图像格式文件(*.wmf;*.bmp;*.ico;*.gif;*.png)|*.wmf;*.bmp;*.ico;*.gif;*.png|"
                      "图像格式文件(*.wmf)|*.wmf|图像格式文件(*.bmp)|*.bmp|图像格式文件(*.ico)|*.ico|"
                      "图像格式文件(*.gif)|*.gif|图像格式文件(*.png)|*.png|");
    // OFN_NOCHANGEDIR stops the dialog from changing the process's current directory.
    EXPECT_TRUE(flags & OFN_NOCHANGEDIR);
    EXPECT_EQ(picture->m_strType, "ICO");
    EXPECT_EQ(picture->m_nSlot, 0);
    EXPECT_EQ(picture->m_nXRef, 10);
    EXPECT_EQ(map.GetPictureSlots()[0].m_strSourcePath, path.c_str());
    // The picture keeps the file's bytes exactly as read. Saving writes them back.
    EXPECT_EQ(picture->m_fileBytes.Get(), (std::vector<BYTE>{'I', 'C', 'O', 'N'}));
    EXPECT_EQ(map.GetPictureSlots()[0].m_strType, "ICO");
    EXPECT_TRUE(map.GetPictureIndex().Contains(picture));
}

// A picture is saved from its file's bytes, so a file that cannot be read
// whole is refused with the reason instead of being added empty.
TEST(PictureTest, UnreadablePictureFilesAreRefused)
{
    testing_support::TempDir dir;
    const std::string empty = dir.File("empty.png");
    testing_support::WriteFileBytes(empty, "", 0);
    const std::string locked = dir.File("locked.png");
    testing_support::WriteFileBytes(locked, "PNG", 3);
    const std::string huge = dir.File("huge.png");
    {
        // The file is grown to 65 << 20 bytes, that is 68,157,440, by moving the file pointer and
        // setting the end. The test expects that size to be refused as TooLarge.
        HANDLE file = CreateFileA(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size;
        size.QuadPart = 65LL << 20;
        ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        CloseHandle(file);
    }
    // Opening with share mode 0 makes any other open of this file fail while the handle is held,
    // which gives FileLocked. The handle is closed only after every case has run.
    HANDLE held =
        CreateFileA(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const struct {
        std::string path;
        FileStatus expected;
    } cases[] = {
        {dir.File("missing.png"), FileStatus::FileMissing},
        {dir.File("no folder\\x.png"), FileStatus::FolderMissing},
        {empty, FileStatus::EmptyFile},
        {locked, FileStatus::FileLocked},
        {huge, FileStatus::TooLarge},
    };
    // Each case uses a fresh map, so both the slot count and the index count must still be 0 after
    // the refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TestMap map;
        FileDialogAnswer answer([&](bool, OPENFILENAMEA* ofn) {
            strcpy(ofn->lpstrFile, c.path.c_str());
            ofn->nFilterIndex = 6; // PNG
            return TRUE;
        });
        EXPECT_EQ(map.AddPictureFromFile(0, 0), nullptr);
        EXPECT_EQ(map.GetLastFileStatus(), c.expected) << FileStatusName(map.GetLastFileStatus());
        EXPECT_EQ(SlotsInUse(map), 0);
        EXPECT_EQ(map.GetPictureIndex().GetCount(), 0);
    }
    CloseHandle(held);
}

TEST(PictureTest, CancelledFileDialogAddsNothing)
{
    TestMap map;
    // Returning FALSE stands for the user cancelling. The call must then return null and take no
    // slot.
    FileDialogAnswer answer([](bool, OPENFILENAMEA*) { return FALSE; });
    EXPECT_EQ(map.AddPictureFromFile(0, 0), nullptr);
    EXPECT_EQ(SlotsInUse(map), 0);
    EXPECT_EQ(map.GetPictureIndex().GetCount(), 0);
}

namespace {

std::vector<unsigned char> ImagingFixture(const char* name)
{
    // Fixtures are read from the tests' imaging/data folder. An empty vector means the read
    // failed, which the callers assert against.
    return testing_support::ReadFileBytes(testing_support::TestsFile(std::string("imaging/data/") + name));
}

} // namespace

// The type a picture comes with is a name in any letter case, and the bytes
// may be of another type than it names: they are decoded by what they are.
TEST(PictureTest, PicturesDecodeByTheirContent)
{
    std::vector<unsigned char> png = ImagingFixture("pil-rgb.png");
    std::vector<unsigned char> gif = ImagingFixture("pil-8.gif");
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(gif.empty());
    const struct {
        const char* given;
        std::vector<unsigned char>* bytes;
        const char* type;
    } cases[] = {
        {"png", &png, "PNG"}, {"Png", &png, "PNG"}, {"BMP", &png, "PNG"},
        {"ICO", &gif, "GIF"}, {"", &gif, "GIF"},    {"JPEG", &png, "PNG"},
    };
    for (const auto& c : cases) {
        TestMap map;
        CMapPicture* picture =
            map.AddPictureFromData(0, 0, c.bytes->data(), static_cast<DWORD>(c.bytes->size()), c.given);
        ASSERT_NE(picture, nullptr) << c.given;
        EXPECT_GT(picture->m_image->GetWidth(), 0u) << c.given;
        EXPECT_EQ(picture->m_strType, c.type) << c.given;
        EXPECT_EQ(map.GetPictureSlots()[picture->m_nSlot].m_strType, c.type) << c.given;
        // Whatever type is stored, the picture keeps the bytes exactly as given.
        EXPECT_EQ(picture->m_fileBytes.Get(), *c.bytes) << c.given;
    }
    // Bytes that no codec reads keep the name they came with, and no image.
    TestMap map;
    CMapPicture* picture = AddFromData(map, "gif");
    EXPECT_EQ(picture->m_image->GetWidth(), 0u);
    // When nothing decodes, the type is kept as given, in its own letter case ("gif"), not
    // upper-cased.
    EXPECT_EQ(picture->m_strType, "gif");
}

// The file dialog's filter names one type; the chosen file is another.
TEST(PictureTest, ChosenFileOfAnotherTypeThanItsFilter)
{
    const std::vector<unsigned char> png = ImagingFixture("pil-rgb.png");
    TestMap map;
    testing_support::TempDir dir;
    const std::string path = dir.File("photo.bmp");
    testing_support::WriteFileBytes(path, png.data(), png.size());
    FileDialogAnswer answer([&](bool, OPENFILENAMEA* ofn) {
        strcpy(ofn->lpstrFile, path.c_str());
        // Both the filter entry and the extension say BMP, but the PNG content decides the type of
        // the picture and of slot 0.
        ofn->nFilterIndex = 3; // BMP
        return TRUE;
    });
    CMapPicture* picture = map.AddPictureFromFile(0, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->m_image->GetWidth(), 0u);
    EXPECT_EQ(picture->m_strType, "PNG");
    EXPECT_EQ(map.GetPictureSlots()[0].m_strType, "PNG");
}

// The dialog opens on the entry of every kind; a file chosen there is of
// the type its content says, or else of the one its extension names.
TEST(PictureTest, TheDialogOpensOnEveryKindAndTheFileSaysItsType)
{
    testing_support::TempDir dir;
    const std::vector<unsigned char> png = ImagingFixture("pil-rgb.png");
    const std::string photo = dir.File("photo.bmp");
    testing_support::WriteFileBytes(photo, png.data(), png.size());
    const std::string unreadable = dir.File("flag.Ico");
    testing_support::WriteFileBytes(unreadable, "ICON", 4);
    const struct {
        std::string path;
        const char* type;
    } cases[] = {{photo, "PNG"}, {unreadable, "ICO"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TestMap map;
        DWORD opened = 0;
        FileDialogAnswer answer([&](bool, OPENFILENAMEA* ofn) {
            // Records the entry the dialog opened on before the file is chosen. The check expects
            // 1, the every-kind entry.
            opened = ofn->nFilterIndex;
            strcpy(ofn->lpstrFile, c.path.c_str());
            return TRUE;
        });
        CMapPicture* picture = map.AddPictureFromFile(0, 0);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(opened, 1u);
        // PNG bytes named .bmp come out as PNG. The "ICON" bytes in flag.Ico decode to nothing, so
        // the type comes from the extension, upper-cased to ICO.
        EXPECT_EQ(picture->m_strType, c.type);
        EXPECT_EQ(map.GetPictureSlots()[0].m_strType, c.type);
    }
}
