/*
 * Exercises the conversions between wide strings, BSTRs, VARIANTs and seven-bit HTML text, the
 * trimmers for an outer tag or an affix, and the registry writers. Each test drives a helper with
 * table rows or direct calls and compares the produced text byte for byte. The expected strings
 * therefore spell out exactly where character references appear and how surrogate pairs are
 * joined. The registry test writes under the current user's hive and deletes its own subtree at
 * the end.
 */
#include "notes/HtmlDomHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Characters up to 0x7E pass through unchanged. From 0x7F up, each character becomes a hexadecimal
// reference padded to four digits, so 0x7F gives &#x007F;. A high half followed by a low half is
// combined first: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
TEST(HtmlDomHelpersTest, BstrToTextWritesEveryCharacterAbove7EAsAReference)
{
    struct Case {
        const wchar_t* wide;
        const char* text;
    } cases[] = {
        {L"abc", "abc"},
        {L"有错误发生", "&#x6709;&#x9519;&#x8BEF;&#x53D1;&#x751F;"},
        {L"\x7F", "&#x007F;"},
        {L"a\xA0z", "a&#x00A0;z"},
        // one reference per character beyond the basic plane, not one per half
        {L"\xD83D\xDE00!", "&#x1F600;!"},
        {L"\xDBFF\xDFFF", "&#x10FFFF;"},
        // a lone half cannot be joined: it keeps its own reference
        {L"\xD83Dx", "&#xD83D;x"},
        {L"\xDE00", "&#xDE00;"},
        {L"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(BstrToText(SysAllocString(c.wide)), c.text) << c.text;
    // A null BSTR converts to empty text, the same as the empty row.
    EXPECT_STREQ(BstrToText(nullptr), "");
}

TEST(HtmlDomHelpersTest, WideToAsciiRefsKeepsRoomForAWholeReference)
{
    // count is a limit on characters going in and the number consumed coming out. size is the
    // destination capacity going in and the bytes written, without the terminating zero, coming
    // out.
    struct Case {
        const wchar_t* src;
        unsigned capacity;
        unsigned count, size;
        const char* out;
    } cases[] = {
        {L"abc", 9, 1, 1, "a"},
        {L"中文", 9, 1, 8, "&#x4E2D;"},
        {L"abc", 8, 0, 0, ""},
        {L"abc", 100, 3, 3, "abc"},
        {L"ab\0cd", 100, 2, 2, "ab"},
        // a pair needs nine bytes and the zero: with nine bytes it waits
        {L"\xD83D\xDE00", 9, 0, 0, ""},
        {L"\xD83D\xDE00", 10, 2, 9, "&#x1F600;"},
    };
    // Before each character the function reserves room for a whole reference plus the zero. With
    // capacity 9 and "abc", one byte is used after 'a'. The 8 left cannot hold an 8-byte reference
    // and its zero, so it stops there even though 'b' needs only one byte.
    for (const Case& c : cases) {
        char dst[128];
        // Filling with 'Z' makes a missing terminator show up as stray bytes in the string
        // comparison.
        std::memset(dst, 'Z', sizeof(dst));
        unsigned count = 5, size = c.capacity;
        WideToAsciiRefs(c.src, &count, dst, &size);
        EXPECT_EQ(count, c.count) << c.out;
        EXPECT_EQ(size, c.size) << c.out;
        EXPECT_STREQ(dst, c.out);
    }
    // A limit of zero characters still writes the terminating zero over the old contents.
    char dst[16] = "xx";
    unsigned count = 0, size = sizeof(dst);
    WideToAsciiRefs(L"abc", &count, dst, &size);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(size, 0u);
    EXPECT_STREQ(dst, "");
}

// VT_BOOL is written as its numeric value, so VARIANT_TRUE reads as -1. A VT_R8 gives empty text
// rather than a number.
TEST(HtmlDomHelpersTest, VariantToTextAndBack)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_TRUE;
    EXPECT_STREQ(VariantToText(v), "-1");
    v.boolVal = VARIANT_FALSE;
    EXPECT_STREQ(VariantToText(v), "0");
    v.vt = VT_I4;
    v.lVal = 3;
    EXPECT_STREQ(VariantToText(v), "3");
    v.vt = VT_R8;
    v.dblVal = 2.5;
    EXPECT_STREQ(VariantToText(v), "");
    v.vt = VT_EMPTY;

    // The narrow text is widened into a new BSTR, and converting it back must give the original
    // bytes.
    TextToVariant(v, "有错误发生");
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(std::wstring(v.bstrVal), L"有错误发生");
    EXPECT_STREQ(VariantToText(v), "有错误发生"); // every GBK byte back
    // VariantClear frees the BSTR that TextToVariant allocated.
    VariantClear(&v);

    // Empty text still yields an allocated zero-length BSTR rather than null.
    BSTR empty = TextToBstr("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
}

// StripOuterTag trims surrounding whitespace and compares the tag name without regard to case. It
// removes only the first opening tag, attributes included, and the last closing tag. Text with no
// matching opening tag comes back trimmed but otherwise whole.
TEST(HtmlDomHelpersTest, StripOuterTagAndRemoveAffix)
{
    EXPECT_STREQ(StripOuterTag("  <div align=left>abc</DIV>\r\n", "div"), "abc");
    EXPECT_STREQ(StripOuterTag("abc", "div"), "abc");
    EXPECT_STREQ(StripOuterTag("<DIV>a</DIV><DIV>b</DIV>", "DIV"), "a</DIV><DIV>b");
    EXPECT_STREQ(StripOuterTag("<DIV></DIV>", "DIV"), "");
    EXPECT_STREQ(StripOuterTag("<DIVX>a</DIV>", "DIV"), "a"); // compared over the opening's own length
    EXPECT_STREQ(StripOuterTag(" <SPAN>a</SPAN> ", "DIV"), "<SPAN>a</SPAN>");

    // TRUE strips a suffix and FALSE a prefix, compared without regard to case. An affix that is
    // longer than the text, missing, or empty leaves the text unchanged.
    EXPECT_STREQ(RemoveAffix("a&NBSP;", "&nbsp;", TRUE), "a");
    EXPECT_STREQ(RemoveAffix("&nbsp;", "&nbsp;", TRUE), "");
    EXPECT_STREQ(RemoveAffix("&Nbsp;b", "&nbsp;", FALSE), "b");
    EXPECT_STREQ(RemoveAffix("a&nbsp;", "&nbsp;", FALSE), "a&nbsp;");
    EXPECT_STREQ(RemoveAffix("nb", "&nbsp;", TRUE), "nb");
    EXPECT_STREQ(RemoveAffix("", "&nbsp;", TRUE), "");
    EXPECT_STREQ(RemoveAffix("abc", "", TRUE), "abc");
}

TEST(HtmlDomHelpersTest, RegistryWritersStoreTheValueAndItsTerminatingZero)
{
    const char* key = "Software\\QuillmereTests\\HtmlDomHelpers";
    RegWriteString(HKEY_CURRENT_USER, key, "Display Inline Images", "yes");
    RegWriteDword(HKEY_CURRENT_USER, key, "Use My Stylesheet", 0);
    RegWriteDword(HKEY_CURRENT_USER, key, "Number", 0x12345678);

    // Four bytes for "yes" shows that the stored string includes its terminating zero.
    DWORD type = 0, bytes = 0;
    char text[16] = {};
    bytes = sizeof(text);
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, key, "Display Inline Images", RRF_RT_ANY, &type, text, &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(bytes, 4u);
    EXPECT_STREQ(text, "yes");
    DWORD value = 1;
    bytes = sizeof(value);
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, key, "Number", RRF_RT_REG_DWORD, &type, &value, &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 0x12345678u);
    // Deleting the parent subtree removes every value written here, so a rerun finds none left
    // over.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuillmereTests");
}

} // namespace
