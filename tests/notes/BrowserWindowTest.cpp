// The browser host window: the manual resource, local files and their
// pictures, the fixed page, the notifications and their order, cancelling,
// frames and creation failures.
#include "notes/CBrowserWnd.h"
#include "notes/HtmlDomHelpers.h"
#include "resources/resource.h"
#include "support/TestSupport.h"
#include "tests/notes/NotePictureFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies each notification's fields so that tests can check codes, ids, addresses, text and
// progress after the message has returned.
struct Received {
    UINT code;
    WPARAM wParam;
    UINT_PTR idFrom;
    std::string url, text;
    long progress, progressMax;
};
// Filled by ParentProc and read by the tests. It is cleared in SetUp and again before each step
// that counts notifications.
std::vector<Received> g_received;
// ParentProc returns this for NOTIFY_BEFORE_NAVIGATE; a non-zero value cancels that navigation.
LRESULT g_answerToBefore = 0;

// Records every WM_NOTIFY by reading lParam as a CBrowserNotify, whose hdr is the standard header.
// Every other message goes to the default procedure.
LRESULT CALLBACK ParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* n = reinterpret_cast<const CBrowserNotify*>(lParam);
        g_received.push_back({n->hdr.code, wParam, n->hdr.idFrom, n->url.GetString(), n->text.GetString(),
                              n->progress, n->progressMax});
        return n->hdr.code == CBrowserWnd::NOTIFY_BEFORE_NAVIGATE ? g_answerToBefore : 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

class BrowserTest : public ::testing::Test {
protected:
    // RegisterClassA's result is not checked: after the first test the class already exists, the
    // call fails, and CreateWindowExA still finds the class.
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &ParentProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "BrowserTestParent";
        ::RegisterClassA(&wc);
        m_hParent = ::CreateWindowExA(0, "BrowserTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400,
                                      nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_hParent, nullptr);
        // Wraps the raw handle so that browsers can be created as its children. TearDown detaches
        // it before DestroyWindow, so the CWnd never owns the window.
        m_parent.Attach(m_hParent);
        g_received.clear();
        g_answerToBefore = 0;
    }
    void TearDown() override
    {
        m_parent.Detach();
        ::DestroyWindow(m_hParent);
    }
    // The body's text content is what each test compares to decide what a page shows.
    std::wstring Text(CBrowserWnd& b) { return b.GetHtmlDocument()->GetBody()->GetTextContent(); }
    std::vector<UINT> Codes()
    {
        std::vector<UINT> codes;
        for (const auto& r : g_received)
            codes.push_back(r.code);
        return codes;
    }

    HWND m_hParent = nullptr;
    CWnd m_parent;
};

} // namespace

TEST_F(BrowserTest, ShowsTheManualResourceInChinese)
{
    CBrowserWnd browser;
    RECT rc = {0, 0, 600, 400};
    ASSERT_TRUE(browser.Create(WS_CHILD | WS_VISIBLE, rc, &m_parent, 19789));
    browser.LoadHtmlResource(IDR_MANUAL);
    std::wstring text = Text(browser);
    EXPECT_NE(text.find(L"Quillmere 使用说明"), std::wstring::npos);
    EXPECT_NE(text.find(L"插入表格"), std::wstring::npos);
    EXPECT_EQ(browser.GetHtmlDocument()->GetElementsByTagName(L"TD").size(), 8u);
    EXPECT_TRUE(browser.GetView().IsReadOnly());
    testing_support::PixelCanvas canvas(600, 400);
    RECT all = {0, 0, 600, 400};
    // Paints the whole layout to an offscreen canvas and saves it. More than 2000 non-white pixels
    // means the page was actually drawn.
    browser.GetView().GetLayout().Paint(canvas.dc(), all, 0, NoteStop(), NoteStop());
    canvas.SaveBmp(testing_support::OutputPath("browser-manual.bmp"));
    EXPECT_GT(canvas.CountNot(RGB(255, 255, 255)), 2000);
    // typing does nothing in a page
    ::SendMessageW(browser.GetView().GetSafeHwnd(), WM_CHAR, 'x', 1);
    EXPECT_EQ(Text(browser), text);
    // a missing resource shows an empty page
    browser.LoadHtmlResource(9999);
    EXPECT_EQ(Text(browser), L"");
}

