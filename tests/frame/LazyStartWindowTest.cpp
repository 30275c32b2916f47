// What the start leaves for later, and that it still works when the user
// gets there: the system libraries of the file and print dialogs are not
// loaded by the start, and the open and print commands still reach the
// system; the tab strip's tool tip window is not made by the start, and the
// tab's tip still shows when the pointer rests on the tab; the side pane is
// not made by the start, and the first page asked for, by a command or by a
// topic's link mark, brings it; the marker page is not made by the start,
// and the maps still draw its icons. The common controls are loaded by the
// first image list or tip, and the tray is still handed the program's icon.
// The built-in marker images are decoded when first shown. The library of
// COM automation (hosted pages) is loaded by its first use, and the
// notebook's editor, the first window to ask for COM, still takes dropped
// text.
#include "DialogCloser.h"
#include "FrameFixture.h"
#include "IconFiles.h"
#include "controls/CBuiltInMarkers.h"
#include "controls/ControlMessages.h"
#include "frame/CMarkerPanel.h"
#include "frame/CNotebookPanel.h"
#include "frame/CSidePane.h"
#include "frame/CWebPanel.h"
#include "resources/resource.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

using namespace frame_test;

namespace {

// The tool tip windows of this thread with tools of hOwner.
std::vector<HWND> ToolTipsOf(HWND hOwner)
{
    struct Search {
        HWND hOwner;
        std::vector<HWND> found;
    } search{hOwner, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM lParam) {
            auto* s = reinterpret_cast<Search*>(lParam);
            char name[32] = {};
            ::GetClassNameA(hWnd, name, sizeof(name));
            TOOLINFOA tool = {};
            tool.cbSize = TTTOOLINFOA_V2_SIZE;
            if (std::strcmp(name, TOOLTIPS_CLASSA) == 0 &&
                ::SendMessageA(hWnd, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool)) &&
                tool.hwnd == s->hOwner)
                s->found.push_back(hWnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// An icon's pixels, drawn at 16 x 16 over one background colour.
std::vector<COLORREF> IconPixels(HICON hIcon, COLORREF background)
{
    const int size = 16;
    testing_support::PixelCanvas canvas(size, size, background);
    ::DrawIconEx(canvas.dc(), 0, 0, hIcon, size, size, 0, nullptr, DI_NORMAL);
    ::GdiFlush();
    std::vector<COLORREF> pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels.push_back(canvas.Pixel(x, y));
    return pixels;
}

} // namespace

using LazyStartTest = FrameTest;

TEST_F(LazyStartTest, TheStartLoadsNeitherTheFileDialogsNorThePrintSpooler)
{
    EXPECT_EQ(::GetModuleHandleA("comdlg32.dll"), nullptr);
    EXPECT_EQ(::GetModuleHandleA("winspool.drv"), nullptr);
}

TEST_F(LazyStartTest, TheOpenCommandStillShowsTheSystemsFileDialog)
{
    AfxFileDialogHook answers = AfxSetFileDialogHook(nullptr);
    DialogCloser closer;
    Command(ID_FILE_OPEN_MAP);
    AfxSetFileDialogHook(answers);
    EXPECT_EQ(closer.opened, 1);
    EXPECT_NE(::GetModuleHandleA("comdlg32.dll"), nullptr);
    EXPECT_TRUE(View().GetFilePath().IsEmpty()) << "a closed dialog opens nothing";
}

TEST_F(LazyStartTest, ThePrintCommandStillAsksTheSpoolerForAPrinter)
{
    DialogCloser closer;
    Command(ID_FILE_PRINT_MAP);
    EXPECT_NE(::GetModuleHandleA("winspool.drv"), nullptr);
    // this machine may have no printer: then a message says so, else the
    // system's print dialog opens
    EXPECT_EQ(dialogs.asked.size() + static_cast<size_t>(closer.opened), 1u);
}

TEST_F(LazyStartTest, TheTabsTipIsMadeOnTheFirstPointerMoveAndShowsOverTheTab)
{
    CDocTabCtrl& strip = frame->GetTabStrip();
    EXPECT_TRUE(ToolTipsOf(strip.m_hWnd).empty()) << "the start makes no tool tip window";

    // The pointer comes to rest on the tab's label; the move goes through
    // the program's message loop, which hands it to the strip first.
    const CPoint label = strip.GetItem(strip.GetCurSel())->rcText.CenterPoint();
    CPoint screen = label;
    strip.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    strip.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(label.x, label.y));
    std::vector<HWND> tips;
    for (int i = 0; i < 500; ++i) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!app->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        tips = ToolTipsOf(strip.m_hWnd);
        if (tips.size() == 1 && ::IsWindowVisible(tips[0]))
            break;
        ::Sleep(10);
    }
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_TRUE(::IsWindowVisible(tips[0]));
    char text[80] = {};
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.lpszText = text;
    ::SendMessageA(tips[0], TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "文件尚未命名");
}

