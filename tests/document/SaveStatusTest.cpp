// Every way the map writes a file (the native file, the text, MPX, FreeMind
// and MindManager exports) reports why a write failed, and leaves the file
// it would have replaced byte for byte as it was, with no temporary file
// left beside it. Reading a picture file that fails refuses the picture.
#include "FileFaults.h"
#include "FormatTestSupport.h"
#include "MapFormatSupport.h"

#include "document/CSafeFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

struct Writer {
    const char* name;
    const char* fileName;
    std::function<bool(PaneMap&, const std::string&)> write;
};

const Writer WRITERS[] = {
    {"native", "map.qlmr", [](PaneMap& m, const std::string& p) { return m.SaveMapFile(p.c_str()); }},
    {"text", "map.txt", [](PaneMap& m, const std::string& p) { return m.ExportText(p.c_str()); }},
    {"mpx", "map.mpx", [](PaneMap& m, const std::string& p) { return m.ExportMpx(p.c_str()); }},
    {"freemind", "map.mm", [](PaneMap& m, const std::string& p) { return m.ExportFreeMind(p.c_str()); }},
    {"mindmanager", "map.mmap",
     [](PaneMap& m, const std::string& p) { return m.ExportMindManager(p.c_str()); }},
};

struct Fault {
    FailingWriteOps::Step step;
    DWORD error;
    FileStatus expected;
};

const Fault FAULTS[] = {
    {FailingWriteOps::AtCreate, ERROR_PATH_NOT_FOUND, FileStatus::FolderMissing},
    {FailingWriteOps::AtCreate, ERROR_ACCESS_DENIED, FileStatus::AccessDenied},
    {FailingWriteOps::AtCreate, ERROR_DISK_FULL, FileStatus::DiskFull},
    {FailingWriteOps::AtWrite, ERROR_DISK_FULL, FileStatus::DiskFull},
    {FailingWriteOps::AtWrite, ERROR_HANDLE_DISK_FULL, FileStatus::DiskFull},
    {FailingWriteOps::AtWrite, ERROR_FILE_TOO_LARGE, FileStatus::TooLarge},
    {FailingWriteOps::AtWrite, ERROR_GEN_FAILURE, FileStatus::WriteFailed},
    {FailingWriteOps::AtFlush, ERROR_DISK_FULL, FileStatus::DiskFull},
    {FailingWriteOps::AtClose, ERROR_GEN_FAILURE, FileStatus::WriteFailed},
    {FailingWriteOps::AtReplace, ERROR_SHARING_VIOLATION, FileStatus::FileLocked},
    {FailingWriteOps::AtReplace, ERROR_LOCK_VIOLATION, FileStatus::FileLocked},
    {FailingWriteOps::AtReplace, ERROR_ACCESS_DENIED, FileStatus::AccessDenied},
};

int CountFiles(const TempDir& dir)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(dir.File("*").c_str(), &found);
    int files = 0;
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

void FillMap(PaneMap& map)
{
    Build(map, map.GetRightRoot(), "a(b,c(d)),e");
    Build(map, map.GetLeftRoot(), "f(g)");
}

} // namespace

TEST(SaveStatusTest, EachFaultIsReportedAndKeepsTheOldFile)
{
    for (const Writer& writer : WRITERS) {
        for (const Fault& fault : FAULTS) {
            SCOPED_TRACE(std::string(writer.name) + ", " + FileStatusName(fault.expected));
            TempDir dir;
            PaneMap map;
            const std::string path = dir.File(writer.fileName);
            ASSERT_TRUE(writer.write(map, path));
            EXPECT_EQ(map.GetLastFileStatus(), FileStatus::Ok);
            const std::vector<unsigned char> before = ReadFileBytes(path);
            FillMap(map);
            {
                FailingWriteOps faults(fault.step, fault.error);
                EXPECT_FALSE(writer.write(map, path));
            }
            EXPECT_EQ(map.GetLastFileStatus(), fault.expected) << FileStatusName(map.GetLastFileStatus());
            EXPECT_EQ(ReadFileBytes(path), before);
            EXPECT_EQ(CountFiles(dir), 1);
            // Nothing of the failure sticks to the next write.
            EXPECT_TRUE(writer.write(map, path));
            EXPECT_EQ(map.GetLastFileStatus(), FileStatus::Ok);
            EXPECT_NE(ReadFileBytes(path), before);
        }
    }
}

// The same kinds, caused for real rather than injected.
TEST(SaveStatusTest, RealFailuresOfTheDisk)
{
    for (const Writer& writer : WRITERS) {
        SCOPED_TRACE(writer.name);
        TempDir dir;
        PaneMap map;
        const std::string path = dir.File(writer.fileName);
        ASSERT_TRUE(writer.write(map, path));
        const std::vector<unsigned char> before = ReadFileBytes(path);
        FillMap(map);

        EXPECT_FALSE(writer.write(map, dir.File("no such folder\\x.out")));
        EXPECT_EQ(map.GetLastFileStatus(), FileStatus::FolderMissing);

        // Another program holds the file open and lets nobody replace it.
        HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(writer.write(map, path));
        const FileStatus locked = map.GetLastFileStatus();
        EXPECT_TRUE(locked == FileStatus::FileLocked || locked == FileStatus::AccessDenied)
            << FileStatusName(locked);
        CloseHandle(held);
        EXPECT_EQ(ReadFileBytes(path), before);

        // A read-only file is not replaced.
        ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_FALSE(writer.write(map, path));
        EXPECT_EQ(map.GetLastFileStatus(), FileStatus::AccessDenied);
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(ReadFileBytes(path), before);
        EXPECT_EQ(CountFiles(dir), 1);
    }
}

