// Reading a key's default value: only text that fits, with its status.
#include "framework/RegQueryDefaultValue.h"
#include "framework/CString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char kKey[] = "Software\\QuillmereTests\\DefaultValue";

class RegQueryDefaultValueTest : public ::testing::Test {
protected:
    void SetUp() override { ::RegDeleteKeyA(HKEY_CURRENT_USER, kKey); }
    void TearDown() override { ::RegDeleteKeyA(HKEY_CURRENT_USER, kKey); }
    // Stores the default value of the test key as given (no zero added).
    static void Store(DWORD dwType, const void* pData, DWORD cbData)
    {
        HKEY hKey = nullptr;
        ASSERT_EQ(
            ::RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueExA(hKey, nullptr, 0, dwType, static_cast<const BYTE*>(pData), cbData),
                  ERROR_SUCCESS);
        ::RegCloseKey(hKey);
    }
};

TEST_F(RegQueryDefaultValueTest, ReadsTextThatFitsAndRefusesTheRest)
{
    char buffer[MAX_PATH];
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(RegQueryDefaultValue(HKEY_CURRENT_USER, kKey, buffer, MAX_PATH), ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(buffer, "") << "a failed read leaves an empty text";

    const std::string command = "\"C:\\web\\浏览器.exe\" -nohome \"%1\"";
    Store(REG_SZ, command.c_str(), static_cast<DWORD>(command.size() + 1));
    EXPECT_EQ(RegQueryDefaultValue(HKEY_CURRENT_USER, kKey, buffer, MAX_PATH), ERROR_SUCCESS);
    EXPECT_EQ(std::string(buffer), command);
    CString str;
    EXPECT_EQ(RegQueryDefaultValue(HKEY_CURRENT_USER, kKey, str), ERROR_SUCCESS);
    EXPECT_EQ(std::string(str), command);

    // Stored without its terminating zero: still one text.
    Store(REG_SZ, "abc", 3);
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(RegQueryDefaultValue(HKEY_CURRENT_USER, kKey, buffer, MAX_PATH), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "abc");

    // Not text: refused.
    const DWORD dw = 0x41414141;
    Store(REG_DWORD, &dw, sizeof(dw));
    EXPECT_EQ(RegQueryDefaultValue(HKEY_CURRENT_USER, kKey, buffer, MAX_PATH), ERROR_UNSUPPORTED_TYPE);
    EXPECT_STREQ(buffer, "");
    Store(REG_BINARY, "abc", 3);
    EXPECT_EQ(RegQueryDefaultValue(HKEY_CURRENT_USER, kKey, buffer, MAX_PATH), ERROR_UNSUPPORTED_TYPE);
}

TEST_F(RegQueryDefaultValueTest, AValueLongerThanTheBufferIsAnErrorNotAnOverflow)
{
    struct Case {
        size_t length; // characters before the zero
        LONG result;
    };
    const Case cases[] = {{MAX_PATH - 1, ERROR_SUCCESS},
                          {MAX_PATH, ERROR_MORE_DATA},
                          {MAX_PATH + 1, ERROR_MORE_DATA},
                          {4000, ERROR_MORE_DATA}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string value(c.length, 'v');
        Store(REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
        // A guard after the buffer shows any write past its end.
        char buffer[MAX_PATH + 16];
        std::memset(buffer, 'g', sizeof(buffer));
        EXPECT_EQ(RegQueryDefaultValue(HKEY_CURRENT_USER, kKey, buffer, MAX_PATH), c.result);
        for (size_t i = MAX_PATH; i < sizeof(buffer); ++i)
            ASSERT_EQ(buffer[i], 'g') << i;
        EXPECT_EQ(std::string(buffer), c.result == ERROR_SUCCESS ? value : std::string());
        // Without its zero, a value of exactly the buffer's size does not fit either.
        Store(REG_SZ, value.c_str(), static_cast<DWORD>(value.size()));
        EXPECT_EQ(RegQueryDefaultValue(HKEY_CURRENT_USER, kKey, buffer, MAX_PATH), c.result);
    }
}

} // namespace
