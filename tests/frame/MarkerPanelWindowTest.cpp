// The marker panel in a host window of its own: the icons of an Icons
// folder that the test makes, their buttons and layout, the help text when
// there are none, and through the real frame a button that marks the
// selected topic, which the map then draws with the icon.
#include "FrameFixture.h"
#include "IconFiles.h"

#include "frame/CMarkerPanel.h"

#include <algorithm>
#include <set>

using namespace frame_test;
using testing_support::PixelCanvas;
using testing_support::TempDir;

namespace {

// A program folder whose Icons folder the test fills.
class IconFolder {
public:
    // Makes the Icons folder inside the temporary program folder; every file and subfolder the
    // test adds is placed under it.
    IconFolder() { ::CreateDirectoryA(Icons().c_str(), nullptr); }
    // Deletes files first, then subfolders newest first, then Icons itself, because a folder is
    // only removed once it is empty; the TempDir member is destroyed only after this body has run.
    ~IconFolder()
    {
        for (const std::string& path : m_files)
            ::DeleteFileA(path.c_str());
        for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it)
            ::RemoveDirectoryA(it->c_str());
        ::RemoveDirectoryA(Icons().c_str());
    }
    // Built from the temporary folder on each call, so the result is always the Icons folder of
    // this program folder.
    std::string Icons() const { return m_dir.File("Icons"); }
    const std::string& ProgramDir() const { return m_dir.path(); }
    // The path is recorded before the write, so the destructor deletes it even when the write
    // fails; a failed ASSERT_TRUE here returns from this helper only, and the test goes on.
    void AddFile(const std::string& name, const std::vector<BYTE>& bytes)
    {
        m_files.push_back(Icons() + "\\" + name);
        ASSERT_TRUE(testing_support::WriteFileBytes(m_files.back(), bytes.data(), bytes.size()));
    }
    void AddFolder(const std::string& name)
    {
        m_folders.push_back(Icons() + "\\" + name);
        ASSERT_TRUE(::CreateDirectoryA(m_folders.back().c_str(), nullptr));
    }

private:
    TempDir m_dir;
    // Both lists keep the order of creation, which the destructor walks in reverse for folders.
    std::vector<std::string> m_files, m_folders;
};

// A visible top-level window that holds the panel, as the side pane would.
class Host : public CWnd {
public:
    // A visible popup at the screen origin; WS_CLIPCHILDREN keeps its own painting off the panel,
    // so captures show the panel's pixels.
    Host(int cx, int cy)
    {
        CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, cx, cy, nullptr, nullptr);
    }
};

// The program folder is set before Create, and the tests read the icon count right after Create
// with nothing in between; a failed Create yields nullptr, which each test asserts against.
std::unique_ptr<CMarkerPanel> MakePanel(CWnd& host, const std::string& programDir, int cx, int cy)
{
    auto panel = std::make_unique<CMarkerPanel>();
    panel->SetProgramDir(programDir.c_str());
    if (!panel->Create("", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, cx, cy), &host, 2002))
        return nullptr;
    return panel;
}

// Repaints the window and its children, erasing first, then copies its screen rectangle from the
// screen, so whatever lies on top of it there is captured too; each shot is also saved under the
// given name.
std::unique_ptr<PixelCanvas> Capture(CWnd& wnd, const char* pictureName)
{
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testing_support::PumpMessages();
    CRect rc;
    wnd.GetWindowRect(&rc);
    auto shot = std::make_unique<PixelCanvas>(rc.Width(), rc.Height());
    HDC hScreen = ::GetDC(nullptr);
    ::BitBlt(shot->dc(), 0, 0, rc.Width(), rc.Height(), hScreen, rc.left, rc.top, SRCCOPY);
    ::ReleaseDC(nullptr, hScreen);
    shot->SaveBmp(testing_support::OutputPath(pictureName));
    return shot;
}

// Pixels equal to the colour are the total minus those that differ; for a 200 x 300 shot with
// 59000 other pixels that gives 1000.
int CountColour(const PixelCanvas& shot, COLORREF colour)
{
    return shot.width() * shot.height() - shot.CountNot(colour);
}

// Reads the middle of a 16 x 16 solid icon; RGBQUAD holds its channels in another order than
// COLORREF, so the colour is rebuilt.
COLORREF ImageColour(const CRasterImage* image)
{
    RGBQUAD q = image->GetPixelColor(8, 8);
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// Three distinct colours, so the set comparison shows each loaded button came from a different
// file.
const COLORREF kColours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};

} // namespace

