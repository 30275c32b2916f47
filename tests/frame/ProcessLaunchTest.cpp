/*
 * Tests three helpers. ValidateFileName returns 0 for a usable name, -1 for a null, empty or
 * over-long name, the byte value of a forbidden character, and negative codes for reserved device
 * names. IsPlainFilePath accepts only whole drive or share paths within 259 bytes. LaunchProcess
 * is checked by starting a copy of echo_args.exe, which writes its command line and then each
 * argument to the file named in QUILLMERE_ECHO_OUT, and exits with 100 plus its argument count.
 */
#include "frame/ProcessLaunch.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::ReadFileBytes;
using testing_support::TempDir;

TEST(ValidateFileNameTest, NamesAndCodes)
{
    // A name of 255 bytes passes and one of 256 bytes gives -1.
    const std::string letters255(255, 'a');
    const std::string letters256(256, 'a');
    // Reserved names count down from -2: CLOCK$ -2, AUX -3, CON -4, NUL -5, PRN -6, COM1 to COM9
    // -7 to -15, LPT1 to LPT9 -16 to -24. So com9 gives -7 - 8 = -15. Only the part before the
    // first dot is compared, so COM0, COM10, console and ab.con are ordinary names.
    struct Case {
        const char* name;
        int expected;
    } cases[] = {
        {"a.qlmr", 0},
        {".hidden", 0},
        {letters255.c_str(), 0},
        {"", -1},
        {letters256.c_str(), -1},
        {"what?.txt", '?'},
        {"...", '.'},
        {".", '.'},
        {"con.txt", -4},
        {"CON", -4},
        {"Aux", -3},
        {"nul.qlmr", -5},
        {"prn", -6},
        {"COM1.x", -7},
        {"com9", -15},
        {"LPT1", -16},
        {"lpt9.txt", -24},
        {"clock$", -2},
        {"CLOCK$.a.b", -2},
        {"COMA.x", 0},
        {"COM10.x", 0},
        {"COM0", 0},
        {"console", 0},
        {"ab.con", 0},
        {"tab\there", '\t'},
        {"bell\x7f", 0},
        {"我的思维导图.qlmr", 0},
        // GBK characters 9C 5C and 8B 7C: trail bytes equal to '\' and '|' belong to their character
        {"\x9c\x5c.qlmr", 0},
        {"\x8b\x7c\x9c\x5c", 0},
        // a lone lead byte at the end is not a character
        {"ab\x9c", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateFileName(c.name), c.expected) << c.name;
    EXPECT_EQ(ValidateFileName(nullptr), -1);
}

TEST(ValidateFileNameTest, EachForbiddenCharacterIsItsCode)
{
    // The literal's terminating zero is not part of the string, so each of these eleven characters
    // is tried, the control bytes 0x01 and 0x1f among them.
    for (char ch : std::string("\"*/:<>?\\|\x01\x1f")) {
        std::string name = std::string("map") + ch + "name.qlmr";
        // The expected code is the unsigned byte value, for example 31 for 0x1f, never a negative
        // char.
        EXPECT_EQ(ValidateFileName(name.c_str()), static_cast<unsigned char>(ch)) << name;
        // also right after a double-byte character
        name = std::string("导图") + ch;
        EXPECT_EQ(ValidateFileName(name.c_str()), static_cast<unsigned char>(ch)) << name;
    }
}

TEST(IsPlainFilePathTest, DrivesAndSharesOnly)
{
    // 3 + 200 + 1 + 50 + 5 = 259 bytes, the longest accepted; long260 has one more letter and is
    // refused.
    const std::string long259 = "C:\\" + std::string(200, 'a') + "\\" + std::string(50, 'a') + ".qlmr";
    const std::string long260 = "C:\\" + std::string(200, 'a') + "\\" + std::string(51, 'a') + ".qlmr";
    const struct {
        const char* path;
        bool plain;
    } cases[] = {
        {"C:\\a.qlmr", true},
        {"z:\\导图\\我的 图.qlmr", true},
        {"C:\\maps\\\x95\x5c.qlmr", true}, // a double-byte name whose second byte is a backslash's
        {"\\\\server\\share\\a.qlmr", true},
        {long259.c_str(), true},
        {long260.c_str(), false},
        {"", false},
        {"a.qlmr", false},
        {"maps\\a.qlmr", false},
        {"\\a.qlmr", false},
        {"C:a.qlmr", false},
        {"C:\\", false},
        {"C:\\maps\\", false},
        {"C:\\maps\\\\a.qlmr", false},
        {"C:\\maps\\..\\a.qlmr", false},
        {"C:\\con\\a.qlmr", false},
        {"C:\\a?.qlmr", false},
        {"C:\\a\nb.qlmr", false},
        {"C:/maps/a.qlmr", false},
        {"1:\\a.qlmr", false},
        {"\\\\server\\share", false},
        {"\\\\?\\C:\\a.qlmr", false},
        {"\\\\.\\COM1", false},
        {"http://example.com/a.qlmr", false},
        {"file:///C:/a.qlmr", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainFilePath(c.path), c.plain) << c.path;
    EXPECT_FALSE(IsPlainFilePath(nullptr));
}

namespace {
// Keeps the trailing backslash through rfind + 1; a path without a backslash yields an empty
// string, since npos + 1 wraps to 0.
std::string ModuleFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    return s.substr(0, s.rfind('\\') + 1);
}

// The echo program's output, one line per entry: the command line, then the arguments.
std::vector<std::string> EchoLines(const std::string& path)
{
    // Bytes after the last newline are not returned, so only lines the echo program finished
    // count.
    std::vector<unsigned char> bytes = ReadFileBytes(path);
    std::vector<std::string> lines;
    std::string line;
    for (unsigned char b : bytes) {
        if (b == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(b);
        }
    }
    return lines;
}

class LaunchProcessTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_out = m_dir.File("echo.txt");
        // The echo program learns from this variable where to write its lines.
        SetEnvironmentVariableA("QUILLMERE_ECHO_OUT", m_out.c_str());
        // The echo program in a folder whose name has blanks and Chinese characters.
        m_folder = m_dir.path() + "\\带 空格 的目录";
        // A folder left by an earlier run is reused.
        ASSERT_TRUE(CreateDirectoryA(m_folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        m_echo = m_folder + "\\回声 程序.exe";
        // The third argument FALSE overwrites a copy left by an earlier run.
        ASSERT_TRUE(CopyFileA((ModuleFolder() + "echo_args.exe").c_str(), m_echo.c_str(), FALSE));
    }
    void TearDown() override
    {
        // The files go first because RemoveDirectoryA removes only an empty folder.
        DeleteFileA(m_echo.c_str());
        DeleteFileA(m_out.c_str());
        RemoveDirectoryA(m_folder.c_str());
        SetEnvironmentVariableA("QUILLMERE_ECHO_OUT", nullptr);
    }

    TempDir m_dir;
    std::string m_out, m_folder, m_echo;
};
} // namespace

TEST_F(LaunchProcessTest, QuotedProgramAndArgumentArriveWhole)
{
    const std::string map = m_folder + "\\我的 思维导图.qlmr";
    // exit code 100 + one argument
    EXPECT_EQ(LaunchProcess(m_echo.c_str(), map.c_str(), TRUE, FALSE, TRUE, FALSE, nullptr), 101);
    std::vector<std::string> lines = EchoLines(m_out);
    ASSERT_EQ(lines.size(), 2u);
    // Program and argument are each quoted, so the blanks in either stay inside one argument.
    EXPECT_EQ(lines[0], "\"" + m_echo + "\" \"" + map + "\"");
    EXPECT_EQ(lines[1], map);
}

TEST_F(LaunchProcessTest, NoArgumentAndUnquotedForms)
{
    EXPECT_EQ(LaunchProcess(m_echo.c_str(), nullptr, TRUE, FALSE, TRUE, TRUE, nullptr), 100);
    std::vector<std::string> lines = EchoLines(m_out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "\"" + m_echo + "\"");

    // Without quote the command line is only the quoted argument; the
    // runtime takes it as the program name, so no argument arrives.
    EXPECT_EQ(LaunchProcess(m_echo.c_str(), "a b", FALSE, FALSE, TRUE, FALSE, nullptr), 100);
    lines = EchoLines(m_out);
    ASSERT_EQ(lines.size(), 1u);
    // The only thing on the command line is the quoted argument.
    EXPECT_EQ(lines[0], "\"a b\"");
}

TEST_F(LaunchProcessTest, SameFolderFindsTheProgramBesideThisOne)
{
    // The folder given, or no folder and no extension, is replaced by this test program's folder;
    // the lines checked are those of the second call, which overwrote the first's.
    EXPECT_EQ(LaunchProcess("echo_args", "x", TRUE, TRUE, TRUE, FALSE, nullptr), 101);
    EXPECT_EQ(LaunchProcess("C:\\elsewhere\\echo_args.exe", "x", TRUE, TRUE, TRUE, FALSE, nullptr), 101);
    std::vector<std::string> lines = EchoLines(m_out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "\"" + ModuleFolder() + "echo_args.exe\" \"x\"");
}

TEST_F(LaunchProcessTest, WithoutWaitReturnsZero)
{
    EXPECT_EQ(LaunchProcess(m_echo.c_str(), "x", TRUE, FALSE, FALSE, FALSE, nullptr), 0);
    // The process runs on its own: wait until it has written its output
    // and its program file can be removed.
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
        // Deleting the program file succeeds only after the process has let go of it; the loop
        // gives up after 500 × 20 ms, ten seconds.
        ended = EchoLines(m_out).size() == 2u && DeleteFileA(m_echo.c_str()) != FALSE;
        if (!ended)
            Sleep(20);
    }
    EXPECT_TRUE(ended);
}

