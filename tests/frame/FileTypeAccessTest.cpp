/*
 * Tests that the map file type is registered under the current user's Software\Classes key by
 * writing through the registration code and reading the default values back with RegGetValueA.
 * They check that moving the program rewrites every path, that fields left unset write no key,
 * that WriteAll calls its four writers in order and still reports success, and that
 * SetRegistryValue refuses null or empty arguments with E_INVALIDARG.
 */
#include "frame/FileTypeAccess.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The program path the registration tests write; tests/frame/data/check-registration.sh
// reads the same values back with Wine's reg tool after frame_tests has run.
const char kProgram[] = "C:\\Program Files\\Quillmere Test\\Quillmere.exe";

// Reads the unnamed default value of a key under Software\Classes; found, when given, tells an
// absent key apart from an empty value.
std::string ReadDefault(const std::string& subKey, bool* found = nullptr)
{
    char value[1024] = {};
    // RegGetValueA takes the buffer size in bytes and writes back how many bytes it stored.
    DWORD size = sizeof(value);
    LONG r = RegGetValueA(HKEY_CURRENT_USER, ("Software\\Classes\\" + subKey).c_str(), nullptr, RRF_RT_REG_SZ,
                          nullptr, value, &size);
    if (found != nullptr)
        *found = r == ERROR_SUCCESS;
    // "<missing>" never equals an expected value, so an absent key fails the comparison, even
    // where the expected value is "".
    return r == ERROR_SUCCESS ? std::string(value) : std::string("<missing>");
}

// Records which writers ran, in order.
class RecordingAccess : public CFileTypeAccess {
public:
    std::string calls;
    BOOL WriteShellOpenCommand() override
    {
        calls += "open ";
        // Every writer fails, so the test shows that WriteAll still runs all four in order and
        // returns TRUE.
        return FALSE;
    }
    BOOL WriteDefaultIcon() override
    {
        calls += "icon ";
        return FALSE;
    }
    BOOL WriteDocumentShellNew() override
    {
        calls += "new ";
        return FALSE;
    }
    BOOL WriteDocumentCommands() override
    {
        calls += "commands";
        return FALSE;
    }
};
} // namespace

TEST(FileTypeAccessTest, RegistersTheMapTypeUnderTheUsersClasses)
{
    ASSERT_TRUE(RegisterMapFileType(kProgram));
    // Both the program path and %1 are quoted, so paths with spaces stay one argument each.
    const std::string command = std::string("\"") + kProgram + "\" \"%1\"";
    struct Row {
        const char* key;
        std::string value;
    } rows[] = {
        {".QLMR", "Quillmere.Document"},
        {".QLMR\\shell\\open\\command", command},
        {"Quillmere.Document", ""},
        {"Quillmere.Document\\DefaultIcon", std::string(kProgram) + ",0"},
        {"Quillmere.Document\\shell\\open\\command", command},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ReadDefault(row.key), row.value) << row.key;
}

TEST(FileTypeAccessTest, MovedProgramRewritesEveryValue)
{
    // A path with a space and non-ASCII characters, to check the values are rewritten byte for
    // byte.
    const char moved[] = "D:\\新 文件夹\\Quillmere.exe";
    ASSERT_TRUE(RegisterMapFileType(moved));
    EXPECT_EQ(ReadDefault("Quillmere.Document\\DefaultIcon"), std::string(moved) + ",0");
    EXPECT_EQ(ReadDefault(".QLMR\\shell\\open\\command"), std::string("\"") + moved + "\" \"%1\"");
    // back to the path the outside check expects
    ASSERT_TRUE(RegisterMapFileType(kProgram));
}

TEST(FileTypeAccessTest, EmptyFieldsWriteNothing)
{
    CFileTypeAccess access;
    access.SetExtension("QLMRNOCLASS");
    access.SetProgId("Quillmere.NoIconTest");
    // Only the extension and ProgId are set, so only their two keys appear; the command and icon
    // keys stay absent.
    EXPECT_TRUE(access.WriteAll());
    bool found = false;
    EXPECT_EQ(ReadDefault(".QLMRNOCLASS", &found), "Quillmere.NoIconTest");
    ReadDefault(".QLMRNOCLASS\\shell\\open\\command", &found);
    EXPECT_FALSE(found);
    ReadDefault("Quillmere.NoIconTest\\DefaultIcon", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(ReadDefault("Quillmere.NoIconTest", &found), "");
    EXPECT_TRUE(found);

    // after ClearAll nothing at all is written
    access.SetDefaultIcon("x,0");
    // ClearAll drops the icon set just before it, so the following WriteAll still creates no
    // DefaultIcon key.
    access.ClearAll();
    access.WriteAll();
    ReadDefault("Quillmere.NoIconTest\\DefaultIcon", &found);
    EXPECT_FALSE(found);
    // The test's keys are removed so a later run starts without them.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Classes\\.QLMRNOCLASS");
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Classes\\Quillmere.NoIconTest");
}

TEST(FileTypeAccessTest, WriteAllRunsEveryWriterAndSucceeds)
{
    RecordingAccess access;
    EXPECT_TRUE(access.WriteAll());
    EXPECT_EQ(access.calls, "open icon new commands");
    EXPECT_TRUE(access.IsKindOf(RUNTIME_CLASS(CFileTypeAccess)));
    EXPECT_STREQ(access.GetRuntimeClass()->m_lpszClassName, "CFileTypeAccess");
}

TEST(FileTypeAccessTest, SetRegistryValueRefusesMissingArguments)
{
    CFileTypeAccess access;
    struct Case {
        HKEY root;
        const char *subKey, *name, *value;
    } cases[] = {
        {nullptr, "Software\\QuillmereTest", "", "v"},
        {HKEY_CURRENT_USER, nullptr, "", "v"},
        {HKEY_CURRENT_USER, "", "", "v"},
        {HKEY_CURRENT_USER, "Software\\QuillmereTest", nullptr, "v"},
        {HKEY_CURRENT_USER, "Software\\QuillmereTest", "", nullptr},
    };
    for (const Case& c : cases) {
        // Cleared first, so the check proves each refused call set E_INVALIDARG itself.
        SetLastError(0);
        EXPECT_FALSE(access.SetRegistryValue(c.root, c.subKey, c.name, c.value));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(E_INVALIDARG));
    }
    EXPECT_TRUE(access.SetRegistryValue(HKEY_CURRENT_USER, "Software\\QuillmereTest", "named", "值"));
    char value[16] = {};
    DWORD size = sizeof(value);
    EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, "Software\\QuillmereTest", "named", RRF_RT_REG_SZ, nullptr,
                           value, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(value, "值");
    // Three bytes: the character's two bytes plus the terminating zero.
    EXPECT_EQ(size, 3u);
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuillmereTest");
}