// Files only, and only those that load: a folder named like an icon and a
// damaged file take no button, and no id is left empty.
TEST(MarkerPanel, LoadsTheIconFilesOfTheIconsFolder)
{
    IconFolder folder;
    folder.AddFile("红.ico", SolidIcon(kColours[0]));
    folder.AddFolder("文件夹.ico");
    folder.AddFile("绿.ico", SolidIcon(kColours[1]));
    folder.AddFile("damaged.ico", {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    folder.AddFile("蓝.ico", SolidIcon(kColours[2]));
    folder.AddFile("empty.ico", {});
    folder.AddFile("not-an-icon.txt", SolidIcon(RGB(9, 9, 9)));
    Host host(200, 300);
    auto panel = MakePanel(host, folder.ProgramDir(), 200, 300);
    ASSERT_NE(panel, nullptr);

    // Of the seven entries added, only the three solid icons count.
    ASSERT_EQ(panel->GetIconCount(), 3);
    std::set<COLORREF> colours;
    for (int i = 0; i < 3; ++i) {
        // Button ids run on from 1801 with no gaps, so ids 1801 to 1803 are the three loaded
        // icons; the order of files among them is not checked, only their colours.
        CWnd* button = panel->GetDlgItem(1801 + i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->m_hWnd, panel->GetButton(i).m_hWnd);
        EXPECT_NE(panel->GetButton(i).GetIcon(0), nullptr);
        const CRasterImage* image = panel->GetIcons().GetImage(1801 + i);
        ASSERT_NE(image, nullptr) << i;
        EXPECT_EQ(image->GetWidth(), 16u);
        colours.insert(ImageColour(image));
    }
    EXPECT_EQ(colours, std::set<COLORREF>(std::begin(kColours), std::end(kColours)));
    EXPECT_EQ(panel->GetDlgItem(1804), nullptr);
    EXPECT_EQ(panel->GetIcons().GetImage(1804), nullptr);
    // With icons loaded no help box is made.
    EXPECT_EQ(panel->GetHelpBox().m_hWnd, nullptr);

    // The buttons show their icons on the white panel.
    const auto shot = Capture(host, "marker-panel-icons.bmp");
    for (COLORREF colour : kColours)
        EXPECT_GE(CountColour(*shot, colour), 16 * 16) << std::hex << colour;
    // The bottom-right corner of the 200 x 300 host lies past every button and shows the panel's
    // white.
    EXPECT_EQ(shot->Pixel(190, 290), RGB(255, 255, 255));
}

// 30 x 30 buttons on a 32-pixel pitch 8 pixels in; at most 48 icons.
TEST(MarkerPanel, LaysOutAtMost48ButtonsInColumns)
{
    IconFolder folder;
    // Fifty files, of which only 48 load, taking ids 1801 to 1848.
    for (int i = 0; i < 50; ++i)
        folder.AddFile("icon" + std::to_string(i) + ".ico", SolidIcon(RGB(i * 5, 100, 200)));
    Host host(400, 600);
    auto panel = MakePanel(host, folder.ProgramDir(), 100, 600);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetIconCount(), 48);
    EXPECT_NE(panel->GetDlgItem(1848), nullptr);
    EXPECT_EQ(panel->GetDlgItem(1849), nullptr);

    // Button rectangles in the panel's client coordinates.
    auto ButtonRect = [&panel](int i) {
        CRect rc;
        panel->GetButton(i).GetWindowRect(&rc);
        panel->ScreenToClient(&rc);
        return rc;
    };
    // Columns are (width - 18) / 32; a button at row r and column c sits at (8 + 32c, 8 + 32r).
    // For width 100, icon 47 is row 47 / 2 = 23, column 1: (40, 744).
    struct Case {
        int width, icon;
        CRect rect;
    } const cases[] = {
        {100, 2, CRect(8, 40, 38, 70)},                                      // (100 - 18) / 32 = 2 columns
        {100, 47, CRect(40, 744, 70, 774)},                                  // row 23, column 1
        {200, 2, CRect(72, 8, 102, 38)},                                     // 5 columns
        {200, 7, CRect(72, 40, 102, 70)},   {40, 7, CRect(72, 40, 102, 70)}, // too narrow: the buttons stay
        {50, 7, CRect(8, 232, 38, 262)},                                     // one column
    };
    for (const Case& c : cases) {
        // The cases run in order: width 40 gives no whole column, so the 200-wide layout must
        // still be in place, and icon 7 stays at row 1, column 2.
        panel->MoveWindow(0, 0, c.width, 600);
        EXPECT_EQ(ButtonRect(c.icon), c.rect) << c.width << " " << c.icon;
    }
}

TEST(MarkerPanel, WithoutIconsShowsTheHelpTextOverTheWholePanel)
{
    // The two folders without icons: an Icons folder holding only a subfolder, and a program
    // folder with no Icons folder at all.
    IconFolder withFolderOnly;
    withFolderOnly.AddFolder("only-a-folder.ico");
    TempDir noIconsFolder;
    for (const std::string& dir : {withFolderOnly.ProgramDir(), noIconsFolder.path()}) {
        SCOPED_TRACE(dir);
        Host host(250, 300);
        auto panel = MakePanel(host, dir, 250, 300);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetIconCount(), 0);
        CEdit& help = panel->GetHelpBox();
        ASSERT_NE(help.m_hWnd, nullptr);
        // The help box takes id 1800, just below the first button id.
        EXPECT_EQ(help.GetDlgCtrlID(), 1800);
        EXPECT_TRUE(help.GetStyle() & ES_READONLY);
        char text[1024] = {};
        help.GetWindowText(text, sizeof(text));
        // The help text names the program folder given to the panel.
        const std::string expected =
            "\r\n状态:\r\n\r\n您没有准备自定义图标。\r\n\r\n提示：\r\n\r\n请在“" + dir +
            "”目录下建立名为Icons的子目录，放置你喜欢的ICO文件，它们就会在程序运行时被自动加载！";
        EXPECT_EQ(text, expected);

        // The help box follows the panel's size and fills it.
        panel->MoveWindow(0, 0, 180, 260);
        CRect rc;
        help.GetWindowRect(&rc);
        EXPECT_EQ(rc.Size(), CSize(180, 260));

        // Dark text on white.
        const auto shot = Capture(host, "marker-panel-help.bmp");
        // A pixel is dark when its three channels sum below 384, about half of the 765 maximum;
        // only the panel's 180 x 260 area is read.
        int dark = 0;
        for (int y = 0; y < 260; ++y)
            for (int x = 0; x < 180; ++x) {
                const COLORREF c = shot->Pixel(x, y);
                dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 384;
            }
        EXPECT_GT(dark, 200);
        // More than half of the 46800 pixels of that area must be white.
        EXPECT_GT(CountColour(*shot, RGB(255, 255, 255)), 180 * 260 / 2);
    }
}

