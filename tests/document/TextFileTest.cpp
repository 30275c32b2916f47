// Encoded text files: byte-order marks, line ends, buffering and conversions.
#include "document/CTextCodec.h"
#include "document/CTextFileReader.h"
#include "document/CTextFileWriter.h"

#include "FileFaults.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

using Bytes = std::vector<unsigned char>;

// Turns a string into a byte vector, so that expected bytes compare directly with what
// ReadFileBytes returns.
Bytes ToBytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

std::vector<std::string> ReadAllLines(const std::string& path, int* encoding = nullptr)
{
    // The encoding is taken right after opening, before any line is read, so it reflects detection
    // from the file's start alone.
    CTextFileReader reader(path.c_str());
    if (encoding != nullptr)
        *encoding = reader.GetEncoding();
    std::vector<std::string> lines;
    CString line;
    // The cap of 100 lines ends the loop even if ReadLine kept returning true, so a reader that
    // never reports the end fails the comparison instead of hanging.
    while (reader.ReadLine(line) && lines.size() < 100)
        lines.push_back(line.str());
    return lines;
}

std::vector<std::string> LinesOfBytes(const TempDir& dir, const std::string& bytes)
{
    // Every call rewrites the same in.txt, so each case reads only its own bytes.
    const std::string path = dir.File("in.txt");
    WriteFileBytes(path, bytes.data(), bytes.size());
    return ReadAllLines(path);
}

// The size the file system reports, without opening the file.
unsigned FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // Yields ~0u when the attributes can't be read, which is how a test sees that the target does
    // not exist yet; only the low 32 bits of the size are returned.
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ? data.nFileSizeLow : ~0u;
}

void WriteLines(const std::string& path, int encoding, const std::vector<std::string>& lines)
{
    CTextFileWriter writer(path.c_str(), encoding);
    for (size_t i = 0; i < lines.size(); ++i) {
        // A line end goes between lines, never after the last, so N lines give N-1 ends; the
        // reader turns a trailing end into an extra empty line.
        if (i > 0)
            writer.WriteEndOfLine();
        writer << lines[i].c_str();
    }
    EXPECT_TRUE(writer.Close());
}

} // namespace

TEST(TextFileTest, EveryEncodingReadsBackTheSameLines)
{
    TempDir dir;
    const std::vector<std::string> lines = {"我的思维导图", "", "plain\ttext", "新的思考分支 100%"};
    const char* boms[] = {"", "\xFE\xFF", "\xFF\xFE", "\xEF\xBB\xBF"};
    // Encodings 0 to 3 match the marks in boms: none, FE FF (UTF-16 big-endian), FF FE (UTF-16
    // little-endian) and EF BB BF (UTF-8); the reader must report the same number it was written
    // with.
    for (int encoding = 0; encoding < 4; ++encoding) {
        const std::string path = dir.File("lines.txt");
        WriteLines(path, encoding, lines);
        const Bytes bytes = ReadFileBytes(path);
        const std::string bom = boms[encoding];
        ASSERT_GE(bytes.size(), bom.size());
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + bom.size()), ToBytes(bom)) << encoding;
        int detected = -1;
        EXPECT_EQ(ReadAllLines(path, &detected), lines) << encoding;
        EXPECT_EQ(detected, encoding);
    }
}

TEST(TextFileTest, ExactBytesOfEachEncoding)
{
    TempDir dir;
    struct Case {
        int encoding;
        std::string bytes;
    } cases[] = {
        {0, std::string("ab\r\ncd")},
        {1, std::string("\xFE\xFF\0a\0b\0\r\0\n\0c\0d", 14)},
        {2, std::string("\xFF\xFE"
                        "a\0b\0\r\0\n\0c\0d\0",
                        14)},
        {3, std::string("\xEF\xBB\xBF"
                        "ab\r\ncd")},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File("exact.txt");
        WriteLines(path, c.encoding, {"ab", "cd"});
        EXPECT_EQ(ReadFileBytes(path), ToBytes(c.bytes)) << c.encoding;
    }

    // "中" is U+4E2D: three UTF-8 bytes, one unit in UTF-16.
    const std::string path = dir.File("cjk.txt");
    WriteLines(path, 3, {"中é"});
    EXPECT_EQ(ReadFileBytes(path), ToBytes("\xEF\xBB\xBF\xE4\xB8\xAD\xC3\xA9"));
    WriteLines(path, 1, {"中"});
    EXPECT_EQ(ReadFileBytes(path), ToBytes("\xFE\xFF\x4E\x2D"));
}

TEST(TextFileTest, Utf8RoundTripOfChineseThroughTheCodec)
{
    TempDir dir;
    const std::string path = dir.File("utf8.txt");
    const char* text = "我的思维导图：新的思考分支、下平行思考分支";
    WriteLines(path, 3, {text});
    const Bytes bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 3u);
    CString decoded;
    // Skips the 3 mark bytes; converting the rest to GBK must give back the narrow literal the
    // line was written from.
    CTextCodec().Utf8ToAnsi(decoded, bytes.data() + 3, static_cast<int>(bytes.size() - 3));
    EXPECT_EQ(decoded, text);
}

