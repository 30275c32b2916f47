// The note layout on a memory DC: wrapping, hit testing far down a long note,
// caret moves across pieces and lines, the text between two stops, the size
// of pictures, what reaches past the right edge, and what hostile notes cost
// it.
#include "notes/CNoteLayout.h"
#include "notes/CNotePictures.h"
#include "notes/CNoteWidthCache.h"
#include "support/TestSupport.h"
#include "tests/notes/NotePictureFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::PixelCanvas;

namespace {

class NoteLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { m_dc = ::CreateCompatibleDC(nullptr); }
    void TearDown() override { ::DeleteDC(m_dc); }
    void Lay(const std::wstring& html, int width = 300)
    {
        m_doc.Load(html);
        m_layout.Layout(m_dc, m_doc, width);
    }

    HDC m_dc = nullptr;
    CNoteDocument m_doc;
    CNoteLayout m_layout;
};

} // namespace

TEST_F(NoteLayoutTest, HitTestFindsTheLineFarDownALongNote)
{
    std::wstring html = L"<HTML><BODY>";
    for (int i = 0; i < 3000; ++i)
        html += L"<DIV>第" + std::to_wstring(i) + L"行</DIV>";
    Lay(html + L"</BODY></HTML>");
    ASSERT_EQ(m_layout.GetLines().size(), 3000u);
    const auto& last = m_layout.GetLines().back();
    NoteStop stop = m_layout.HitTest(POINT{2, last.y + last.height / 2});
    EXPECT_EQ(stop.piece, m_layout.GetPieces().size() - 1);
    const auto& middle = m_layout.GetLines()[1500];
    stop = m_layout.HitTest(POINT{2, middle.y + 1});
    EXPECT_EQ(m_layout.GetPieces()[stop.piece].node->GetText(), L"第1500行");
    EXPECT_EQ(stop.offset, 0u);
}

TEST_F(NoteLayoutTest, WrapsCjkAnywhereAndWordsBetweenWords)
{
    Lay(L"<HTML><BODY><DIV>" + std::wstring(60, L'中') +
            L"</DIV><DIV>alpha beta gamma delta epsilon zeta eta theta "
            L"iota kappa lambda</DIV></BODY></HTML>",
        200);
    int cjkLines = 0;
    for (const auto& p : m_layout.GetPieces()) {
        EXPECT_LE(p.x + p.width, 200 - 4 + 1);
        if (p.node->GetText()[0] == L'中') {
            ++cjkLines;
        } else if (p.start > 0) {
            EXPECT_EQ(p.node->GetText()[p.start - 1], L' ') << "a line starts after a blank";
        }
    }
    EXPECT_GE(cjkLines, 4);
}

TEST_F(NoteLayoutTest, CaretMovesAndTextBetweenStops)
{
    Lay(L"<HTML><BODY><DIV>ab<B>cd</B></DIV><DIV>ef</DIV></BODY></HTML>");
    NoteStop s = m_layout.First();
    std::wstring seen;
    for (int i = 0; i < 7; ++i) {
        NoteStop n = m_layout.Next(s);
        seen += m_layout.TextBetween(s, n);
        s = n;
    }
    EXPECT_EQ(seen, L"abcd\r\nef") << "one character per step, the block boundary one step";
    EXPECT_EQ(m_layout.Next(m_layout.Last()), m_layout.Last());
    EXPECT_EQ(m_layout.Prev(m_layout.First()), m_layout.First());
    NoteStop down = m_layout.LineMove(m_layout.First(), 0, 1);
    EXPECT_EQ(m_layout.GetPieces()[down.piece].node->GetText(), L"ef");
    CNotePosition pos = m_layout.PositionFromStop(down);
    NoteStop back;
    ASSERT_TRUE(m_layout.StopFromPosition(pos, back));
    EXPECT_EQ(back, down);
}

namespace {

bool IsBlank(wchar_t ch)
{
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n';
}

// Every line but the last of one text is full: what starts the next line
// (its first word, or its first character where a word wider than a line
// was broken) would not have fitted after it, and the line itself fits
// (unless it is a single character).
void ExpectFullLines(const CNoteLayout& layout, int right)
{
    const auto& lines = layout.GetLines();
    const auto& pieces = layout.GetPieces();
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto& last = pieces[lines[i].first + lines[i].count - 1];
        const auto& next = pieces[lines[i + 1].first];
        if (last.node != next.node || last.kind != CNoteLayout::TextPiece)
            continue;
        const std::wstring& t = next.node->GetText();
        const int end = last.x + last.width;
        if (lines[i].count > 1 || last.end - last.start > 1) {
            EXPECT_LE(end, right) << "line " << i;
        }
        size_t e = next.start + 1;
        if (IsBlank(t[last.end - 1]))
            while (e < next.end && !IsBlank(t[e]))
                ++e;
        const int need = layout.StopX(NoteStop{lines[i + 1].first, e}) - next.x;
        EXPECT_GT(end + need, right) << "line " << i << " had room for what starts line " << i + 1;
    }
}

} // namespace