// The common controls, which keep the side pane's images and the tips, are
// loaded by the first image list or tip, not by the start.
TEST_F(LazyStartTest, TheStartLoadsNoCommonControlsAndThePanesButtonsStillGetTheirImages)
{
    EXPECT_EQ(::GetModuleHandleA("comctl32.dll"), nullptr);
    Bar(PAGE_VIEW, 11);
    EXPECT_NE(::GetModuleHandleA("comctl32.dll"), nullptr);
    CImageList* pLists = frame->GetNavPane().GetImageLists();
    for (int i : {0, 1}) {
        EXPECT_EQ(pLists[i].GetImageCount(), 5) << i;
        int cx = 0, cy = 0;
        EXPECT_TRUE(pLists[i].GetIconSize(cx, cy));
        EXPECT_EQ(cx, i == 0 ? 24 : 16);
    }
}

TEST_F(LazyStartTest, TheStartLoadsNoAutomationAndTheNotebooksEditorStillTakesDrops)
{
    EXPECT_EQ(::GetModuleHandleA("oleaut32.dll"), nullptr);
    Bar(PAGE_VIEW, 11);
    CSciEditCtrl& editor = frame->GetNotebookPanel().GetEditor();
    ASSERT_NE(editor.m_hWnd, nullptr);
    EXPECT_NE(::GetPropA(editor.m_hWnd, "OleDropTargetInterface"), nullptr);
}

// What the tray shows is the icon handed to the shell: the program's own
// small icon, over a light and a dark background alike (its mask too).
TEST_F(LazyStartTest, TheTrayIsHandedTheProgramsOwnIcon)
{
    ASSERT_TRUE(frame->HasTrayIcon());
    const NOTIFYICONDATAA& data = frame->GetTrayIcon().GetNotifyData();
    EXPECT_TRUE(data.uFlags & NIF_ICON);
    ASSERT_NE(data.hIcon, nullptr);
    HICON hOwn = static_cast<HICON>(
        ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(hOwn, nullptr);
    for (COLORREF background : {RGB(255, 255, 255), RGB(0, 0, 0)})
        EXPECT_EQ(IconPixels(data.hIcon, background), IconPixels(hOwn, background)) << background;
    ::DestroyIcon(hOwn);
}

// The start, whose map shows no marker, decodes no marker image; the bar's
// marker page decodes the ten of the category it shows, and those only.
TEST_F(LazyStartTest, TheStartDecodesNoMarkerImageAndTheMarkerPageOnlyItsCategory)
{
    CCommandBar& bar = frame->GetCommandBar();
    const auto decoded = [&bar] {
        std::vector<int> images;
        for (int n = 0; n < CBuiltInMarkers::COUNT; ++n)
            if (bar.GetMarkerImages().IsDecoded(n))
                images.push_back(n);
        return images;
    };
    EXPECT_EQ(decoded(), std::vector<int>{});
    frame->SendMessage(WM_SELECT_BAR_PAGE, PAGE_MARKERS, -1);
    ASSERT_TRUE(bar.IsVisible());
    bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    const std::vector<int> page = decoded();
    EXPECT_EQ(page.size(), 10u);
    for (int n : page)
        EXPECT_EQ(n / 10, page.front() / 10) << "one category: " << n;
    bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(decoded(), page) << "a second paint of the page decodes nothing more";
    for (int n = 0; n < CBuiltInMarkers::COUNT; ++n)
        EXPECT_NE(bar.GetMarkerImages().Get(n), nullptr) << n;
    EXPECT_EQ(decoded().size(), static_cast<size_t>(CBuiltInMarkers::COUNT));
}

TEST_F(LazyStartTest, TheSidePaneIsMadeByTheFirstPageCommandBesideTheMap)
{
    EXPECT_EQ(frame->GetSidePane().m_hWnd, nullptr) << "the start makes no side pane";
    EXPECT_EQ(frame->GetNavPane().m_hWnd, nullptr);

    // The notebook from the command bar's view page.
    Bar(PAGE_VIEW, 11);
    CSidePane& pane = frame->GetSidePane();
    ASSERT_NE(pane.m_hWnd, nullptr);
    EXPECT_TRUE(pane.IsWindowVisible());
    NavPaneCtrlEx& nav = frame->GetNavPane();
    ASSERT_EQ(nav.GetPaneCount(), 5);
    EXPECT_EQ(nav.GetActivePane(), nav.GetPane(2));
    EXPECT_TRUE(frame->GetNotebookPanel().IsWindowVisible());
    CRect rcPane, rcView, rcClient;
    pane.GetWindowRect(&rcPane);
    View().GetWindowRect(&rcView);
    frame->ScreenToClient(&rcPane);
    frame->ScreenToClient(&rcView);
    frame->GetClientRect(&rcClient);
    EXPECT_EQ(rcPane.Width(), 250);
    EXPECT_EQ(rcPane.right, rcClient.right);
    EXPECT_EQ(rcView.right, rcPane.left);

    // The same command again hides the pane it made.
    Bar(PAGE_VIEW, 11);
    EXPECT_FALSE(pane.IsWindowVisible());
    View().GetWindowRect(&rcView);
    frame->ScreenToClient(&rcView);
    EXPECT_EQ(rcView.right, rcClient.right);
}

TEST_F(LazyStartTest, ALinkMarkOpensTheBrowserPageBeforeTheSidePaneIsMade)
{
    ASSERT_EQ(frame->GetSidePane().m_hWnd, nullptr);
    const std::string page = dir.File("linked.htm");
    testing_support::WriteFileBytes(page, "<HTML><BODY>linked</BODY></HTML>", 32);
    CMapTreeNode* pTopic = View().GetSelectedTopic();
    View().SetTopicText(pTopic, page.c_str(), CMapBase::EncodeTopicText(page.c_str(), pTopic->m_crText));
    ASSERT_TRUE(View().AddLinkMarker());
    View().UpdateWindow();
    const CRect box = View().FindTopicEntry(pTopic)->GetBox() + View().GetOrigin();
    const CPoint mark(box.right - 4, box.CenterPoint().y);
    View().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(mark.x, mark.y));
    testing_support::PumpMessages();

    ASSERT_NE(frame->GetSidePane().m_hWnd, nullptr);
    EXPECT_TRUE(frame->GetSidePane().IsWindowVisible());
    EXPECT_EQ(frame->GetNavPage(), 4);
    CWebPanel& web = frame->GetWebPanel();
    ASSERT_NE(web.m_hWnd, nullptr);
    EXPECT_TRUE(web.IsWindowVisible());
    EXPECT_STREQ(web.GetBrowser().GetLocationURL(), page.c_str());
    EXPECT_TRUE(dialogs.asked.empty()) << "the link is not handed to the system";
}