// A button press marks the selected topic of the frame's active map with
// that icon, and the map draws it.
TEST_F(FrameTest, AMarkerPanelButtonMarksTheSelectedTopic)
{
    IconFolder folder;
    const COLORREF magenta = RGB(255, 0, 255);
    folder.AddFile("品红.ico", SolidIcon(magenta));
    auto panel = std::make_unique<CMarkerPanel>();
    panel->SetProgramDir(folder.ProgramDir().c_str());
    // The panel is a hidden child of the frame; only its icon list and command handling are used.
    ASSERT_TRUE(panel->Create("", WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 200, 200), frame, 2002));
    ASSERT_EQ(panel->GetIconCount(), 1);
    panel->SetOwnerFrame(frame);
    // The frame's markers then read the panel's own images, as the pointer check below confirms.
    frame->GetCustomMarkers().AttachPanelIcons(&panel->GetIcons());
    frame->ShowWindow(SW_SHOW);
    AddTopics({"带标记的主题"});
    CMapTreeNode* topic = View().GetSelectedTopic();

    EXPECT_EQ(CountColour(*Capture(View(), "marker-panel-before.bmp"), magenta), 0);
    // Sent as the button itself would send it: its id with BN_CLICKED and its handle.
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(1801, BN_CLICKED),
                       reinterpret_cast<LPARAM>(panel->GetButton(0).m_hWnd));
    EXPECT_EQ(topic->m_icon.m_nFlag, 1);
    EXPECT_EQ(topic->m_icon.m_nValue, 1801);
    EXPECT_TRUE(frame->IsMapChanged(&View()));
    EXPECT_EQ(frame->GetCustomMarkers().GetImage(1801), panel->GetIcons().GetImage(1801));
    EXPECT_GE(CountColour(*Capture(View(), "marker-panel-applied.bmp"), magenta), 16 * 16);

    // Detached so the frame's markers no longer point at the panel's icons, which go with the
    // panel when the test returns.
    frame->GetCustomMarkers().AttachPanelIcons(nullptr);
}