// Normal text breaks between words, a run with no break point anywhere; each
// line takes what fits.
TEST_F(NoteLayoutTest, LinesTakeWhatFits)
{
    const std::wstring prose = L"Notes hold long text: the quick brown fox jumps over the lazy dog, "
                               L"again and again, until the paragraph wraps over several lines.";
    const struct {
        std::wstring text;
        int width;
    } cases[] = {
        {prose, 300},
        {prose, 120},
        {std::wstring(500, L'a'), 100},
        {L"ab " + std::wstring(300, L'w') + L" cd", 90},
        {std::wstring(200, L'>'), 24},
    };
    for (const auto& c : cases) {
        Lay(L"<HTML><BODY><DIV>" + c.text + L"</DIV></BODY></HTML>", c.width);
        SCOPED_TRACE(testing::Message() << c.width << " pixels: " << c.text.substr(0, 20));
        ASSERT_GT(m_layout.GetLines().size(), 2u);
        ExpectFullLines(m_layout, c.width - 4);
        std::wstring all;
        for (const auto& p : m_layout.GetPieces())
            all.append(p.node->GetText(), p.start, p.end - p.start);
        EXPECT_EQ(all, c.text) << "every character is laid out once";
    }
}

// Breaking a long run measures each character a bounded number of times,
// however many lines it takes (the rest of the run is not measured again for
// every line).
TEST_F(NoteLayoutTest, BreakingALongRunMeasuresEachCharacterOnce)
{
    const size_t kChars = 20000;
    const struct {
        std::wstring html;
        int width;
    } cases[] = {
        {L"<DIV>" + std::wstring(kChars, L'a') + L"</DIV>", 100},
        {L"<UL><LI><UL><LI><UL><LI><UL><LI><UL><LI><UL><LI><UL><LI><UL><LI><UL><LI><UL><LI><UL><LI>" +
             std::wstring(kChars, L'>') +
             L"</LI></UL></LI></UL></LI></UL></LI></UL></LI></UL></LI></UL>"
             L"</LI></UL></LI></UL></LI></UL></LI></UL></LI></UL>",
         300},
    };
    for (const auto& c : cases) {
        CNoteLayout layout;
        m_doc.Load(L"<HTML><BODY>" + c.html + L"</BODY></HTML>");
        layout.Layout(m_dc, m_doc, c.width);
        EXPECT_GT(layout.GetLines().size(), kChars / 20);
        EXPECT_LE(layout.GetFonts().GetWidthLookups(), 3 * kChars) << c.html.substr(0, 40);
    }
}

// A note with a FONT face on every word: what the caches hold stays bounded
// while it is shown and shrinks when a plain note follows it, and the note is
// laid out and drawn the same whichever widths and fonts had to be made again.
TEST_F(NoteLayoutTest, ManyFontStylesKeepTheCachesBounded)
{
    std::wstring html = L"<HTML><BODY><DIV>";
    for (int i = 0; i < 5000; ++i)
        html += L"<FONT face=\"Face " + std::to_wstring(i) + L"\" size=" + std::to_wstring(2 + i % 4) +
                L">字x </FONT>";
    Lay(html + L"</DIV></BODY></HTML>", 600);
    const CNoteFonts& fonts = m_layout.GetFonts();
    EXPECT_GE(fonts.GetStyleCount(), 5000u);
    EXPECT_LE(fonts.GetHandleCount(), 64u) << "GDI fonts alive";
    EXPECT_LT(fonts.GetCacheBytes(), 4u << 20) << "5,000 styles";

    auto geometry = [](const CNoteLayout& layout) {
        std::vector<int> g;
        for (const auto& p : layout.GetPieces())
            g.insert(g.end(), {p.x, p.width, static_cast<int>(p.line)});
        for (const auto& l : layout.GetLines())
            g.insert(g.end(), {l.y, l.height, l.ascent});
        return g;
    };
    const std::vector<int> first = geometry(m_layout);
    m_layout.Layout(m_dc, m_doc, 600);
    EXPECT_EQ(geometry(m_layout), first) << "laid out again, with widths measured again";
    CNoteLayout fresh;
    fresh.Layout(m_dc, m_doc, 600);
    EXPECT_EQ(geometry(fresh), first);

    // every piece of the first screen is drawn, its font made again if it had given way
    PixelCanvas canvas(600, 300);
    RECT all = {0, 0, 600, 300};
    m_layout.Paint(canvas.dc(), all, 0, NoteStop(), NoteStop());
    int drawn = 0, shown = 0;
    for (const auto& p : m_layout.GetPieces()) {
        const auto& line = m_layout.GetLines()[p.line];
        if (line.y + line.height > 300 || p.node->GetText().empty())
            break;
        ++shown;
        RECT rc = {p.x, line.y, p.x + p.width, line.y + line.height};
        drawn += canvas.CountNot(RGB(255, 255, 255), rc) > 3;
    }
    EXPECT_GT(shown, 100);
    EXPECT_EQ(drawn, shown);
    EXPECT_LE(fonts.GetHandleCount(), 64u);

    Lay(L"<HTML><BODY><DIV>plain</DIV></BODY></HTML>", 600);
    EXPECT_LE(fonts.GetStyleCount(), 512u) << "styles kept for the next note";
    EXPECT_LT(fonts.GetCacheBytes(), 1u << 20);
}

