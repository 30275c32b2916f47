// The link label: its gradient, 3-D text and blinking, and what a click does.
#include "controls/ButtonLink.h"
#include "controls/CLinkLabel.h"
#include "tests/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::PixelCanvas;

// Every target handed to the link shell during a test, in order. Each case clears it first, so a
// size of one means the click opened exactly one target.
std::vector<std::string> g_linkOpened;
// Stands in for the shell through SetButtonLinkShell, so a click records its target instead of
// opening anything. Returning TRUE reports the open as done.
BOOL RecordLinkOpen(LPCSTR lpszTarget)
{
    g_linkOpened.push_back(lpszTarget);
    return TRUE;
}

// A parent that keeps the codes of the notifications it gets.
class CNotifyParent : public CWnd {
public:
    std::vector<UINT> m_codes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Records the code, then passes every message on to CWnd::WindowProc so default processing
        // still happens.
        if (message == WM_NOTIFY)
            m_codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class LinkLabelWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(controls_test::MakeParentWindow(m_parent, 300, 100));
        ASSERT_TRUE(
            m_label.Create("www.example.com", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 30), &m_parent, 5));
        g_linkOpened.clear();
        // Installed after the label exists and reset to null in TearDown, so no other test
        // inherits the recording shell.
        SetButtonLinkShell(&RecordLinkOpen);
    }
    void TearDown() override
    {
        SetButtonLinkShell(nullptr);
        m_parent.DestroyWindow();
        AfxDeleteTempMaps();
    }
    void Paint(PixelCanvas& canvas) { m_label.PaintTo(CDC::FromHandle(canvas.dc()), CRect(0, 0, 200, 30)); }
    int Count(const PixelCanvas& canvas, COLORREF cr)
    {
        // Counts only pixels that equal the colour exactly; pixels in nearby shades are not
        // counted.
        int n = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                n += canvas.Pixel(x, y) == cr;
        return n;
    }
    CNotifyParent m_parent;
    CLinkLabel m_label;
};

TEST_F(LinkLabelWindowTest, ClicksOpenTheAddressTheMailOrTellTheParent)
{
    struct {
        int type;
        const char* address;
        bool notify;
        const char* opened; // null: nothing opened
    } cases[] = {
        {CLinkLabel::LINK_WEB, "http://www.example.com/地图", false, "http://www.example.com/地图"},
        {CLinkLabel::LINK_WEB, nullptr, false, nullptr}, // the window text has no scheme: refused
        {CLinkLabel::LINK_MAIL, nullptr, false, "mailto:www.example.com"},
        {CLinkLabel::LINK_NONE, nullptr, false, nullptr},
        {CLinkLabel::LINK_WEB, "http://a/", true, nullptr},
    };
    for (const auto& c : cases) {
        g_linkOpened.clear();
        m_parent.m_codes.clear();
        m_label.SetLink(c.type, c.address);
        m_label.SetNotify(c.notify);
        // The press at (5, 5) lies inside the label's 200 by 30 rectangle. No button-up follows,
        // so the press alone must trigger the link.
        m_label.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        if (c.opened != nullptr) {
            ASSERT_EQ(g_linkOpened.size(), 1u) << c.type;
            EXPECT_EQ(g_linkOpened[0], c.opened);
        } else {
            EXPECT_TRUE(g_linkOpened.empty()) << c.type;
        }
        EXPECT_EQ(m_parent.m_codes.size(), c.notify ? 1u : 0u);
        if (c.notify) {
            EXPECT_EQ(m_parent.m_codes[0], static_cast<UINT>(CLinkLabel::NM_LINKCLICK));
        }
    }
}

TEST_F(LinkLabelWindowTest, GradientBlinkAnd3DText)
{
    m_label.SetGradient(true, RGB(0, 0, 0), RGB(255, 255, 255));
    m_label.SetTextColor(RGB(255, 0, 0));
    m_label.Set3DText(true, true, RGB(0, 255, 0));
    PixelCanvas canvas(200, 30);
    Paint(canvas);
    canvas.SaveBmp(testing_support::OutputPath("link-label.bmp"));
    // Samples come from the bottom row, y = 29. The gradient must start black at x = 0, reach a
    // red of at least 250 at x = 199, and have less red at x = 50 than at x = 150.
    EXPECT_EQ(canvas.Pixel(0, 29), RGB(0, 0, 0)) << "the first band";
    COLORREF right = canvas.Pixel(199, 29);
    EXPECT_GE(GetRValue(right), 250) << "the last band reaches the second colour";
    EXPECT_LT(GetRValue(canvas.Pixel(50, 29)), GetRValue(canvas.Pixel(150, 29)));
    EXPECT_GT(Count(canvas, RGB(255, 0, 0)), 10) << "the text";
    EXPECT_GT(Count(canvas, RGB(0, 255, 0)), 10) << "its shadow";

    // Blink mode 1: every other tick the text takes the background's colour.
    m_label.SetGradient(false, 0, 0);
    // The test sends WM_TIMER with BLINK_TIMER itself, so each tick happens exactly when the
    // checks expect it.
    m_label.SetBlink(1, 100000);
    m_label.SendMessage(WM_TIMER, CLinkLabel::BLINK_TIMER);
    EXPECT_TRUE(m_label.IsBlinkOff());
    PixelCanvas off(200, 30);
    Paint(off);
    // With the gradient off the background is COLOR_BTNFACE. An off tick must therefore leave no
    // pixel of any other colour, the text included.
    EXPECT_EQ(off.CountNot(::GetSysColor(COLOR_BTNFACE)), 0) << "nothing but the background";
    m_label.SendMessage(WM_TIMER, CLinkLabel::BLINK_TIMER);
    PixelCanvas on(200, 30);
    Paint(on);
    EXPECT_GT(Count(on, RGB(255, 0, 0)), 10);
    // Blinking is stopped before TearDown destroys the parent.
    m_label.SetBlink(0);
}

TEST(LinkLabelTest, StaticStylesGiveTheTextFlags)
{
    struct {
        DWORD style;
        const char* text;
        UINT flags;
    } cases[] = {
        {SS_LEFT, "a", DT_LEFT | DT_WORDBREAK},
        {SS_CENTER, "a", DT_CENTER | DT_WORDBREAK},
        {SS_RIGHT, "a\tb", DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS},
        {SS_SIMPLE, "a", DT_LEFT},
        {SS_LEFT | SS_CENTERIMAGE, "a", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {SS_LEFT | SS_CENTERIMAGE, "a\r\nb", DT_CENTER},
    };
    // As the cases expect: SS_SIMPLE drops DT_WORDBREAK and a tab adds DT_EXPANDTABS.
    // SS_CENTERIMAGE gives centred, vertically centred single-line text, but only DT_CENTER is
    // left when the text holds a line break.
    for (const auto& c : cases)
        EXPECT_EQ(CLinkLabel::TextFlags(c.style, c.text), c.flags) << c.style << " " << c.text;
}

} // namespace