TEST(TextFileTest, LineEnds)
{
    TempDir dir;
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\rb\nc\r\nd\n\re", {"a", "b", "c", "d", "", "e"}}, // LF then CR: two line ends
        {"last\r\n", {"last", ""}},
        {"", {""}},
        {"\r\n", {"", ""}},
        {"no end", {"no end"}},
        {"\xEF\xBB\xBF"
         "x\ny",
         {"x", "y"}},
        {"\xEF\xBB"
         "x",
         {"\xEF\xBBx"}}, // not a whole mark: ANSI from the first byte
        {"\xFF\xFE", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesOfBytes(dir, c.bytes), c.lines) << c.bytes;
}

TEST(TextFileTest, LongLinesCrossTheBuffer)
{
    TempDir dir;
    std::string longLine;
    // The letters cycle a to z, so a chunk dropped or repeated where a line crosses a buffer
    // boundary changes the text; 5000 characters are well past the writer's 1024-byte buffer.
    for (int i = 0; i < 5000; ++i)
        longLine += static_cast<char>('a' + i % 26);
    for (int encoding = 0; encoding < 4; ++encoding) {
        const std::string path = dir.File("long.txt");
        WriteLines(path, encoding, {longLine, "next", longLine});
        EXPECT_EQ(ReadAllLines(path), std::vector<std::string>({longLine, "next", longLine})) << encoding;
    }
}

TEST(TextFileTest, Utf8ThatGbkCannotHold)
{
    TempDir dir;
    const std::string path = dir.File("emoji.txt");
    const std::string bytes = "\xEF\xBB\xBF"
                              "a\xF0\x9F\x98\x80"
                              "b\r\nc";
    WriteFileBytes(path, bytes.data(), bytes.size());
    CTextFileReader reader(path.c_str());
    CString line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "a?b");
    // The four-byte sequence has no GBK form, so it becomes '?' and the reader records that a
    // default character was used.
    EXPECT_TRUE(reader.UsedDefaultChar());
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "c");
    // After "c", which has no line end, the next read reports that nothing is left.
    EXPECT_FALSE(reader.ReadLine(line));
}

TEST(TextFileTest, DamagedUtf8KeepsItsLineEnds)
{
    TempDir dir;
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"\xEF\xBB\xBF"
         "a\xE4\r\nb",
         {"a?", "b"}}, // a sequence cut short by CR LF
        {"\xEF\xBB\xBF"
         "a\xE4\xB8\nb",
         {"a?", "b"}},
        {"\xEF\xBB\xBF"
         "\x80x\xC3",
         {"?x"}}, // a stray continuation; a cut lead at the end
        {"\xEF\xBB\xBF"
         "\xE4\xB8\xAD\xC3\xA9",
         {"中\xA8\xA6"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesOfBytes(dir, c.bytes), c.lines) << c.bytes;
}

TEST(TextFileTest, MissingFiles)
{
    TempDir dir;
    CTextFileReader reader(dir.File("missing.txt").c_str());
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(reader.IsEof());
    CString line;
    EXPECT_FALSE(reader.ReadLine(line));

    CTextFileWriter writer(dir.File("no\\such\\folder\\out.txt").c_str(), 3);
    EXPECT_FALSE(writer.IsOpen());
    // Writing to a writer that never opened raises no error; only Close reports the failure.
    writer << "text";
    writer.WriteEndOfLine();
    EXPECT_FALSE(writer.Close());
}

// The writer hands the disk whole buffers, and the target appears only when
// the writer closes, with everything in it.
TEST(TextFileTest, WriterBuffersUntilFullOrClosed)
{
    TempDir dir;
    const std::string path = dir.File("buffered.txt");
    FailingWriteOps counted(FailingWriteOps::AtNothing, 0);
    CTextFileWriter writer(path.c_str(), 0);
    writer << "short";
    EXPECT_TRUE(counted.Writes().empty());
    // "short" plus 1100 bytes makes 1105; one full 1024-byte buffer goes out at once, and the
    // other 81 bytes wait for Close.
    writer << std::string(1100, 'x').c_str();
    EXPECT_EQ(counted.Writes(), std::vector<DWORD>{1024});
    // The target does not exist yet, even though 1024 bytes have already been written.
    EXPECT_EQ(FileSize(path), ~0u);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(counted.Writes(), (std::vector<DWORD>{1024, 81}));
    EXPECT_EQ(ReadFileBytes(path).size(), 1105u);
}

// A writer that fails part way leaves an earlier file as it was.
TEST(TextFileTest, FailedWriterKeepsTheEarlierFile)
{
    TempDir dir;
    const std::string path = dir.File("kept.txt");
    WriteFileBytes(path, "old", 3);
    {
        FailingWriteOps full(FailingWriteOps::AtWrite, ERROR_DISK_FULL, 1024);
        CTextFileWriter writer(path.c_str(), 0);
        // 3000 bytes force writes past the first buffer, so the disk-full failure is met before
        // Close finishes.
        writer << std::string(3000, 'x').c_str();
        EXPECT_FALSE(writer.Close());
        EXPECT_EQ(writer.GetSaveStatus(), FileStatus::DiskFull);
    }
    // The old three bytes survive because the failed writer never replaced the target.
    EXPECT_EQ(ReadFileBytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
}
