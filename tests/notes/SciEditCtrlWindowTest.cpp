// The Scintilla wrapper over a real Scintilla window: text in and out in
// GBK, the direct and the sent path alike, lexers through Lexilla.
#include "notes/CSciEditCtrl.h"

#include <SciLexer.h>

#include <gtest/gtest.h>

#include <string>

namespace {
class HostWindow : public CWnd {
public:
    HostWindow()
    {
        CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300, nullptr,
                 nullptr);
    }
};

class SciEditCtrlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Scintilla_RegisterClasses(GetModuleHandle(nullptr))); }
    void SetUp() override
    {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host, 7));
    }

    HostWindow host;
    CSciEditCtrl edit;
};

std::string LongGbkText()
{
    // Past 40,960 bytes, with a double-byte character across that mark.
    std::string text;
    while (text.size() < 40959)
        text += 'a';
    for (int i = 0; i < 500; ++i)
        text += "思维导图\r\n";
    return text;
}
} // namespace

TEST_F(SciEditCtrlTest, LongGbkTextComesBackWhole)
{
    const std::string text = LongGbkText();
    for (BOOL bDirect : {TRUE, FALSE}) {
        edit.SetText("", bDirect);
        edit.SetText(text.c_str(), bDirect);
        EXPECT_EQ(edit.GetTextLength(bDirect), static_cast<sptr_t>(text.size()));
        CString back = edit.GetText(bDirect);
        EXPECT_EQ(back.GetLength(), static_cast<int>(text.size()));
        EXPECT_TRUE(back.str() == text);
    }
}

TEST_F(SciEditCtrlTest, BufferReadsStopInsideTheBuffer)
{
    edit.SetText("abcdef");
    char buffer[8];
    memset(buffer, 'x', sizeof(buffer));
    // four bytes of buffer: three of text and the zero, nothing after
    EXPECT_EQ(edit.GetText(4, buffer), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'x');
    EXPECT_EQ(edit.GetText(8, buffer), 6);
    EXPECT_STREQ(buffer, "abcdef");
    EXPECT_EQ(edit.GetText(0, buffer), 0);
}

TEST_F(SciEditCtrlTest, GbkCharactersAreNeverSplit)
{
    EXPECT_EQ(edit.Call(SCI_GETCODEPAGE), 936);
    edit.SetText("导图ab");
    EXPECT_EQ(edit.Call(SCI_POSITIONAFTER, 0), 2);
    edit.Call(SCI_GOTOPOS, 0);
    edit.Call(SCI_CLEAR);
    EXPECT_STREQ(edit.GetText(), "图ab");
}

TEST_F(SciEditCtrlTest, CurrentLineMarginsMarkersStylesAndLexer)
{
    edit.SetText("one\r\ntwo\r\n三");
    edit.Call(SCI_GOTOLINE, 2);
    EXPECT_EQ(edit.GetCurrentLine(), 2);
    for (BOOL bDirect : {TRUE, FALSE}) {
        edit.SetMarginTypeN(1, SC_MARGIN_SYMBOL, bDirect);
        edit.SetMarginWidthN(1, bDirect ? 20 : 24, bDirect);
        EXPECT_EQ(edit.GetMarginWidthN(1, !bDirect), bDirect ? 20 : 24);
        edit.SetMarginMaskN(1, 1, bDirect);
        EXPECT_EQ(edit.Call(SCI_GETMARGINMASKN, 1), 1);
        edit.SetMarginSensitiveN(1, TRUE, bDirect);
        EXPECT_EQ(edit.Call(SCI_GETMARGINSENSITIVEN, 1), 1);
    }
    edit.MarkerDefine(0, SC_MARK_CIRCLE);
    edit.MarkerSetFore(0, RGB(1, 2, 3));
    edit.MarkerSetBack(0, RGB(4, 5, 6));
    EXPECT_GE(edit.MarkerAdd(1, 0), 0);
    EXPECT_EQ(edit.Call(SCI_MARKERGET, 1) & 1, 1);
    edit.StyleSetFore(STYLE_DEFAULT, RGB(10, 20, 30));
    edit.StyleSetBack(STYLE_DEFAULT, RGB(200, 210, 220));
    edit.StyleSetBold(STYLE_DEFAULT, TRUE);
    edit.StyleSetSize(STYLE_DEFAULT, 11);
    edit.StyleSetFont(STYLE_DEFAULT, "宋体");
    edit.StyleClearAll();
    EXPECT_EQ(edit.Call(SCI_STYLEGETFORE, 5), static_cast<sptr_t>(RGB(10, 20, 30)));
    EXPECT_EQ(edit.Call(SCI_STYLEGETSIZE, 5), 11);
    EXPECT_EQ(edit.Call(SCI_STYLEGETBOLD, 5), 1);
    edit.AutoCSetSeparator('|');
    EXPECT_EQ(edit.Call(SCI_AUTOCGETSEPARATOR), '|');
    edit.SetMouseDwellTime(500);
    EXPECT_EQ(edit.Call(SCI_GETMOUSEDWELLTIME), 500);
    // lexers come from Lexilla by their old numbers
    EXPECT_TRUE(edit.SetLexer(SCLEX_CPP));
    EXPECT_EQ(edit.Call(SCI_GETLEXER), SCLEX_CPP);
    edit.SetProperty("fold", "1");
    char value[8] = {};
    edit.Call(SCI_GETPROPERTY, reinterpret_cast<uptr_t>("fold"), reinterpret_cast<sptr_t>(value));
    EXPECT_STREQ(value, "1");
    EXPECT_FALSE(edit.SetLexer(99999));
    EXPECT_EQ(edit.Call(SCI_GETLEXER), SCLEX_CPP);
}

TEST(SciEditCtrlNoWindowTest, CallsWithoutAWindowAnswerZero)
{
    CSciEditCtrl edit;
    EXPECT_EQ(edit.SetText("x", FALSE), 0);
    EXPECT_EQ(edit.Call(SCI_GETLENGTH, 0, 0, TRUE), 0);
    EXPECT_TRUE(edit.GetText().IsEmpty());
}
