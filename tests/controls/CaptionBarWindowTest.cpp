// The caption bar over a recording main window: its layout, what its clicks
// send, the stretch to the work area, the recent files and its picture.
#include "controls/CCaptionBar.h"
#include "tests/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using controls_test::CRecordingMainWnd;
using controls_test::Received;

// Outer width given to the host; the bar itself is sized to the host's client width in SetUp.
const int kHostWidth = 800;

// A caption bar that looks at its recent-file popup once it is idle, then closes it.
class CLookingCaptionBar : public CCaptionBar {
public:
    // The id and text of each entry of the last popup, in position order.
    std::vector<std::pair<UINT, std::string>> m_items;

protected:
    // WM_ENTERIDLE with MSGF_MENU arrives while the popup's modal loop waits, and lParam is the
    // menu window. Reading the items there and calling EndMenu lets the test's SendMessage return
    // without any user input.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
            HMENU hMenu =
                reinterpret_cast<HMENU>(::SendMessageA(reinterpret_cast<HWND>(lParam), MN_GETHMENU, 0, 0));
            // Cleared first so each popup replaces, rather than adds to, the items seen before.
            m_items.clear();
            for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
                char text[MAX_PATH] = {};
                ::GetMenuStringA(hMenu, static_cast<UINT>(i), text, MAX_PATH, MF_BYPOSITION);
                m_items.emplace_back(::GetMenuItemID(hMenu, i), text);
            }
            ::EndMenu();
            return 0;
        }
        return CCaptionBar::WindowProc(message, wParam, lParam);
    }
};

class CaptionBarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host.SetWindowPos(nullptr, 100, 100, kHostWidth, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
        ASSERT_TRUE(m_bar.CreateCaption(&m_host));
        m_bar.SetIcon(::LoadIcon(nullptr, IDI_APPLICATION));
        m_height = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYMENU) + 2;
        CRect client;
        m_host.GetClientRect(&client);
        m_width = client.Width();
        // The bar spans the host's whole client width, so m_width locates the buttons at the right
        // end.
        m_bar.MoveWindow(0, 0, m_width, m_height);
    }
    void TearDown() override
    {
        m_bar.DestroyWindow();
        AfxDeleteTempMaps();
    }
    CPoint WordCentre(int i) const { return CRect(m_bar.GetWordRect(i)).CenterPoint(); }
    void Release(CPoint pt) { m_bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y)); }
    // Swapping the list out means each check sees only what arrived since the previous Take.
    std::vector<Received> Take()
    {
        std::vector<Received> r;
        r.swap(m_host.m_received);
        return r;
    }

    // The host is declared before the bar, so it is built first and outlives the bar, which
    // TearDown also destroys explicitly.
    CRecordingMainWnd m_host;
    CLookingCaptionBar m_bar;
    int m_height = 0, m_width = 0;
};