TEST_F(LaunchProcessTest, FailuresStartNothing)
{
    std::string missing = m_folder + "\\没有这个程序.exe";
    EXPECT_EQ(LaunchProcess(missing.c_str(), "x", TRUE, FALSE, TRUE, FALSE, nullptr), -1);
    EXPECT_EQ(LaunchProcess(missing.c_str(), nullptr, FALSE, FALSE, FALSE, FALSE, nullptr), -1);
    EXPECT_EQ(LaunchProcess(nullptr, "x", TRUE, FALSE, FALSE, FALSE, nullptr), -1);
    // No failure case reached the echo program, so no output file exists.
    EXPECT_EQ(GetFileAttributesA(m_out.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(LaunchProcessTest, LongPathsAreBuiltWholeOrRefused)
{
    // A map path far beyond 260 bytes still arrives whole.
    std::string longMap = m_folder + "\\" + std::string(400, 'm') + ".qlmr";
    EXPECT_EQ(LaunchProcess(m_echo.c_str(), longMap.c_str(), TRUE, FALSE, TRUE, FALSE, nullptr), 101);
    std::vector<std::string> lines = EchoLines(m_out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], longMap);
    DeleteFileA(m_out.c_str());
    // Beyond what a command line can hold: refused, nothing started.
    std::string tooLong(40000, 'x');
    // 40000 bytes exceed the 32767-character command-line limit of CreateProcess, so LaunchProcess
    // returns -1 without starting anything.
    EXPECT_EQ(LaunchProcess(m_echo.c_str(), tooLong.c_str(), TRUE, FALSE, TRUE, FALSE, nullptr), -1);
    EXPECT_EQ(GetFileAttributesA(m_out.c_str()), INVALID_FILE_ATTRIBUTES);
}
