/*
 * Tests CColorRuns, which keeps a line's colours as text records of 13 characters each (first
 * column, last column, '#', upper-case hex RGB), both against fixed tables and against a model
 * editor edited at random. Rec builds a record and WellFormed checks the shape of a whole run
 * text. The fixture keeps a colour per byte beside each line's run text and applies every edit to
 * both. It then decodes the runs back to colours and compares them with the model. Columns past
 * MaxColumn take the colour of MaxColumn on both sides.
 */
#include "canvas/CColorRuns.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

namespace {

const COLORREF kRunRed = RGB(255, 0, 0);
const COLORREF kRunBlue = RGB(0, 0, 255);
const COLORREF kRunGreen = RGB(0, 160, 0);
const COLORREF kNavy = CColorRuns::DefaultColor;

// One record as the editor writes it.
std::string Rec(int first, int last, COLORREF c)
{
    char buf[32];
    // %03d pads to three characters, so -1 prints as "-01" and Rec(2, 5, kRunBlue) gives
    // "002005#0000FF"; the 32-byte buffer leaves room for columns wider than three digits.
    std::snprintf(buf, sizeof(buf), "%03d%03d#%02X%02X%02X", first, last, GetRValue(c), GetGValue(c),
                  GetBValue(c));
    return buf;
}

std::string S(const CString& s)
{
    return s.GetString();
}

// Every record is 13 characters: three digits (or -01 for an empty line's
// default record), three digits, '#', six upper-case hex digits.
bool WellFormed(const std::string& runs)
{
    if (runs.size() % 13 != 0)
        return false;
    for (size_t i = 0; i < runs.size(); i += 13) {
        // A non-digit among the six column characters is let through only when the second field
        // reads "-01", the form of an empty line's default record.
        for (size_t k = 0; k < 6; ++k)
            if (!std::isdigit(static_cast<unsigned char>(runs[i + k])) && runs.compare(i + 3, 3, "-01") != 0)
                return false;
        if (runs[i + 6] != '#')
            return false;
        // islower rejects 'a' to 'f', so only upper-case hex passes.
        for (size_t k = 7; k < 13; ++k)
            if (!std::isxdigit(static_cast<unsigned char>(runs[i + k])) || std::islower(runs[i + k]))
                return false;
    }
    return true;
}

} // namespace

TEST(ColorRunsTest, ReadingRecordsAndDefaults)
{
    // DefaultRecord(n) covers columns 0 to n-1 in navy, and a length of 0 yields last column -1.
    EXPECT_EQ(S(CColorRuns::DefaultRecord(3)), "000002#000080");
    EXPECT_EQ(S(CColorRuns::DefaultRecord(0)), "000-01#000080");
    // Columns outside every record, an empty run text, the -01 record and a trailing fragment
    // shorter than 13 characters all fall back to DefaultColor.
    EXPECT_EQ(CColorRuns::GetColor("", 1), kNavy);
    const std::string runs = Rec(0, 1, kRunRed) + Rec(2, 5, kRunBlue);
    EXPECT_EQ(CColorRuns::GetColor(runs.c_str(), 0), kRunRed);
    EXPECT_EQ(CColorRuns::GetColor(runs.c_str(), 2), kRunBlue);
    EXPECT_EQ(CColorRuns::GetColor(runs.c_str(), 6), kNavy);
    // the empty line's record matches no column
    EXPECT_EQ(CColorRuns::GetColor("000-01#FF0000", 0), kNavy);
    // a trailing partial record is not read
    EXPECT_EQ(CColorRuns::GetColor((Rec(0, 3, kRunRed) + "000").c_str(), 1), kRunRed);
}