TEST_F(CaptionBarWindowTest, WordsAndButtonsSitWhereTheHitTestFindsThem)
{
    const int cC = ::GetSystemMetrics(SM_CYCAPTION), cM = ::GetSystemMetrics(SM_CYMENU);
    for (int i = 0; i < CCaptionBar::WORDS; ++i) {
        // Word i spans x 60 + 70i to 120 + 70i, for example 200 to 260 for word 2, and runs from
        // three pixels below the caption row to the bottom of the menu row.
        EXPECT_EQ(CRect(m_bar.GetWordRect(i)), CRect(60 + 70 * i, cC + 3, 120 + 70 * i, cC + cM)) << i;
        EXPECT_EQ(m_bar.HitTest(WordCentre(i).x, WordCentre(i).y), i);
    }
    // Close sits 12 and tray 32 pixels from the right edge, with nothing at 22 and 4. Rect edges
    // follow the usual rule: left and top hit and right and bottom miss, so x 60 and 119 hit word
    // 0 while 59 and 120 miss. x 125 falls in the gap before word 1 at 130.
    struct {
        CPoint point;
        int hit;
    } cases[] = {
        {{m_width - 12, 12}, CCaptionBar::HIT_CLOSE},
        {{m_width - 32, 12}, CCaptionBar::HIT_TRAY},
        {{m_width - 22, 12}, CCaptionBar::HIT_NONE},
        {{m_width - 4, 12}, CCaptionBar::HIT_NONE},
        {{30, 5}, CCaptionBar::HIT_NONE},
        {{125, cC + 8}, CCaptionBar::HIT_NONE},
        {{59, cC + 8}, CCaptionBar::HIT_NONE},
        {{60, cC + 3}, 0},
        {{119, cC + cM - 1}, 0},
        {{120, cC + 8}, CCaptionBar::HIT_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_bar.HitTest(c.point.x, c.point.y), c.hit) << c.point.x << "," << c.point.y;
}

TEST_F(CaptionBarWindowTest, WordClicksSelectPagesAndASecondClickHides)
{
    struct {
        int word;
        LPARAM before; // the word pressed before the click
        int pressed;   // the word pressed after it
    } clicks[] = {{2, -1, 2}, {2, 2, -1}, {0, -1, 0}, {1, 0, 1}, {6, 1, 6}, {6, 6, -1}};
    for (const auto& c : clicks) {
        Release(WordCentre(c.word));
        auto got = Take();
        ASSERT_EQ(got.size(), 1u) << c.word;
        EXPECT_EQ(got[0].message, WM_SELECT_BAR_PAGE);
        EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(c.word));
        EXPECT_EQ(got[0].lParam, c.before) << c.word;
        EXPECT_EQ(m_bar.GetPressedButton(), c.pressed);
    }
    // Released over nothing or pressed on a word: nothing is sent.
    Release(CPoint(30, 5));
    // A button-down on a word is not a click, so the host must receive nothing.
    m_bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WordCentre(3).x, WordCentre(3).y));
    EXPECT_TRUE(Take().empty());
}

TEST_F(CaptionBarWindowTest, ButtonsHideToTheTrayOrCloseAndEmptyPartsMoveTheWindow)
{
    // Tray, then close, then a press on the empty caption. The press is passed on as
    // WM_NCLBUTTONDOWN with HTCAPTION and the same point, which is how a window lets the system
    // drag it.
    Release(CPoint(m_width - 32, 12));
    Release(CPoint(m_width - 12, 12));
    m_bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 6));
    auto got = Take();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, WM_MINIMIZE_TO_TRAY);
    EXPECT_EQ(got[0].wParam, 0u);
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(got[2].message, static_cast<UINT>(WM_NCLBUTTONDOWN));
    EXPECT_EQ(got[2].wParam, static_cast<WPARAM>(HTCAPTION));
    EXPECT_EQ(got[2].lParam, MAKELPARAM(300, 6));
}

TEST_F(CaptionBarWindowTest, DoubleClickStretchesToTheWorkAreaAndBack)
{
    RECT saved = {};
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETWORKAREA, 0, &saved, 0));
    // A task bar along the top and the left: the stretch keeps clear of it.
    RECT work = {40, 30, saved.right, saved.bottom};
    // This setting is system-wide, and the saved area is put back at the end of the test.
    ASSERT_TRUE(::SystemParametersInfoA(SPI_SETWORKAREA, 0, &work, 0));
    CRect before;
    m_host.GetWindowRect(&before);

    // A double-click on empty caption space stretches the host to the work area. A second
    // double-click restores the rect it had before.
    m_bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 6));
    CRect stretched;
    m_host.GetWindowRect(&stretched);
    EXPECT_TRUE(m_bar.IsStretched());
    EXPECT_EQ(stretched, CRect(work));

    m_bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 6));
    CRect after;
    m_host.GetWindowRect(&after);
    EXPECT_FALSE(m_bar.IsStretched());
    EXPECT_EQ(after, before);
    ::SystemParametersInfoA(SPI_SETWORKAREA, 0, &saved, 0);
}

