// The prompt edit: the grey prompt until the first touch, Enter to the
// parent, and a text that never reads as the prompt.
#include "controls/CPromptEdit.h"
#include "tests/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using controls_test::CRecordingMainWnd;

class PromptEditWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            m_edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 200, 22), &m_parent, 7));
        m_edit.SetPrompt("http://");
    }
    void TearDown() override { AfxDeleteTempMaps(); }

    // What anyone outside reads with WM_GETTEXT.
    std::string OutsideText()
    {
        char buffer[64] = "unchanged";
        LRESULT n = ::SendMessageA(m_edit, WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer));
        EXPECT_EQ(n, static_cast<LRESULT>(std::strlen(buffer)));
        return buffer;
    }
    std::string Text()
    {
        CString text;
        m_edit.GetText(text);
        return text.GetString();
    }
    // The text colour the edit asks its parent to paint with.
    COLORREF PaintColour()
    {
        HDC hdc = ::CreateCompatibleDC(nullptr);
        ::SetTextColor(hdc, RGB(1, 2, 3));
        HBRUSH hBrush = reinterpret_cast<HBRUSH>(m_parent.SendMessage(
            WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(m_edit.m_hWnd)));
        COLORREF cr = ::GetTextColor(hdc);
        ::DeleteDC(hdc);
        EXPECT_NE(hBrush, nullptr);
        return cr;
    }

    CRecordingMainWnd m_parent;
    CPromptEdit m_edit;
};

TEST_F(PromptEditWindowTest, ThePromptShowsGreyButReadsAsEmpty)
{
    EXPECT_TRUE(m_edit.IsPromptShown());
    EXPECT_EQ(OutsideText(), "");
    EXPECT_EQ(m_edit.GetWindowTextLength(), 0);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(PaintColour(), RGB(0x77, 0x79, 0x76));
    // A null buffer, and a buffer of no size, are left alone.
    EXPECT_EQ(::SendMessageA(m_edit, WM_GETTEXT, 8, 0), 0);
    char one[1] = {'x'};
    EXPECT_EQ(::SendMessageA(m_edit, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(one)), 0);
    EXPECT_EQ(one[0], 'x');
    // The control itself holds the prompt, which is what it paints.
    char shown[32] = {};
    ::CallWindowProcA(reinterpret_cast<WNDPROC>(::GetClassLongPtrA(m_edit, GCLP_WNDPROC)), m_edit, WM_GETTEXT,
                      sizeof(shown), reinterpret_cast<LPARAM>(shown));
    EXPECT_STREQ(shown, "http://");
}

TEST_F(PromptEditWindowTest, EmptyTextsKeepThePromptAndOtherTextsReplaceIt)
{
    m_edit.SetText("");
    EXPECT_TRUE(m_edit.IsPromptShown());
    EXPECT_TRUE(::SendMessageA(m_edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("")));
    EXPECT_TRUE(::SendMessageA(m_edit, WM_SETTEXT, 0, 0));
    EXPECT_TRUE(m_edit.IsPromptShown());
    m_edit.SetText("http://");
    EXPECT_TRUE(m_edit.IsPromptShown()) << "the prompt itself keeps the prompt";

    m_edit.SetText("www.example.com");
    EXPECT_FALSE(m_edit.IsPromptShown());
    EXPECT_EQ(OutsideText(), "www.example.com");
    EXPECT_EQ(Text(), "www.example.com");
    EXPECT_NE(PaintColour(), RGB(0x77, 0x79, 0x76));
}

TEST_F(PromptEditWindowTest, EnterInAnUntouchedBoxReportsAnEmptyText)
{
    m_edit.SendMessage(WM_KEYDOWN, VK_RETURN, 0x001C0001);
    EXPECT_FALSE(m_edit.IsPromptShown()) << "the first key press clears the prompt";
    m_edit.SendMessage(WM_CHAR, '\r', 0x001C0001);
    ASSERT_EQ(m_parent.m_received.size(), 1u);
    EXPECT_EQ(m_parent.m_received[0].message, WM_PROMPTEDIT_ENTER);
    EXPECT_EQ(m_parent.m_received[0].wParam, 0u);
    EXPECT_EQ(m_parent.m_received[0].lParam, 0);
    EXPECT_EQ(Text(), "") << "no line break was typed";

    m_edit.SendMessage(WM_CHAR, 'a', 0x001E0001);
    m_edit.SendMessage(WM_CHAR, 'b', 0x00300001);
    EXPECT_EQ(OutsideText(), "ab");
}

TEST_F(PromptEditWindowTest, AnyMouseButtonIsAFirstTouch)
{
    // Wine's edit control pastes the clipboard's text on a middle click: with
    // text left there by another program the box would not stay empty.
    ASSERT_TRUE(::OpenClipboard(m_parent));
    ::EmptyClipboard();
    ::CloseClipboard();
    for (UINT message : {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN}) {
        CPromptEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 200, 52), &m_parent, 8));
        edit.SetPrompt("http://");
        ASSERT_TRUE(edit.IsPromptShown());
        edit.SendMessage(message, 0, MAKELPARAM(5, 5));
        // No button-up: the right one would open the edit's context menu.
        ::ReleaseCapture();
        EXPECT_FALSE(edit.IsPromptShown()) << message;
        char shown[32] = "x";
        ::CallWindowProcA(reinterpret_cast<WNDPROC>(::GetClassLongPtrA(edit, GCLP_WNDPROC)), edit, WM_GETTEXT,
                          sizeof(shown), reinterpret_cast<LPARAM>(shown));
        EXPECT_STREQ(shown, "") << "the box is empty for the user";
        // Neither losing the focus with an empty box nor a new prompt brings it back.
        edit.SendMessage(WM_KILLFOCUS, 0);
        edit.SetPrompt("www.");
        EXPECT_FALSE(edit.IsPromptShown());
        edit.DestroyWindow();
    }
}

TEST_F(PromptEditWindowTest, AnEmptyPromptLeavesAnEmptyUserBox)
{
    m_edit.SetPrompt("");
    EXPECT_FALSE(m_edit.IsPromptShown());
    m_edit.SetText("");
    EXPECT_EQ(OutsideText(), "");
}

} // namespace