TEST_F(BrowserTest, DecodesResourcesByTheirForm)
{
    struct Case {
        std::vector<BYTE> bytes;
        std::wstring expected;
    };
    // Encodes a wide string as UTF-16 little-endian, low byte first, optionally behind the FF FE
    // mark. For example, L'<' (0x003C) becomes 3C 00.
    auto wide = [](const wchar_t* s, bool bom) {
        std::vector<BYTE> b;
        if (bom)
            b = {0xFF, 0xFE};
        for (; *s; ++s) {
            b.push_back(static_cast<BYTE>(*s & 0xFF));
            b.push_back(static_cast<BYTE>(*s >> 8));
        }
        return b;
    };
    // Four forms: UTF-16 with the mark, UTF-16 without it, single-byte code page bytes, and no
    // bytes at all, which gives an empty string.
    const Case cases[] = {
        {wide(L"<p>中文</p>", true), L"<p>中文</p>"},
        {wide(L"<html><body>中</body></html>", false), L"<html><body>中</body></html>"},
        {{0x3C, 0x42, 0x3E, 0xD6, 0xD0, 0xCE, 0xC4}, L"<B>中文"}, // GB2312 bytes
        {{}, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBrowserWnd::DecodeHtmlResource(c.bytes.data(), c.bytes.size()), c.expected);
}

TEST_F(BrowserTest, NavigationSendsEveryNotificationInOrder)
{
    testing_support::TempDir dir;
    std::string path = dir.File("page.htm");
    const char page[] =
        "<HTML><HEAD><TITLE>\xB1\xEA\xCC\xE2</TITLE></HEAD><BODY><DIV>\xD6\xD0\xCE\xC4</DIV></BODY></HTML>";
    ASSERT_TRUE(testing_support::WriteFileBytes(path, page, sizeof(page) - 1));
    CBrowserWnd browser;
    RECT rc = {0, 0, 600, 400};
    ASSERT_TRUE(browser.Create(WS_CHILD | WS_VISIBLE, rc, &m_parent, 19727));
    // Drops whatever Create itself sent, so that only this navigation's notifications are counted.
    g_received.clear();
    browser.Navigate(path.c_str());
    testing_support::PumpMessages();
    // The codes in order. The cancelling step below shows that 0 is NOTIFY_BEFORE_NAVIGATE; entry
    // 3 carries progress 100 and entry 7 carries the title.
    const std::vector<UINT> expected = {0, 2, 3, 3, 4, 5, 6, 7, 1};
    EXPECT_EQ(Codes(), expected);
    for (const auto& r : g_received) {
        // Both wParam and the header's idFrom carry the id given to Create.
        EXPECT_EQ(r.wParam, 19727u);
        EXPECT_EQ(r.idFrom, 19727u) << "a real NMHDR";
    }
    EXPECT_EQ(g_received.front().url, path);
    EXPECT_EQ(g_received.back().url, path);
    // The title comes through as the file's own bytes, unconverted.
    EXPECT_EQ(g_received[7].text, "\xB1\xEA\xCC\xE2") << "the page's title";
    EXPECT_EQ(g_received[3].progress, 100);
    EXPECT_EQ(Text(browser), L"中文");

    // a parent that answers the first notification with non-zero cancels
    g_received.clear();
    // A non-zero answer to the first notification ends everything: only code 0 arrives, and both
    // the text and the location stay those of the earlier page.
    g_answerToBefore = 1;
    browser.Navigate("C:\\elsewhere.htm");
    testing_support::PumpMessages();
    EXPECT_EQ(Codes(), std::vector<UINT>{0});
    EXPECT_EQ(Text(browser), L"中文");
    EXPECT_EQ(browser.GetLocationURL(), CString(path.c_str()));

    // events of another browser object (a frame of the page) are dropped
    g_received.clear();
    g_answerToBefore = 0;
    CBrowserWnd other;
    ASSERT_TRUE(other.Create(WS_CHILD, rc, &m_parent, 5));
    // Creating the other browser may notify the parent, so the list is cleared again.
    g_received.clear();
    VARIANT url;
    VariantInit(&url);
    // The handlers are called directly, with the other control's dispatch as the source. The
    // browser reports only its own control's events, so nothing reaches the parent.
    browser.DocumentComplete(other.GetControlDispatch(), &url);
    browser.NavigateComplete2(other.GetControlDispatch(), &url);
    VARIANT_BOOL cancel = VARIANT_TRUE;
    browser.BeforeNavigate2(other.GetControlDispatch(), &url, nullptr, nullptr, nullptr, nullptr, &cancel);
    EXPECT_TRUE(g_received.empty());
}

// A local page's pictures with relative addresses are the files beside it.
TEST_F(BrowserTest, ALocalPageShowsThePicturesBesideIt)
{
    testing_support::TempDir dir;
    ASSERT_TRUE(::CreateDirectoryA(dir.File("images").c_str(), nullptr));
    // A 40 x 20 GIF whose left and right halves are kLeft and kRight, placed in a subfolder so
    // that the page's relative address must be resolved.
    ASSERT_TRUE(note_pictures::WriteHalves(dir.File("images\\p.gif"), 40, 20, RASTER_FORMAT_GIF));
    const std::string path = dir.File("page.htm");
    const char page[] = "<HTML><BODY><IMG src=\"images/p.gif\"></BODY></HTML>";
    ASSERT_TRUE(testing_support::WriteFileBytes(path, page, sizeof(page) - 1));
    CBrowserWnd browser;
    RECT rc = {0, 0, 600, 400};
    ASSERT_TRUE(browser.Create(WS_CHILD | WS_VISIBLE, rc, &m_parent, 19727));
    browser.Navigate(path.c_str());
    testing_support::PumpMessages();
    const CNoteLayout& layout = browser.GetView().GetLayout();
    ASSERT_EQ(layout.GetPieces().size(), 1u);
    const CNoteLayout::Piece& p = layout.GetPieces()[0];
    EXPECT_EQ(p.width, 40);
    // The picture sits on the first line's baseline. Sampling 10 pixels above it at x + 5 and x +
    // 35 therefore lands inside its left and right halves.
    const int baseline = layout.GetLines()[0].y + layout.GetLines()[0].ascent;
    auto shot = testing_support::CaptureWindow(browser.GetView().GetSafeHwnd());
    EXPECT_EQ(shot->Pixel(p.x + 5, baseline - 10), note_pictures::kLeft);
    EXPECT_EQ(shot->Pixel(p.x + 35, baseline - 10), note_pictures::kRight);
    // The manual, a resource, has no folder: the same address finds nothing.
    browser.LoadHtmlResource(IDR_MANUAL);
    // A resource gives the view no picture folder, so relative picture addresses resolve to
    // nothing.
    EXPECT_EQ(browser.GetView().GetPictureFolder(), L"");
}

TEST_F(BrowserTest, AddressesItCannotShowGetTheFixedPage)
{
    CBrowserWnd browser;
    RECT rc = {0, 0, 600, 400};
    ASSERT_TRUE(browser.Create(WS_CHILD | WS_VISIBLE, rc, &m_parent, 19727));
    // Markup inside an address, a missing local file and an unhandled scheme each get the fixed
    // page. The address appears there as text; no B element shows it was never parsed.
    const char* const addresses[] = {"http://example.com/<b>x</b>", "C:\\no\\such\\file.htm", "ftp://host/a"};
    for (const char* address : addresses) {
        browser.Navigate(address);
        testing_support::PumpMessages();
        std::wstring text = Text(browser);
        EXPECT_NE(text.find(L"无法显示该网页"), std::wstring::npos) << address;
        EXPECT_NE(text.find(AnsiToWide(address)), std::wstring::npos) << "the address shows as text";
        EXPECT_TRUE(browser.GetHtmlDocument()->GetElementsByTagName(L"B").empty());
    }
}

namespace {

// Cancels its own navigations: the first document never comes.
class RefusingBrowser : public CBrowserWnd {
public:
    // Returning TRUE cancels every navigation, including the first one that Create waits for.
    BOOL OnBeforeNavigate2(LPCSTR, LPCSTR, const BYTE*, DWORD, LPCSTR) override { return TRUE; }
};

// Loses its page loads: the first document never comes, within the bound.
class StuckBrowser : public CBrowserWnd {
public:
    // Shortens the wait for the first document so that creation fails quickly.
    StuckBrowser() { m_dwReadyTimeout = 200; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Swallows WM_LOAD_PAGE, so no page ever loads and Create's wait runs out.
        return message == WM_LOAD_PAGE ? 0 : CBrowserWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST_F(BrowserTest, CreationFailsCleanlyWithoutAFirstDocument)
{
    RECT rc = {0, 0, 300, 200};
    RefusingBrowser refusing;
    // A failed Create returns FALSE and leaves no window handle.
    EXPECT_FALSE(refusing.Create(WS_CHILD | WS_VISIBLE, rc, &m_parent, 7));
    EXPECT_EQ(refusing.m_hWnd, nullptr);
    StuckBrowser stuck;
    EXPECT_FALSE(stuck.Create(WS_CHILD | WS_VISIBLE, rc, &m_parent, 8));
    EXPECT_EQ(stuck.m_hWnd, nullptr);
    // Neither failure leaves a child window under the parent.
    EXPECT_EQ(::GetWindow(m_hParent, GW_CHILD), nullptr) << "nothing is left behind";
}

TEST_F(BrowserTest, ResizingKeepsTheViewFillingTheWindow)
{
    CBrowserWnd browser;
    RECT rc = {0, 0, 600, 400};
    ASSERT_TRUE(browser.Create(WS_CHILD | WS_VISIBLE, rc, &m_parent, 19727));
    // The view follows the host's size, keeps the id IDC_BROWSER, and the host has no WS_BORDER.
    browser.SetWindowPos(nullptr, 0, 0, 320, 240, SWP_NOZORDER);
    RECT view;
    ::GetWindowRect(browser.GetView().GetSafeHwnd(), &view);
    EXPECT_EQ(view.right - view.left, 320);
    EXPECT_EQ(view.bottom - view.top, 240);
    EXPECT_EQ(::GetDlgCtrlID(browser.GetView().GetSafeHwnd()), CBrowserWnd::IDC_BROWSER);
    EXPECT_EQ(::GetWindowLongPtrA(browser.m_hWnd, GWL_STYLE) & WS_BORDER, 0);
}