// The cases the editor meets every day, each with the run text it must give.
TEST(ColorRunsTest, EditsFollowTheText)
{
    // Insert takes the runs, the line length, the column, the byte count and a reference column
    // whose colour the new bytes get (-1 for the default). Delete removes [from, to). SetColor
    // paints [a, b] inclusive. Join appends the lower line's length.
    const std::string red3 = Rec(0, 2, kRunRed);
    const std::string redBlue = Rec(0, 1, kRunRed) + Rec(2, 5, kRunBlue);
    CString broken(Rec(0, 3, kRunRed) + Rec(4, 6, kRunBlue));
    // Split shortens broken in place to the part before column 3 and returns the rest: column 3
    // was red, so the tail starts with one red byte, then blue 4..6 shifted to 1..3.
    CString tail = CColorRuns::Split(broken, 7, 3);
    // Each row holds its description, the result computed while the array is built, and the
    // expected run text; the loop prints the description on a mismatch.
    struct {
        const char* what;
        CString got;
        std::string want;
    } cases[] = {
        {"two bytes at column 0 go in front in the default colour",
         CColorRuns::Insert(red3.c_str(), 3, 0, 2, -1), Rec(0, 1, kNavy) + Rec(2, 4, kRunRed)},
        {"a letter typed after a red character is red", CColorRuns::Insert(red3.c_str(), 3, 1, 1, 0),
         Rec(0, 3, kRunRed)},
        {"a letter typed at a run's end takes that run's colour, later runs move",
         CColorRuns::Insert(redBlue.c_str(), 6, 2, 1, 1), Rec(0, 2, kRunRed) + Rec(3, 6, kRunBlue)},
        {"pasted text before a run takes the colour after it",
         CColorRuns::Insert(redBlue.c_str(), 6, 2, 2, 2), Rec(0, 1, kRunRed) + Rec(2, 7, kRunBlue)},
        {"pasting at the end colours like the last character",
         CColorRuns::Insert(redBlue.c_str(), 6, 6, 2, 5), Rec(0, 1, kRunRed) + Rec(2, 7, kRunBlue)},
        {"a line without runs stays without runs", CColorRuns::Insert("", 3, 0, 2, -1), ""},
        {"deleting column 1", CColorRuns::Delete(redBlue.c_str(), 6, 1, 2),
         Rec(0, 0, kRunRed) + Rec(1, 4, kRunBlue)},
        {"deleting columns 1 and 2",
         CColorRuns::Delete((Rec(0, 3, kRunRed) + Rec(4, 5, kRunBlue)).c_str(), 6, 1, 3),
         Rec(0, 1, kRunRed) + Rec(2, 3, kRunBlue)},
        {"a run left without bytes disappears", CColorRuns::Delete(redBlue.c_str(), 6, 0, 2),
         Rec(0, 3, kRunBlue)},
        {"an empty deletion changes nothing", CColorRuns::Delete(redBlue.c_str(), 6, 3, 3), redBlue},
        {"split: the old line keeps what lies before", broken, Rec(0, 2, kRunRed)},
        {"split: the new line starts with the run that held the column", tail,
         Rec(0, 0, kRunRed) + Rec(1, 3, kRunBlue)},
        {"a joined line takes the colour of the upper line's last byte",
         CColorRuns::Join(redBlue.c_str(), 6, 3), Rec(0, 1, kRunRed) + Rec(2, 8, kRunBlue)},
        {"a line joined to an empty line is in the default colour",
         CColorRuns::Join(CColorRuns::DefaultRecord(0), 0, 3), ""},
        {"colouring inside a run cuts it in three",
         CColorRuns::SetColor(Rec(0, 5, kRunRed).c_str(), 6, 2, 3, kRunBlue),
         Rec(0, 1, kRunRed) + Rec(2, 3, kRunBlue) + Rec(4, 5, kRunRed)},
        {"colouring across runs", CColorRuns::SetColor(redBlue.c_str(), 6, 1, 3, kRunGreen),
         Rec(0, 0, kRunRed) + Rec(1, 3, kRunGreen) + Rec(4, 5, kRunBlue)},
        {"colouring a line without runs keeps the rest in the default colour",
         CColorRuns::SetColor("", 6, 2, 3, kRunBlue),
         Rec(0, 1, kNavy) + Rec(2, 3, kRunBlue) + Rec(4, 5, kNavy)},
        {"an empty selection colours nothing", CColorRuns::SetColor(redBlue.c_str(), 6, 3, 2, kRunGreen),
         redBlue},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(c.got), c.want) << c.what;
}