TEST_F(CaptionBarWindowTest, RightClickListsTheRecentFilesAndOneOpens)
{
    // Multibyte paths check that the text survives the menu unchanged, compared byte for byte as
    // std::string.
    const std::vector<std::string> files = {"C:\\地图\\一.qlmr", "C:\\地图\\二.qlmr", "D:\\三.qlmr",
                                            "E:\\四.qlmr"};
    // The callback returns an empty string for any index past the last file. The test expects
    // exactly the four real entries.
    m_bar.m_recentFile = [&files](int n) {
        return n >= 0 && n < static_cast<int>(files.size()) ? CString(files[static_cast<size_t>(n)].c_str())
                                                            : CString();
    };
    m_bar.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(200, 10));
    ASSERT_EQ(m_bar.m_items.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // Entry ids run from 1722 by position.
        EXPECT_EQ(m_bar.m_items[i].first, 1722u + i);
        EXPECT_EQ(m_bar.m_items[i].second, files[i]);
    }
    // 1724 is 1722 + 2, the third entry, so the host must be asked to open files[2].
    m_bar.SendMessage(WM_COMMAND, 1724, 0);
    auto got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_OPEN_RECENT_FILE);
    EXPECT_EQ(got[0].text, files[2]);

    // With no recent files, the popup has no entries, and nothing reaches the host.
    m_bar.m_recentFile = [](int) { return CString(); };
    m_bar.m_items.clear();
    m_bar.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(200, 10));
    EXPECT_TRUE(m_bar.m_items.empty()) << "an empty popup";
    EXPECT_TRUE(Take().empty());
}

TEST_F(CaptionBarWindowTest, ThePressedWordIsAWhiteTabAndTheRestIsDark)
{
    // Press word 2, hover word 4, then repaint frame and client at once so the window DC copy
    // shows both states.
    Release(WordCentre(2));
    m_bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WordCentre(4).x, WordCentre(4).y));
    m_bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    testing_support::PixelCanvas shot(m_width, m_height);
    // The window DC includes the non-client area, so the shot matches the bar as the screen shows
    // it.
    HDC hdc = ::GetWindowDC(m_bar);
    ::BitBlt(shot.dc(), 0, 0, m_width, m_height, hdc, 0, 0, SRCCOPY);
    ::ReleaseDC(m_bar, hdc);
    shot.SaveBmp(testing_support::OutputPath("caption-bar.bmp"));

    const RECT& pressed = m_bar.GetWordRect(2);
    EXPECT_EQ(shot.Pixel(pressed.left + 3, pressed.bottom - 2), RGB(255, 255, 255)) << "the tab";
    const RECT& hovered = m_bar.GetWordRect(4);
    EXPECT_EQ(shot.Pixel(hovered.left + 3, hovered.bottom - 3), RGB(255, 128, 64)) << "the hovered word";
    const RECT& idle = m_bar.GetWordRect(5);
    COLORREF back = shot.Pixel(idle.left + 2, idle.top + 1);
    EXPECT_LT(GetRValue(back), 0xA0) << "the dark gradient";
    // Equal red and blue mark a grey, not a tinted, background.
    EXPECT_EQ(GetRValue(back), GetBValue(back));
    // x 300 is clear of the words, so the top row against the row near the bottom shows the
    // gradient's direction.
    EXPECT_LT(GetRValue(shot.Pixel(300, 2)), GetRValue(shot.Pixel(300, m_height - 3))) << "darker at the top";
    // The pressed word's text is orange.
    int orange = 0;
    // Counts pure orange pixels in the pressed word's rect; more than five shows its text was
    // drawn in that colour.
    for (int y = pressed.top; y < pressed.bottom; ++y)
        for (int x = pressed.left; x < pressed.right; ++x)
            orange += shot.Pixel(x, y) == RGB(255, 128, 64);
    EXPECT_GT(orange, 5);
}

} // namespace