// The writer's own limits and its order of steps.
TEST(SaveStatusTest, SafeWriterLimitsAndDiscards)
{
    TempDir dir;
    const std::string path = dir.File("big.bin");
    WriteFileBytes(path, "old", 3);
    {
        // 32-bit offsets: a write that would end beyond 4 GB is refused
        // before a byte of it is written.
        CSafeFileWriter writer;
        ASSERT_EQ(writer.Open(path.c_str()), FileStatus::Ok);
        ASSERT_EQ(writer.SeekTo(CSafeFileWriter::MAX_FILE_BYTES - 4), FileStatus::Ok);
        EXPECT_EQ(writer.Write("12345678", 8), FileStatus::TooLarge);
        EXPECT_EQ(writer.Write("1", 1), FileStatus::TooLarge);
        EXPECT_EQ(writer.Commit(), FileStatus::TooLarge);
    }
    {
        // Destroyed without Commit: nothing replaced.
        CSafeFileWriter writer;
        ASSERT_EQ(writer.Open(path.c_str()), FileStatus::Ok);
        EXPECT_EQ(writer.Write("new", 3), FileStatus::Ok);
        EXPECT_EQ(CountFiles(dir), 2);
    }
    EXPECT_EQ(ReadFileBytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
    EXPECT_EQ(CountFiles(dir), 1);
    EXPECT_EQ(WriteWholeFile(path.c_str(), "new", 3), FileStatus::Ok);
    EXPECT_EQ(ReadFileBytes(path), (std::vector<unsigned char>{'n', 'e', 'w'}));
}

// The disk sees the flush before the move: a failed flush never replaces.
TEST(SaveStatusTest, FlushComesBeforeTheReplace)
{
    TempDir dir;
    const std::string path = dir.File("flushed.bin");
    WriteFileBytes(path, "old", 3);
    FailingWriteOps faults(FailingWriteOps::AtFlush, ERROR_GEN_FAILURE);
    EXPECT_EQ(WriteWholeFile(path.c_str(), "new", 3), FileStatus::WriteFailed);
    EXPECT_EQ(ReadFileBytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
}

// A file flushed in stages while it is written: the same bytes as written
// in one go, whether its stages are many or it is shorter than one, and
// also when a write goes back over bytes already flushed; a stage that
// fails fails the write, and keeps the old file with no temporary file
// beside it, as any failure does.
TEST(SaveStatusTest, FlushedInStages)
{
    std::vector<unsigned char> bytes(64 * 1024);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
    const std::vector<unsigned char> old = {'o', 'l', 'd'};
    const struct {
        ULONGLONG stageBytes;
        bool writeBack; // byte 10 written again once the rest is out
        FailingWriteOps::Step step;
        DWORD error;
        FileStatus expected;
    } cases[] = {
        {4096, false, FailingWriteOps::AtNothing, 0, FileStatus::Ok},
        {1, false, FailingWriteOps::AtNothing, 0, FileStatus::Ok},
        {1 << 20, false, FailingWriteOps::AtNothing, 0, FileStatus::Ok},
        {4096, true, FailingWriteOps::AtNothing, 0, FileStatus::Ok},
        {4096, false, FailingWriteOps::AtStageFlush, ERROR_DISK_FULL, FileStatus::DiskFull},
        {4096, true, FailingWriteOps::AtStageFlush, ERROR_GEN_FAILURE, FileStatus::WriteFailed},
        {4096, false, FailingWriteOps::AtFlush, ERROR_HANDLE_DISK_FULL, FileStatus::DiskFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stageBytes) + (c.writeBack ? " written back, " : ", ") +
                     FileStatusName(c.expected));
        TempDir dir;
        const std::string path = dir.File("staged.bin");
        ASSERT_TRUE(WriteFileBytes(path, old.data(), old.size()));
        CSafeFileWriter::SetStageBytes(c.stageBytes);
        FileStatus status = FileStatus::Ok;
        {
            FailingWriteOps faults(c.step, c.error);
            CSafeFileWriter writer;
            ASSERT_EQ(writer.Open(path.c_str()), FileStatus::Ok);
            writer.FlushInStages();
            for (size_t at = 0; at < bytes.size(); at += 1000)
                writer.Write(bytes.data() + at, std::min<size_t>(1000, bytes.size() - at));
            if (c.writeBack) {
                writer.SeekTo(10);
                writer.Write("x", 1);
            }
            status = writer.Commit();
        }
        CSafeFileWriter::SetStageBytes(0);
        std::vector<unsigned char> expected = old;
        if (c.expected == FileStatus::Ok) {
            expected = bytes;
            if (c.writeBack)
                expected[10] = 'x';
        }
        EXPECT_EQ(status, c.expected) << FileStatusName(status);
        EXPECT_EQ(ReadFileBytes(path), expected);
        EXPECT_EQ(CountFiles(dir), 1);
    }
}
