// The note layout on a memory DC: wrapping, hit testing far down a long note,
// caret moves across pieces and lines, and the text between two stops.
#include "notes/CNoteLayout.h"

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