// JoinLines joins per-line run texts with '\n', putting DefaultRecord of the line's length where a
// line's runs are empty or missing; SplitLines splits on '\n' and keeps empty pieces.
TEST(ColorRunsTest, WholeTextJoinsLinesWithDefaults)
{
    CStringArray lines, runs;
    for (LPCSTR line : {"abc", "", "xy"})
        lines.Add(line);
    runs.Add("");
    runs.Add("");
    runs.Add(Rec(0, 1, kRunRed).c_str());
    // "abc" has 3 bytes, so its default record ends at column 2; the empty line gives the -01
    // form.
    EXPECT_EQ(S(CColorRuns::JoinLines(lines, runs)), "000002#000080\n000-01#000080\n" + Rec(0, 1, kRunRed));
    runs.SetSize(1); // lines without an element read as having no runs
    EXPECT_EQ(S(CColorRuns::JoinLines(lines, runs)), "000002#000080\n000-01#000080\n000001#000080");
    const CStringArray pieces = CColorRuns::SplitLines("000002#000080\n\n000001#FF0000");
    ASSERT_EQ(pieces.GetSize(), 3);
    EXPECT_EQ(S(pieces[1]), "");
    EXPECT_EQ(S(pieces[2]), "000001#FF0000");
    // An empty text still splits into one empty piece.
    EXPECT_EQ(CColorRuns::SplitLines("").GetSize(), 1);
}

// Three digits hold columns up to 999: records past that are never written
// wider, and typing, deleting and colouring there keep the line's colours.
TEST(ColorRunsTest, LongLinesKeepEveryRecordWellFormed)
{
    // One red record covering 1000 bytes, columns 0..999; inserting 200 default bytes in front
    // pushes red to 200..999, and the red bytes past 999 get no record.
    const std::string red = Rec(0, 999, kRunRed);
    CString grown = CColorRuns::Insert(red.c_str(), 1000, 0, 200, -1);
    EXPECT_EQ(S(grown), Rec(0, 199, kNavy) + Rec(200, 999, kRunRed));

    // typing at column 1150 of a 1200-byte line leaves the colours alone
    CString typed = CColorRuns::Insert(grown, 1200, 1150, 1, 1149);
    EXPECT_EQ(S(typed), S(grown));
    EXPECT_EQ(CColorRuns::GetColor(typed, 1150), kRunRed);

    // bytes past column 999 carry the colour of column 999 when they move in
    CString shortened = CColorRuns::Delete(typed, 1201, 0, 300);
    EXPECT_EQ(S(shortened), Rec(0, 900, kRunRed));
    EXPECT_EQ(S(CColorRuns::Delete(typed, 1201, 0, 100)), Rec(0, 99, kNavy) + Rec(100, 999, kRunRed));

    // Painting 990..1100 is cut at column 999, and a range lying wholly past 999 changes nothing.
    CString coloured = CColorRuns::SetColor(grown, 1200, 990, 1100, kRunBlue);
    EXPECT_EQ(S(coloured), Rec(0, 199, kNavy) + Rec(200, 989, kRunRed) + Rec(990, 999, kRunBlue));
    EXPECT_EQ(S(CColorRuns::SetColor(grown, 1200, 1050, 1100, kRunBlue)), S(grown));

    CString head = grown;
    // Splitting the 1200-byte line at 1100 gives a 100-byte tail in column 999's red.
    CString tail = CColorRuns::Split(head, 1200, 1100);
    EXPECT_EQ(S(tail), Rec(0, 99, kRunRed));
    EXPECT_EQ(S(CColorRuns::DefaultRecord(1500)), "000999#000080");
    for (const CString* s : {&grown, &typed, &shortened, &coloured, &head, &tail})
        EXPECT_TRUE(WellFormed(S(*s))) << S(*s);
}

