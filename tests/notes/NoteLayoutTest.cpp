// The note layout on a memory DC: wrapping, hit testing far down a long note,
// caret moves across pieces and lines, the text between two stops, the size
// of pictures, and what reaches past the right edge.
#include "notes/CNoteLayout.h"
#include "notes/CNotePictures.h"
#include "support/TestSupport.h"
#include "tests/notes/NotePictureFiles.h"

#include <gtest/gtest.h>

#include <string>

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
