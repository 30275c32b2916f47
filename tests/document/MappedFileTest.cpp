// Files seen through a read-only view: the whole file or the reason it
// cannot be read, and no writer while the view is open.
#include "FormatTestSupport.h"

#include "document/CMappedFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using namespace testing_support;

TEST(MappedFileTest, SeesTheWholeFileOrSaysWhyNot)
{
    TempDir dir;
    const std::string text = "<Map>\r\n</Map>\r\n";
    const std::string map = dir.File("map.qlmr");
    WriteText(map, text);
    const std::string empty = dir.File("empty.qlmr");
    WriteText(empty, "");
    // The cases use a limit above, equal to and one byte below the file size; only the last is
    // TooLarge. An empty file still opens Ok. A missing file and a missing folder each get their
    // own status.
    const struct {
        std::string path;
        size_t nMaxBytes;
        FileStatus status;
        std::string bytes;
    } cases[] = {
        {map, 1024, FileStatus::Ok, text},
        {map, text.size(), FileStatus::Ok, text},
        {map, text.size() - 1, FileStatus::TooLarge, ""},
        {empty, 1024, FileStatus::Ok, ""},
        {dir.File("missing.qlmr"), 1024, FileStatus::FileMissing, ""},
        {dir.File("no folder\\map.qlmr"), 1024, FileStatus::FolderMissing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.nMaxBytes));
        CMappedFile file;
        EXPECT_EQ(file.Open(c.path.c_str(), c.nMaxBytes), c.status) << FileStatusName(c.status);
        // Every failing case expects size zero. The ASSERT ends the test before GetData is read
        // with an unexpected size.
        ASSERT_EQ(file.GetSize(), c.bytes.size());
        // Only non-empty results are compared byte for byte; an empty file offers no data to read.
        if (!c.bytes.empty()) {
            EXPECT_EQ(std::string(file.GetData(), file.GetSize()), c.bytes);
        }
    }
}

TEST(MappedFileTest, NoWriterWhileTheViewIsOpen)
{
    TempDir dir;
    const std::string path = dir.File("map.qlmr");
    WriteText(path, "<Map/>");
    // The handle asks to share both reading and writing. So when it fails, the refusal comes from
    // the open view's own share mode, not from this call.
    auto openToWrite = [&path] {
        return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    {
        CMappedFile file;
        ASSERT_EQ(file.Open(path.c_str(), 1024), FileStatus::Ok);
        EXPECT_EQ(openToWrite(), INVALID_HANDLE_VALUE);
        // Another reader is welcome.
        CMappedFile other;
        // A second view opens while the first is still open, so the view allows other readers.
        EXPECT_EQ(other.Open(path.c_str(), 1024), FileStatus::Ok);
    }
    // Both views were destroyed when the block ended, so a writer can now open the file.
    HANDLE writer = openToWrite();
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    // A file another program writes is locked against the view.
    CMappedFile file;
    // With a writer holding the file, Open must report FileLocked. The writer handle is closed
    // only afterwards.
    EXPECT_EQ(file.Open(path.c_str(), 1024), FileStatus::FileLocked);
    CloseHandle(writer);
}