namespace {

// The program started with an Icons folder of the test's own beside it.
class IconsApp : public CMapApp {
public:
    explicit IconsApp(const std::string& programDir) : m_programDir(programDir) {}

protected:
    CMainFrame* NewMainFrame() override
    {
        CMainFrame* pFrame = CMapApp::NewMainFrame();
        pFrame->GetMarkerPanel().SetProgramDir(m_programDir.c_str());
        return pFrame;
    }

private:
    std::string m_programDir;
};

class LazyMarkerPageTest : public FrameTest {
protected:
    std::unique_ptr<CMapApp> NewApp() override
    {
        const std::string icons = programDir.File("Icons");
        ::CreateDirectoryA(icons.c_str(), nullptr);
        const std::vector<BYTE> icon = SolidIcon(kMagenta);
        testing_support::WriteFileBytes(icons + "\\品红.ico", icon.data(), icon.size());
        return std::make_unique<IconsApp>(programDir.path());
    }
    // How many pixels of the map on the screen have the colour.
    int OnScreen(COLORREF colour, const char* pictureName)
    {
        View().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
        testing_support::PumpMessages();
        CRect rc;
        View().GetWindowRect(&rc);
        testing_support::PixelCanvas shot(rc.Width(), rc.Height());
        HDC hScreen = ::GetDC(nullptr);
        ::BitBlt(shot.dc(), 0, 0, rc.Width(), rc.Height(), hScreen, rc.left, rc.top, SRCCOPY);
        ::ReleaseDC(nullptr, hScreen);
        shot.SaveBmp(testing_support::OutputPath(pictureName));
        return rc.Width() * rc.Height() - shot.CountNot(colour);
    }

    static constexpr COLORREF kMagenta = RGB(255, 0, 255);
    testing_support::TempDir programDir;
};

} // namespace

TEST_F(LazyMarkerPageTest, TheMapsDrawTheMarkerIconsBeforeTheirPageIsMade)
{
    EXPECT_EQ(frame->GetMarkerPanel().m_hWnd, nullptr) << "the start makes no marker page";
    ASSERT_NE(frame->GetCustomMarkers().GetImage(CMarkerPanel::ID_MARKER_ICON_FIRST), nullptr);

    AddTopics({"带标记的主题"});
    CMapTreeNode* topic = View().GetSelectedTopic();
    EXPECT_EQ(OnScreen(kMagenta, "lazy-marker-before.bmp"), 0);
    frame->ApplyMarkerIcon(CMarkerPanel::ID_MARKER_ICON_FIRST);
    EXPECT_EQ(topic->m_icon.m_nValue, CMarkerPanel::ID_MARKER_ICON_FIRST);
    EXPECT_GE(OnScreen(kMagenta, "lazy-marker-drawn.bmp"), 16 * 16);
    EXPECT_EQ(frame->GetMarkerPanel().m_hWnd, nullptr);

    // The page, shown, offers the same icon as its button.
    frame->ShowMarkerPage();
    CMarkerPanel& page = frame->GetMarkerPanel();
    ASSERT_NE(page.m_hWnd, nullptr);
    EXPECT_TRUE(page.IsWindowVisible());
    ASSERT_EQ(page.GetIconCount(), 1);
    EXPECT_TRUE(page.GetButton(0).IsWindowVisible());
    EXPECT_EQ(page.GetHelpBox().m_hWnd, nullptr);
}
