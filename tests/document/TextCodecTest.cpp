// Hex, Base64, fixed-width numbers, UTF-8 to GBK and the inclination fields.
#include "document/CTextCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

CString Utf8ToAnsi(const std::string& utf8, int length = -1)
{
    CString result("not cleared");
    CTextCodec().Utf8ToAnsi(result, reinterpret_cast<const BYTE*>(utf8.data()),
                            length < 0 ? static_cast<int>(utf8.size()) : length);
    return result;
}

} // namespace

TEST(TextCodecTest, BytesToHex)
{
    const BYTE bytes[] = {0x00, 0xAB, 0x0F, 0xF0, 0x99};
    char out[11] = {};
    memset(out, '*', 10);
    CTextCodec().BytesToHex(bytes, out, 3);
    EXPECT_EQ(std::string(out), "00AB0F****"); // no terminator is written
    CTextCodec().BytesToHex(bytes, out, 5);
    EXPECT_EQ(std::string(out), "00AB0FF099");
}

TEST(TextCodecTest, HexToBytes)
{
    struct Case {
        const char* hex;
        int result;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"00ab0f", 3, {0x00, 0xAB, 0x0F}},
        {"00AB0F", 3, {0x00, 0xAB, 0x0F}},
        {"", 0, {}},
        {"ABC", 2, {0xAB, 0xC0}}, // an odd last digit is a high nibble
        {"0G", 0, {}},
        {"11zz", 0, {0x11}}, // bytes before the bad pair stay
    };
    for (const Case& c : cases) {
        BYTE out[8] = {};
        EXPECT_EQ(CTextCodec().HexToBytes(c.hex, out, sizeof(out)), c.result) << c.hex;
        for (size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ(out[i], c.bytes[i]) << c.hex << " byte " << i;
    }
}

TEST(TextCodecTest, HexToBytesStaysInsideItsBuffer)
{
    BYTE out[4] = {0, 0, 0x5A, 0x5A};
    EXPECT_EQ(CTextCodec().HexToBytes("010203", out, 2), 0);
    EXPECT_EQ(out[2], 0x5A);
    EXPECT_EQ(CTextCodec().HexToBytes("0102", out, 2), 2);
    EXPECT_EQ(CTextCodec().HexToBytes("010", out, 2), 2);
}

TEST(TextCodecTest, HexDigitValue)
{
    struct Case {
        char ch;
        int value;
    } cases[] = {{'0', 0},  {'9', 9},   {'A', 10},  {'a', 10}, {'F', 15},
                 {'f', 15}, {'G', 255}, {'z', 255}, {'#', 0},  {' ', 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CTextCodec::HexDigitValue(c.ch), c.value) << c.ch;
}

TEST(TextCodecTest, Base64)
{
    struct Case {
        const char* text;
        const char* base64;
    } cases[] = {
        {"abc", "YWJj"},
        {"ab", "YWI="},
        {"a", "YQ=="},
        {"", ""},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
        {"               1", "ICAgICAgICAgICAgICAgMQ=="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTextCodec().Base64Encode(c.text), c.base64) << c.text;
}

TEST(TextCodecTest, FormatInt16)
{
    EXPECT_EQ(CTextCodec::FormatInt16(42), CString(' ', 14) + "42");
    EXPECT_EQ(CTextCodec::FormatInt16(-7), CString(' ', 14) + "-7");
    EXPECT_EQ(CTextCodec::FormatInt16(1).GetLength(), 16);
}

TEST(TextCodecTest, Utf8ToGbk)
{
    struct Case {
        std::string utf8;
        const char* ansi;
    } cases[] = {
        {"\xE4\xB8\xAD", "中"},
        {"A\xE4\xB8\xAD"
         "B",
         "A中B"},
        {"\xE6\x88\x91\xE7\x9A\x84\xE6\x80\x9D\xE7\xBB\xB4\xE5\xAF\xBC\xE5\x9B\xBE", "我的思维导图"},
        {"plain ascii", "plain ascii"},
        {"\xC3\xA9", "\xA8\xA6"}, // two-byte sequences: é and the middle dot
        {"\xC2\xB7", "\xA1\xA4"},
        {"\xD8\xA8", "?"},     // an Arabic letter has no GBK form
        {"\xED\x95\x9C", "?"}, // nor has a Hangul syllable
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
    EXPECT_EQ(Utf8ToAnsi(std::string("ab\0cd", 5)), "ab");

    // A four-byte sequence is one character outside GBK: replaced, never garbled.
    const CString emoji = Utf8ToAnsi("x\xF0\x9F\x98\x80y");
    EXPECT_EQ(emoji.Left(1), "x");
    EXPECT_EQ(emoji.Right(1), "y");
    EXPECT_EQ(emoji.Mid(1, emoji.GetLength() - 2).SpanIncluding("?").GetLength(), emoji.GetLength() - 2);
    EXPECT_GT(emoji.GetLength(), 2);
}

TEST(TextCodecTest, TruncatedUtf8StopsAtTheGivenLength)
{
    // The length ends inside the sequence: the bytes after it must not be read.
    const std::string text = "A\xE4\xB8\xAD";
    EXPECT_EQ(Utf8ToAnsi(text, 3), "A?");
    EXPECT_EQ(Utf8ToAnsi(text, 2), "A?");
    EXPECT_EQ(Utf8ToAnsi("\xE4", 1), "?");
    EXPECT_EQ(Utf8ToAnsi("\xFF\xFE", 2), "??");
}

// Texts around the length that is converted in buffers on the stack read
// as the shorter ones do: whole characters, a character GBK lacks, and a
// sequence cut short by the length.
TEST(TextCodecTest, LongTextsConvertAsShortOnes)
{
    const auto repeat = [](const std::string& text, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i)
            out += text;
        return out;
    };
    const std::string zhong = "\xE4\xB8\xAD";
    struct Case {
        std::string utf8;
        std::string ansi;
    } cases[] = {
        {repeat(zhong, 85), repeat("中", 85)},
        {repeat(zhong, 85) + "a", repeat("中", 85) + "a"},
        {repeat(zhong, 85) + "ab", repeat("中", 85) + "ab"},
        {repeat("a", 255) + zhong, repeat("a", 255) + "中"},
        {repeat("a", 254) + "\xE4\xB8", repeat("a", 254) + "?"},
        {repeat("a", 255) + "\xE4\xB8", repeat("a", 255) + "?"},
        {repeat(zhong, 2000) + "\xD8\xA8", repeat("中", 2000) + "?"},
        {repeat("\xC3\xA9", 300), repeat("\xA8\xA6", 300)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToAnsi(c.utf8).str(), c.ansi) << c.utf8.size() << " bytes";
}

TEST(TextCodecTest, InclinationFields)
{
    struct Case {
        const char* text;
        int first, second;
    } cases[] = {
        {"56;0;", 56, 0}, {"-12;34;", -12, 34}, {"56", 0, 0}, {";7;", 0, 7}, {"5;6", 5, 0}, {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseFirstField(c.text), c.first) << c.text;
        EXPECT_EQ(ParseSecondField(c.text), c.second) << c.text;
    }
}
