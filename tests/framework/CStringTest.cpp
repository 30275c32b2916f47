/*
 * Tests the framework's CString, a byte string whose searching, replacing, case changes and
 * reversal are expected to treat each double-byte character as a whole. A trail byte that equals
 * an ASCII character is never matched or altered on its own. Other tests check how substring,
 * insert and delete arguments outside the string are clamped. They also check that Format grows
 * past a fixed buffer, that GetBuffer and ReleaseBuffer hand the length back, and that LoadString
 * reads a resource by id and empties the string when the id is absent.
 */
#include "framework/CString.h"

#include <gtest/gtest.h>

// "思" is GBK CB BC; "维" is CE AC; "导" B5 BC, "图" CD BC. The trail bytes BC
// and AC are not ASCII, but "\x81\x5C" (a character whose trail byte is a
// backslash) and "\x81\x41" (trail byte 'A') are, which is what DBCS-aware
// code must get right.
static const char kBackslashTrail[] = "\x81\x5C";
static const char kLetterTrail[] = "\x81\x41";

TEST(CStringTest, ConstructionAndLength)
{
    EXPECT_EQ(CString().GetLength(), 0);
    EXPECT_TRUE(CString(static_cast<LPCSTR>(nullptr)).IsEmpty());
    // Length counts bytes, not characters, so six double-byte characters give 12.
    EXPECT_EQ(CString("我的思维导图").GetLength(), 12);
    EXPECT_EQ(CString('x', 3), "xxx");
    EXPECT_EQ(CString("abcdef", 3), "abc");
    // A wide string is converted to multibyte text on construction.
    EXPECT_EQ(CString(L"我的思维导图"), "我的思维导图");
}

TEST(CStringTest, SubstringsClampTheirArguments)
{
    const CString s("0123456789");
    struct {
        CString got;
        const char* want;
    } cases[] = {
        {s.Mid(3), "3456789"}, {s.Mid(3, 2), "34"},         {s.Mid(8, 10), "89"}, {s.Mid(20), ""},
        {s.Mid(-2, 3), "012"}, {s.Left(4), "0123"},         {s.Left(-1), ""},     {s.Left(99), "0123456789"},
        {s.Right(3), "789"},   {s.Right(99), "0123456789"}, {s.Right(0), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(CStringTest, FindSkipsTrailBytes)
{
    CString path = CString("C:") + kBackslashTrail + "\\name.qlmr";
    // the 0x5C inside the double-byte character is not a separator
    EXPECT_EQ(path.Find('\\'), 4);
    EXPECT_EQ(path.ReverseFind('\\'), 4);
    EXPECT_EQ(path.FindOneOf("\\."), 4);
    CString letter = CString(kLetterTrail) + "A";
    // Likewise, the trail byte 'A' at index 1 is skipped and the standalone 'A' at index 2 is
    // found.
    EXPECT_EQ(letter.Find('A'), 2);
    EXPECT_EQ(letter.Find("A"), 2);
    EXPECT_EQ(CString("我的思维导图").Find("思维"), 4);
    // The second argument is the start index, so the match at 1 is passed over and the one at 4 is
    // found.
    EXPECT_EQ(CString("abcabc").Find("bc", 2), 4);
    EXPECT_EQ(CString("abc").Find("zz"), -1);
    // A start index past the end gives -1.
    EXPECT_EQ(CString("abc").Find('c', 5), -1);
}

TEST(CStringTest, ReplaceRemoveInsertDelete)
{
    CString s("a,b,,c");
    // Returns the number of replacements. The empty field between two commas still has its own
    // separator, which gives three.
    EXPECT_EQ(s.Replace(",", ";;"), 3);
    EXPECT_EQ(s, "a;;b;;;;c");
    CString t = CString(kBackslashTrail) + "\\x";
    EXPECT_EQ(t.Replace('\\', '/'), 1);
    EXPECT_EQ(t, CString(kBackslashTrail) + "/x");
    CString r("a-b-c");
    r.Remove('-');
    EXPECT_EQ(r, "abc");
    r.Insert(1, "XY");
    EXPECT_EQ(r, "aXYbc");
    r.Insert(99, 'z');
    EXPECT_EQ(r, "aXYbcz");
    r.Delete(1, 2);
    EXPECT_EQ(r, "abcz");
    r.Delete(3, 50);
    EXPECT_EQ(r, "abc");
}

TEST(CStringTest, CaseChangesAndComparisonsLeaveDoubleByteCharactersAlone)
{
    CString s = CString("ab") + kLetterTrail + "cd";
    s.MakeLower();
    EXPECT_EQ(s, CString("ab") + kLetterTrail + "cd");
    s.MakeUpper();
    EXPECT_EQ(s, CString("AB") + kLetterTrail + "CD");
    EXPECT_EQ(CString("Quillmere").CompareNoCase("QUILLMERE"), 0);
    // The trail byte 'A' is not folded to 'a', so the two double-byte characters still differ when
    // case is ignored.
    EXPECT_NE(CString(kLetterTrail).CompareNoCase("\x81\x61"), 0);
    EXPECT_LT(CString("abc").Compare("abd"), 0);
    CString rev("ab思");
    rev.MakeReverse();
    // The two bytes of the double-byte character keep their order, so the character moves as one
    // unit.
    EXPECT_EQ(rev, "思ba");
}

TEST(CStringTest, Trim)
{
    CString s("  \t text \r\n");
    s.Trim();
    EXPECT_EQ(s, "text");
    CString q("\"path\"");
    // A single character argument trims that character from both ends instead of trimming white
    // space.
    q.Trim('"');
    EXPECT_EQ(q, "path");
    CString x("xxaxx");
    x.TrimLeft("x");
    EXPECT_EQ(x, "axx");
    x.TrimRight('x');
    EXPECT_EQ(x, "a");
}

TEST(CStringTest, FormatHandlesLongOutput)
{
    CString s;
    s.Format("#%02X%02X%02X", 255, 0, 16);
    EXPECT_EQ(s, "#FF0010");
    // The 5002-byte result checks that Format is not cut off at a fixed buffer size.
    s.Format("%s-%d", std::string(5000, 'a').c_str(), 7);
    EXPECT_EQ(s.GetLength(), 5002);
    s.AppendFormat("%03d", 5);
    EXPECT_EQ(s.Right(5), "-7005");
}

TEST(CStringTest, BufferRoundTrip)
{
    CString s("abc");
    char* p = s.GetBuffer(10);
    EXPECT_STREQ(p, "abc");
    lstrcpyA(p, "longer");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "longer");
    p = s.GetBuffer(3);
    // Without a length argument, ReleaseBuffer takes the length from the first NUL, which gives
    // "lo".
    p[2] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(s, "lo");
    p = s.GetBufferSetLength(4);
    p[2] = 'n';
    p[3] = 'g';
    // With an explicit length, the string keeps exactly four bytes whatever follows them in the
    // buffer.
    s.ReleaseBuffer(4);
    EXPECT_EQ(s, "long");
}

TEST(CStringTest, LoadStringGivesGbkText)
{
    CString s;
    ASSERT_TRUE(s.LoadString(1001));
    EXPECT_EQ(s, "我的思维导图");
    EXPECT_FALSE(s.LoadString(54321));
    // A failed load leaves the string empty instead of keeping the earlier text.
    EXPECT_TRUE(s.IsEmpty());
}
