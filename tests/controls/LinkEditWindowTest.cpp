// The link edit: which words are links, what a click opens (through the
// link opener, never a command line built from the text), and the links
// drawn in their colour.
#include "controls/CLinkEdit.h"
#include "tests/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testing_support::PixelCanvas;

// Link edit tests run a multiline edit holding kText, with a recording shell in place of the
// system. IsExistingFile always says no, Ask records the question and declines, and Open records
// the target and show flag and returns shellOpens. ReadHtmlCommand hands out the handler string,
// and Run records the command line it is given. The fixture installs the shell and sets the text
// with no selection. The tests check which words FindLinks marks, which word a press and release
// open, how OpenLink builds a browser command when the shell cannot open, and that links are drawn
// in their colour outside any selection.
class FakeShell : public CLinkOpener::Shell {
public:
    bool IsExistingFile(LPCSTR) override { return false; }
    bool Ask(LPCSTR pszQuestion) override
    {
        questions.push_back(pszQuestion);
        return false;
    }
    bool Open(LPCSTR pszTarget, int nShow) override
    {
        opened.push_back(pszTarget);
        shows.push_back(nShow);
        return shellOpens;
    }
    bool ReadHtmlCommand(CString& strCommand) override
    {
        strCommand = handler.c_str();
        return !handler.empty();
    }
    bool Run(LPCSTR pszCommandLine, int) override
    {
        run.push_back(pszCommandLine);
        return true;
    }

    bool shellOpens = true;
    std::string handler;
    std::vector<std::string> questions, opened, run;
    std::vector<int> shows;
};

// Three links across two lines, plus an ftp address that is not treated as a link.
const char kText[] = "see http://a.example/x and www.b.example\r\nmail mailto:c@d.example or ftp://e now";

class LinkEditWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(controls_test::MakeParentWindow(m_parent, 400, 120));
        // ES_MULTILINE keeps the text after the line break on a second line.
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, CRect(0, 0, 400, 120),
                                  &m_parent, 7));
        // A stock font gives fixed character positions for EM_POSFROMCHAR.
        m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        m_edit.SetShell(&m_shell);
        m_edit.SetWindowText(kText);
        // Clearing the selection matters because a click with a selection opens nothing.
        m_edit.SetSel(0, 0);
    }
    void TearDown() override
    {
        m_edit.DestroyWindow();
        m_parent.DestroyWindow();
        AfxDeleteTempMaps();
    }
    // The middle of character n.
    CPoint CharPoint(int n)
    {
        // The result packs client x and y into the low and high words, so both are cast to short
        // to keep negative values. The offsets move the point inside the character cell.
        const LRESULT pos = m_edit.SendMessage(EM_POSFROMCHAR, static_cast<WPARAM>(n));
        return CPoint(static_cast<short>(LOWORD(pos)) + 2, static_cast<short>(HIWORD(pos)) + 4);
    }
    void Click(CPoint down, CPoint up)
    {
        // Press and release go straight to the window, and the capture is released in case the
        // press took it.
        m_edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
        m_edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
        ::ReleaseCapture();
    }
    static int Find(const char* word) { return static_cast<int>(std::string(kText).find(word)); }

    CWnd m_parent;
    CLinkEdit m_edit;
    FakeShell m_shell;
};

TEST_F(LinkEditWindowTest, WebAndMailAddressesAreTheLinks)
{
    // sizeof counts the terminating zero, so size - 2 is the index of the last character.
    m_edit.FindLinks(0, static_cast<int>(sizeof(kText)) - 2);
    const auto& links = m_edit.GetLinks();
    ASSERT_EQ(links.GetSize(), 3);
    const char* const words[] = {"http://a.example/x", "www.b.example", "mailto:c@d.example"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(links[i].start, Find(words[i])) << words[i];
        // Each link's start is its offset in kText, and its length is the whole word.
        EXPECT_EQ(links[i].length, std::strlen(words[i])) << words[i];
    }
    // A range in the middle of a word still finds the whole word.
    m_edit.FindLinks(Find("a.example"), Find("a.example") + 2);
    ASSERT_EQ(m_edit.GetLinks().GetSize(), 1);
    EXPECT_EQ(m_edit.GetLinks()[0].start, Find("http://a.example/x"));
    EXPECT_EQ(std::string(m_edit.WordAt(CharPoint(Find("example/x")))), "http://a.example/x");
    // A word that is not a link gives an empty string.
    EXPECT_EQ(std::string(m_edit.WordAt(CharPoint(Find("see")))), "");
}

