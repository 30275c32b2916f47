// The block scans of the map tree's parser against the byte loops they stand
// for: from every offset, in texts whose zero is the last byte before a page
// that cannot be read, and in texts starting at every place of a block.
#include "PlacedText.h"

#include "document/XmlTreeScan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

const char* BlanksByBytes(const char* p)
{
    while (*p != 0 && IsWhite(*p))
        ++p;
    return p;
}

const char* ValueStopByBytes(const char* p, char end, bool bHigh)
{
    while (*p != 0 && *p != '&' && *p != '\r' && *p != end &&
           !(bHigh && static_cast<unsigned char>(*p) >= 0x80))
        ++p;
    return p;
}

// Texts of bytes drawn from the pool, of every length up to twice a block
// and some longer, each placed before a locked page.
template <typename Check> void ForEachPlacedText(const std::string& pool, Check check)
{
    std::mt19937 random(20261215);
    for (size_t length = 0; length <= 80; ++length) {
        for (int round = 0; round < 6; ++round) {
            std::string bytes(length, ' ');
            for (char& c : bytes)
                c = pool[random() % pool.size()];
            // long runs of one byte, broken at one place
            if (round == 5 && length > 0) {
                bytes.assign(length, pool[0]);
                bytes[random() % length] = pool[random() % pool.size()];
            }
            const PlacedText placed(bytes + std::string(1, '\0'), PlacedText::PAGE_END);
            for (size_t from = 0; from <= length; ++from)
                check(placed.Data() + from);
        }
    }
}

} // namespace

TEST(XmlTreeScanTest, SkipBlanksStopsWhereTheByteLoopStops)
{
    ForEachPlacedText(std::string("     \t\n\r\v\fa<\x80\xEF\x01\x08\x0E", 17),
                      [](const char* p) { ASSERT_EQ(SkipBlanks(p), BlanksByBytes(p)) << "[" << p << "]"; });
}

TEST(XmlTreeScanTest, FindValueStopStopsWhereTheByteLoopStops)
{
    const std::string pool("aaaaaaa &\r\n\"'<>\x80\xC3\xFF\x7F\x26\x0D", 20);
    for (const char end : {'"', '\'', '<'}) {
        for (const bool high : {false, true}) {
            SCOPED_TRACE(std::string(1, end) + (high ? " high" : ""));
            ForEachPlacedText(pool, [&](const char* p) {
                ASSERT_EQ(FindValueStop(p, end, high), ValueStopByBytes(p, end, high)) << "[" << p << "]";
            });
        }
    }
}

TEST(XmlTreeScanTest, NameBytesAreTheNameCharacters)
{
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        const bool start = c >= 127 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        EXPECT_EQ(IsNameStart(byte), start) << c;
        EXPECT_EQ(IsNameChar(byte), start || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':') << c;
    }
}

// Texts of every length up to a few blocks and at every place of a block,
// with a zero at each place or none (the blocks' own bytes and the tail
// after the last whole block both count).
TEST(XmlTreeScanTest, CountTwoBytesCountsWhatTheByteLoopCounts)
{
    std::mt19937 random(20261216);
    const std::string pool("<<===a b\n\x80\xFF", 11);
    for (size_t length = 0; length <= 70; ++length) {
        std::string bytes(length + 16, ' ');
        for (char& c : bytes)
            c = pool[random() % pool.size()];
        for (size_t from = 0; from < 16; ++from) {
            for (size_t zero = 0; zero <= length; ++zero) {
                std::string text = bytes.substr(from, length);
                if (zero < length)
                    text[zero] = '\0';
                size_t tags = 0, equals = 0;
                for (const char c : text) {
                    tags += c == '<';
                    equals += c == '=';
                }
                const TwoByteCount count = CountTwoBytes(text.data(), text.size(), '<', '=');
                ASSERT_EQ(count.nA, tags) << length << " " << from << " " << zero;
                ASSERT_EQ(count.nB, equals) << length << " " << from << " " << zero;
                ASSERT_EQ(count.bZero, zero < length) << length << " " << from << " " << zero;
            }
        }
    }
}