// A model editor: every line with its colour per byte, edited at random the
// way the in-place editor does, while the run texts follow. After every step
// each byte reads the model's colour and the records cover the line (up to
// column 999) without gaps.
class ColorRunsEditTest : public ::testing::Test {
protected:
    struct Line {
        std::vector<COLORREF> colors;
        CString runs;
        int length() const { return static_cast<int>(colors.size()); }
    };

    // A fixed seed makes every failing step repeatable.
    std::mt19937 rng{20080808};
    // The model starts with one empty line and no runs.
    std::vector<Line> lines{Line{}};

    // Both bounds are inclusive.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Columns past the last writable one show the colour of that column.
    static void Clip(Line& line)
    {
        // Applies to the model the rule the checks expect of the runs: a column past MaxColumn
        // shows column MaxColumn's colour.
        for (int c = CColorRuns::MaxColumn + 1; c < line.length(); ++c)
            line.colors[c] = line.colors[CColorRuns::MaxColumn];
    }

    void Type(Line& line)
    {
        // c may equal the length, which appends at the end.
        const int c = Pick(0, line.length());
        const int n = Pick(1, line.length() > 900 ? 150 : 40);
        const bool paste = Pick(0, 1) == 1;
        // A paste inside the line refers to the byte after the caret and typing to the byte before
        // it; a paste at the end falls back to c - 1. At column 0 the model colours the new bytes
        // navy.
        const int ref = paste && c < line.length() ? c : c - 1;
        const COLORREF color = c == 0 ? kNavy : line.colors[ref];
        line.runs = CColorRuns::Insert(line.runs, line.length(), c, n, ref);
        line.colors.insert(line.colors.begin() + c, n, color);
    }

    void Erase(Line& line)
    {
        const int from = Pick(0, line.length());
        // to may equal from, giving an empty deletion; it never passes the line end or from + 60.
        const int to = Pick(from, std::min(line.length(), from + 60));
        line.runs = CColorRuns::Delete(line.runs, line.length(), from, to);
        line.colors.erase(line.colors.begin() + from, line.colors.begin() + to);
    }

    void Paint(Line& line)
    {
        const int a = Pick(0, line.length());
        // b starts at a - 1, so an empty selection is possible; on an empty line a = 0 and b = -1,
        // and the fill below covers nothing.
        const int b = Pick(a - 1, line.length() - 1);
        const COLORREF color = RGB(Pick(0, 255), Pick(0, 255), Pick(0, 255));
        line.runs = CColorRuns::SetColor(line.runs, line.length(), a, b, color);
        std::fill(line.colors.begin() + a, line.colors.begin() + b + 1, color);
    }

    void Break(size_t i)
    {
        Line& line = lines[i];
        const int c = Pick(0, line.length());
        Line next;
        // Split shortens line.runs in place; the model moves the colours from c onward to a new
        // line inserted after i.
        next.runs = CColorRuns::Split(line.runs, line.length(), c);
        next.colors.assign(line.colors.begin() + c, line.colors.end());
        line.colors.resize(c);
        lines.insert(lines.begin() + static_cast<long>(i) + 1, next);
    }

    void JoinNext(size_t i)
    {
        Line& upper = lines[i];
        const Line& lower = lines[i + 1];
        // The lower line's own colours are dropped: the joined bytes take the upper line's last
        // colour, or navy when the upper line is empty.
        const COLORREF color = upper.length() > 0 ? upper.colors.back() : kNavy;
        upper.runs = CColorRuns::Join(upper.runs, upper.length(), lower.length());
        upper.colors.insert(upper.colors.end(), lower.colors.size(), color);
        // lower is not used after this erase, which invalidates it.
        lines.erase(lines.begin() + static_cast<long>(i) + 1);
    }