TEST_F(LinkEditWindowTest, AClickWithoutSelectionOpensTheWordItPressed)
{
    // 0xFFFF reaches past the end, so the whole text is scanned.
    m_edit.FindLinks(0, 0xFFFF);
    struct {
        const char* pressed;
        const char* released;
        const char* opened; // "" for nothing
    } const cases[] = {
        {"a.example/x", "example/x", "http://a.example/x"},
        {"b.example", "www.b", "http://www.b.example"}, // "www." opens as a web address
        {"c@d", "mailto", "mailto:c@d.example"},
        {"a.example/x", "b.example", ""}, // released on another link
        {"see", "see", ""},
        {"ftp://e", "ftp://e", ""}, // not a link here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        m_shell.opened.clear();
        // The press is on one word and the release on another, each at that word's first
        // character.
        Click(CharPoint(Find(c.pressed)), CharPoint(Find(c.released)));
        if (c.opened[0] != '\0') {
            ASSERT_EQ(m_shell.opened.size(), 1u);
            EXPECT_EQ(m_shell.opened[0], c.opened);
            EXPECT_EQ(m_shell.shows[0], SW_SHOW);
        } else {
            EXPECT_TRUE(m_shell.opened.empty());
        }
        // The selection is reset so that the next case starts without one.
        m_edit.SetSel(0, 0);
    }
    // Below the last line nothing is a link, and a selection opens nothing.
    m_shell.opened.clear();
    // (30, 110) is below both lines of text, so the press and release find no word.
    Click(CPoint(30, 110), CPoint(30, 110));
    // With part of a link selected, the release opens nothing even over the link.
    m_edit.SetSel(Find("http"), Find("http") + 4);
    m_edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(CharPoint(Find("a.ex")).x, CharPoint(Find("a.ex")).y));
    EXPECT_TRUE(m_shell.opened.empty());
}

// An address the shell cannot open goes to the browser as one quoted
// parameter; an address that would break out of it runs nothing.
TEST_F(LinkEditWindowTest, OpenLinkNeverBuildsACommandFromTheText)
{
    // The shell refuses to open, so OpenLink falls back to the handler command, where %1 is in
    // quotes.
    m_shell.shellOpens = false;
    m_shell.handler = "\"C:\\web\\browser.exe\" \"%1\"";
    EXPECT_TRUE(m_edit.OpenLink("http://a.example/x", SW_SHOW));
    // The address takes the place of %1 inside its quotes, so it stays one parameter.
    EXPECT_EQ(m_shell.run, std::vector<std::string>{"\"C:\\web\\browser.exe\" \"http://a.example/x\""});
    m_shell.run.clear();
    // An address with a quote, an ampersand or a line break is refused, and no command runs.
    EXPECT_FALSE(m_edit.OpenLink("http://a.example/\" -new-window \"file:///C:/x.hta", SW_SHOW));
    EXPECT_FALSE(m_edit.OpenLink("http://a.example/ & calc.exe\r\nx", SW_SHOW));
    EXPECT_TRUE(m_shell.run.empty());
    EXPECT_FALSE(m_edit.OpenLink(nullptr, SW_SHOW));
    // The program path makes OpenLink ask first, and the fake shell's no stops it.
    EXPECT_FALSE(m_edit.OpenLink("C:\\tools\\run.exe", SW_SHOW)) << "asked first, and the answer was no";
    EXPECT_EQ(m_shell.questions.size(), 1u);
}

TEST_F(LinkEditWindowTest, LinksAreDrawnUnderlinedInTheLinkColour)
{
    const COLORREF crLink = RGB(0, 0, 255), crHover = RGB(255, 0, 0);
    m_edit.SetLinkColors(crLink, crHover);
    ::SetCursorPos(390, 600); // away from the edit
    m_edit.UpdateWindow();
    // The edit paints its text first, and the links are then drawn over it.
    m_edit.DrawLinks();
    auto shot = controls_test::CaptureWindow(m_edit.m_hWnd);
    int link = 0, hover = 0;
    for (int y = 0; y < shot->height(); ++y)
        for (int x = 0; x < shot->width(); ++x) {
            link += shot->Pixel(x, y) == crLink;
            hover += shot->Pixel(x, y) == crHover;
        }
    // Across the three addresses, more than 100 pixels must have the link colour and none the
    // hover colour.
    EXPECT_GT(link, 100) << "three addresses in the link colour";
    EXPECT_EQ(hover, 0);
    EXPECT_GT(m_edit.GetLineHeight(), 8);
    // The underline: a run of link-coloured pixels along one row under the first address.
    int longest = 0;
    for (int y = 0; y < shot->height(); ++y) {
        int run = 0;
        for (int x = 0; x < shot->width(); ++x) {
            run = shot->Pixel(x, y) == crLink ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    // A run of more than 40 link-coloured pixels in one row can only be an underline.
    EXPECT_GT(longest, 40);
    shot->SaveBmp(testing_support::OutputPath("link_edit.bmp"));

    // A selection over an address leaves its characters to the selection.
    m_edit.SetSel(0, static_cast<int>(sizeof(kText)) - 1);
    m_edit.UpdateWindow();
    m_edit.DrawLinks();
    auto selected = controls_test::CaptureWindow(m_edit.m_hWnd);
    int inSelection = 0;
    for (int y = 0; y < selected->height(); ++y)
        for (int x = 0; x < selected->width(); ++x)
            inSelection += selected->Pixel(x, y) == crLink;
    EXPECT_EQ(inSelection, 0);
}

} // namespace