// The widths of the faces of such a note stay measured for the layout of
// the next key and for another view of the note: one cache for the whole
// program, of bounded size, gives up none of them.
TEST_F(NoteLayoutTest, TheWidthsOfThousandsOfFacesStayHeldForTheNextKey)
{
    std::wstring html = L"<HTML><BODY><DIV>";
    for (int i = 0; i < 5000; ++i)
        html += L"<FONT face=\"Width Face " + std::to_wstring(i) + L"\">字x </FONT>";
    Lay(html + L"</DIV></BODY></HTML>", 600);
    const CNoteWidthCache& widths = CNoteWidthCache::Shared();
    const unsigned long long generation = widths.Generation();
    EXPECT_GE(widths.GetFaceCount(), 5000u);
    EXPECT_GE(widths.GetPageCount(), 10000u) << "the Latin and the CJK widths of each face";
    m_layout.Layout(m_dc, m_doc, 600); // the next key
    CNoteLayout other;
    other.Layout(m_dc, m_doc, 600);
    EXPECT_EQ(widths.Generation(), generation) << "no width given up";
    EXPECT_LE(widths.GetPageCount(), static_cast<size_t>(CNoteWidthCache::kMaxPages));
    EXPECT_LT(widths.GetBytes(), 12u << 20);
    std::vector<int> xs, others;
    for (const auto& p : m_layout.GetPieces())
        xs.push_back(p.x);
    for (const auto& p : other.GetPieces())
        others.push_back(p.x);
    EXPECT_EQ(others, xs);
}

// A picture takes its size from its attributes, the one missing from its
// own proportions, else from itself; one that is not shown is a box, 32
// pixels where its attributes say nothing. Nothing narrows a picture to the
// page: the layout's width reaches as far as it does.
TEST_F(NoteLayoutTest, PicturesTakeTheirSizeFromAttributesOrThemselves)
{
    testing_support::TempDir dir;
    ASSERT_TRUE(note_pictures::WriteHalves(dir.File("p.png"), 60, 40));
    CNotePictures pictures;
    m_layout.SetPictureSource(&pictures, std::wstring(dir.path().begin(), dir.path().end()));
    Lay(L"<HTML><BODY>x</BODY></HTML>");
    const int textAscent = m_layout.GetLines()[0].ascent - 1;
    const struct {
        const wchar_t* img;
        int width, height;
    } cases[] = {
        {L"<IMG src=p.png>", 60, 40},
        {L"<IMG src=p.png width=30>", 30, 20},
        {L"<IMG src=p.png height=80>", 120, 80},
        {L"<IMG src=p.png width=90 height=25>", 90, 25},
        {L"<IMG src=p.png width=50%>", 146, 97}, // of the 292 pixels inside the margins
        {L"<IMG src=missing.png>", 32, 32},
        {L"<IMG src=missing.png width=50>", 50, 32},
        {L"<IMG>", 32, 32},
        {L"<IMG src=p.png width=1200>", 1200, 800},
    };
    for (const auto& c : cases) {
        Lay(std::wstring(L"<HTML><BODY>") + c.img + L"</BODY></HTML>");
        ASSERT_EQ(m_layout.GetPieces().size(), 1u) << c.img;
        const CNoteLayout::Piece& p = m_layout.GetPieces()[0];
        EXPECT_EQ(p.kind, CNoteLayout::ImagePiece) << c.img;
        EXPECT_EQ(p.width, c.width) << c.img;
        EXPECT_EQ(m_layout.GetLines()[0].ascent - 1, std::max(c.height, textAscent)) << c.img;
        EXPECT_EQ(m_layout.GetWidth(), std::max(300, p.x + c.width + 4)) << c.img;
    }
}

// Only what cannot wrap reaches past the right edge: a table of a width
// wider than the page, and columns too many to fit. A blank ending a
// wrapped line does not.
TEST_F(NoteLayoutTest, OnlyFixedWidthsReachPastTheRightEdge)
{
    Lay(L"<HTML><BODY><DIV>" + std::wstring(40, L'中') +
        L" words words words words words words words words "
        L"words words words</DIV></BODY></HTML>");
    EXPECT_EQ(m_layout.GetWidth(), 300);
    Lay(L"<HTML><BODY><TABLE width=700><TR><TD>a</TD><TD>b</TD></TR></TABLE></BODY></HTML>");
    EXPECT_EQ(m_layout.GetWidth(), 4 + 700 + 4);
    Lay(L"<HTML><BODY><TABLE width=50%><TR><TD>a</TD><TD>b</TD></TR></TABLE></BODY></HTML>");
    EXPECT_EQ(m_layout.GetWidth(), 300);
    std::wstring many = L"<HTML><BODY><TABLE><TR>";
    for (int i = 0; i < 60; ++i)
        many += L"<TD>" + std::to_wstring(i) + L"</TD>";
    Lay(many + L"</TR></TABLE></BODY></HTML>");
    EXPECT_GT(m_layout.GetWidth(), 60 * 8);
}