    // Reads the records the way a painter does, one colour per column, and
    // checks that they run from column 0 to the line's end without gaps.
    void Check(const Line& line, int step)
    {
        const std::string runs = S(line.runs);
        ASSERT_TRUE(WellFormed(runs)) << "step " << step << ": " << runs;
        std::vector<COLORREF> read(line.colors.size(), kNavy);
        int next = 0;
        for (size_t i = 0; i < runs.size(); i += 13) {
            // The empty line's record parses as first 0, last -1, so next stays 0, which equals
            // min(0, MaxColumn + 1).
            const int first = std::atoi(runs.substr(i, 3).c_str());
            const int last = std::atoi(runs.substr(i + 3, 3).c_str());
            // Each record must start right after the previous one, with no gaps or overlaps.
            ASSERT_EQ(first, next) << "gap at step " << step << ": " << runs;
            for (int c = first; c <= last && c < line.length(); ++c)
                read[c] = CColorRuns::GetColor(runs.substr(i, 13).c_str(), c);
            next = last + 1;
        }
        // Non-empty runs must reach the line's end, or stop at MaxColumn + 1 on longer lines;
        // empty runs read as all navy.
        if (!runs.empty()) {
            ASSERT_EQ(next, std::min(line.length(), CColorRuns::MaxColumn + 1)) << "step " << step;
        }
        for (int c = CColorRuns::MaxColumn + 1; c < line.length(); ++c)
            read[c] = read[CColorRuns::MaxColumn];
        ASSERT_EQ(read, line.colors) << "step " << step << ": " << runs;
    }
};

TEST_F(ColorRunsEditTest, RandomEditsKeepRunsInStep)
{
    // Typing has two of the six choices; lines stop growing at 1300 bytes, the document at 6
    // lines, and a join needs a line below.
    for (int step = 0; step < 4000; ++step) {
        const size_t i = static_cast<size_t>(Pick(0, static_cast<int>(lines.size()) - 1));
        switch (Pick(0, 5)) {
        case 0:
        case 1:
            if (lines[i].length() < 1300)
                Type(lines[i]);
            break;
        case 2:
            Erase(lines[i]);
            break;
        case 3:
            Paint(lines[i]);
            break;
        case 4:
            if (lines.size() < 6)
                Break(i);
            break;
        default:
            if (i + 1 < lines.size())
                JoinNext(i);
            break;
        }
        for (Line& line : lines) {
            Clip(line);
            Check(line, step);
            // An ASSERT inside Check only leaves Check, so the loop stops here after the first
            // fatal failure.
            if (HasFatalFailure())
                return;
        }
        // A column far past the end reads column 999's colour on lines longer than 999 bytes and
        // navy otherwise.
        ASSERT_EQ(CColorRuns::GetColor(lines[i].runs, 1500),
                  lines[i].length() > 999 ? lines[i].colors[999] : kNavy);
    }
    CStringArray texts, all;
    for (const Line& line : lines) {
        // Only each text's length matters to JoinLines' defaults, so lines of 'x' stand in for the
        // text.
        texts.Add(CString('x', line.length()));
        all.Add(line.runs);
    }
    // Round trip: the line count must survive, and every byte must read its model colour after
    // joining and splitting the whole text.
    const CStringArray runs = CColorRuns::SplitLines(CColorRuns::JoinLines(texts, all));
    ASSERT_EQ(runs.GetSize(), static_cast<INT_PTR>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i)
        for (int c = 0; c < lines[i].length(); ++c)
            ASSERT_EQ(CColorRuns::GetColor(runs[static_cast<INT_PTR>(i)], c), lines[i].colors[c]);
}
