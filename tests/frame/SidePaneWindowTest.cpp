// The frame's side pane: docking at the right, resizing from its left edge,
// its five pages, the notebook's long texts, the note typed in the note page
// reaching the map and its file, the pages refilled whenever the map on
// screen changes, and the browser page.
#include "canvas/MapMessages.h"
#include "document/CRecoveryJournal.h"
#include "frame/CMapOccManager.h"
#include "frame/CNotePanel.h"
#include "frame/CSidePane.h"
#include "notes/CCustomControlSite.h"
#include "notes/CExternalDispatch.h"
#include "notes/HtmlDomHelpers.h"
#include "tests/frame/FrameFixture.h"

#include <algorithm>
#include <fstream>
#include <functional>

namespace {

using frame_test::FrameTest;

class SidePaneTest : public FrameTest {
protected:
    CSidePane& Pane() { return frame->GetSidePane(); }
    bool PaneShown() { return (Pane().GetStyle() & WS_VISIBLE) != 0; }
    // A child's rectangle in the frame's client coordinates.
    CRect InFrame(CWnd& wnd)
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        frame->ScreenToClient(&rc);
        return rc;
    }
    CRect FrameClient()
    {
        CRect rc;
        frame->GetClientRect(&rc);
        return rc;
    }
    void SaveScreenshot(const char* name)
    {
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
        testing_support::PumpMessages();
        CRect rc;
        frame->GetWindowRect(&rc);
        testing_support::PixelCanvas canvas(rc.Width(), rc.Height());
        HDC hdc = ::GetDC(nullptr);
        ::BitBlt(canvas.dc(), 0, 0, rc.Width(), rc.Height(), hdc, rc.left, rc.top, SRCCOPY);
        ::ReleaseDC(nullptr, hdc);
        canvas.SaveBmp(testing_support::OutputPath(name));
    }
    // A ready note editor (its first document arrives as a posted message).
    CHtmlEditor* NoteEditor()
    {
        testing_support::PumpMessages();
        CHtmlEditor* pEditor = frame->GetNotePanel().GetEditor();
        // The editor becomes ready on its clean-up tick: send the tick
        // rather than wait for its timer.
        if (pEditor != nullptr && !pEditor->IsReady())
            ::SendMessageA(pEditor->m_hWnd, WM_TIMER, CHtmlEditor::TIMER_CLEANUP, 0);
        return pEditor != nullptr && pEditor->IsReady() ? pEditor : nullptr;
    }
    // Characters typed into the note page's editor.
    void TypeIntoNote(CHtmlEditor* pEditor, const std::wstring& text)
    {
        for (wchar_t ch : text)
            ::SendMessageW(pEditor->GetView().GetSafeHwnd(), WM_CHAR, ch, 1);
    }
    // The note that the map's recovery file gives back.
    std::string RecoveredNote()
    {
        const std::vector<unsigned char> bytes =
            testing_support::ReadFileBytes(View().GetRecoveryPath().GetString());
        const std::string text = CRecoveryJournal::Restore(std::string(bytes.begin(), bytes.end()));
        const size_t digest = text.find("<Digest2>");
        return digest == std::string::npos ? std::string() : text.substr(digest);
    }
    // Saves the map on screen to a new file and opens it again.
    std::string SaveAndReopen(const char* name)
    {
        const std::string path = dir.File(name);
        dialogs.paths = {path};
        Command(ID_FILE_SAVE_MAP_AS);
        Command(ID_FILE_CLOSE_MAP);
        frame->SendMessage(WM_OPEN_RECENT_FILE, 0, reinterpret_cast<LPARAM>(path.c_str()));
        return path;
    }
};

TEST_F(SidePaneTest, DocksAtTheRightWhenShownAndTakesNoRoomWhenHidden)
{
    EXPECT_FALSE(PaneShown());
    EXPECT_EQ(InFrame(View()).right, FrameClient().right);
    frame->ShowNotebookPage();
    ASSERT_TRUE(PaneShown());
    const CRect rcPane = InFrame(Pane());
    EXPECT_EQ(rcPane.Width(), 250);
    EXPECT_EQ(rcPane.right, FrameClient().right);
    // Between the bars at the top and the tab strip at the bottom, which is
    // laid out first and spans the whole width.
    EXPECT_EQ(rcPane.top, InFrame(frame->GetCaptionBar()).bottom);
    EXPECT_EQ(rcPane.bottom, InFrame(frame->GetTabStrip()).top);
    EXPECT_EQ(InFrame(frame->GetTabStrip()).right, FrameClient().right);
    EXPECT_EQ(InFrame(View()).right, rcPane.left);
    // The navigation pane inside: 3 pixels off the left, 1 off the top.
    CRect rcNav = InFrame(frame->GetNavPane());
    EXPECT_EQ(rcNav, CRect(rcPane.left + 3, rcPane.top + 1, rcPane.right, rcPane.bottom));
    // Asked for again, the same page hides the pane and the map gets the room back.
    frame->ShowNotebookPage();
    EXPECT_FALSE(PaneShown());
    EXPECT_EQ(InFrame(View()).right, FrameClient().right);
}

TEST_F(SidePaneTest, EachCommandShowsItsPage)
{
    struct Page {
        void (CMainFrame::*show)();
        CWnd* (*window)(CMainFrame&);
        const char* shot;
    } const pages[] = {
        {&CMainFrame::ShowMarkerPage, [](CMainFrame& f) -> CWnd* { return &f.GetMarkerPanel(); },
         "side-markers.bmp"},
        {&CMainFrame::ShowNotePage, [](CMainFrame& f) -> CWnd* { return &f.GetNotePanel(); },
         "side-note.bmp"},
        {&CMainFrame::ShowNotebookPage, [](CMainFrame& f) -> CWnd* { return &f.GetNotebookPanel(); },
         "side-notebook.bmp"},
        {&CMainFrame::ShowBrowserPage, [](CMainFrame& f) -> CWnd* { return &f.GetWebPanel(); },
         "side-web.bmp"},
        {&CMainFrame::ShowHelpPage, [](CMainFrame& f) -> CWnd* { return &f.GetManualPanel(); },
         "side-manual.bmp"},
    };
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 2,
                       reinterpret_cast<LPARAM>("笔记本的第一行\r\nint main() { return 0; } // 注释"));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(pages[i].shot);
        (frame->*pages[i].show)();
        EXPECT_TRUE(PaneShown());
        EXPECT_EQ(frame->GetNavPage(), i + 1);
        EXPECT_EQ(frame->GetNavPane().GetActivePane(), frame->GetNavPane().GetPane(i));
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(pages[j].window(*frame)->IsWindowVisible() != FALSE, i == j) << j;
        // The page fills the navigation pane between its caption and its strip.
        CRect rcPage;
        pages[i].window(*frame)->GetWindowRect(&rcPage);
        frame->GetNavPane().ScreenToClient(&rcPage);
        EXPECT_EQ(rcPage, frame->GetNavPane().GetPaneAreaRect());
        EXPECT_GT(rcPage.Width(), 200);
        EXPECT_GT(rcPage.Height(), 300);
        SaveScreenshot(pages[i].shot);
    }
}

// Every page is made when it is first shown, by a command or by its button
// in the pane's strip, and then holds what the frame gave it before (the
// marker icons, which the maps draw, are loaded without their page).
TEST_F(SidePaneTest, APageIsMadeWhenItIsFirstShownWithWhatItWasGivenBefore)
{
    NavPaneCtrlEx& nav = frame->GetNavPane();
    CWnd* const later[] = {&frame->GetMarkerPanel(), &frame->GetNotePanel(), &frame->GetNotebookPanel(),
                           &frame->GetWebPanel(), &frame->GetManualPanel()};
    for (CWnd* pPage : later)
        EXPECT_EQ(pPage->m_hWnd, nullptr) << "no page waits made and hidden from the start";

    const char kNotebook[] = "还没有窗口时写进笔记本";
    const char kNote[] = "<HTML><BODY><DIV>Given before the page was made</DIV></BODY></HTML>";
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 2, reinterpret_cast<LPARAM>(kNotebook));
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 3, reinterpret_cast<LPARAM>(kNote));
    EXPECT_STREQ(frame->GetNotebookPanelText(), kNotebook);
    EXPECT_NE(frame->GetNotePanelHtml().Find("Given before the page was made"), -1);

    // The notebook by its button in the strip, as a click gives it.
    frame->ShowMarkerPage();
    ASSERT_NE(frame->GetMarkerPanel().m_hWnd, nullptr);
    EXPECT_TRUE(frame->GetMarkerPanel().IsWindowVisible());
    const CPoint at = nav.GetPane(2)->rcButton.CenterPoint();
    nav.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    nav.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    ASSERT_NE(frame->GetNotebookPanel().m_hWnd, nullptr);
    EXPECT_EQ(nav.GetActivePane(), nav.GetPane(2));
    EXPECT_TRUE(frame->GetNotebookPanel().IsWindowVisible());
    EXPECT_STREQ(frame->GetNotebookPanel().GetEditor().GetText(TRUE), kNotebook);
    EXPECT_EQ(frame->GetNotePanel().m_hWnd, nullptr);

    // The note by its command.
    frame->ShowNotePage();
    ASSERT_NE(frame->GetNotePanel().m_hWnd, nullptr);
    CHtmlEditor* pEditor = NoteEditor();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_NE(CString(pEditor->GetHTML()).Find("Given before the page was made"), -1);
    EXPECT_NE(frame->GetNotePanelHtml().Find("Given before the page was made"), -1);
    // the editor fills the page, whose size came before the editor was ready
    CRect rcPage, rcEditor;
    frame->GetNotePanel().GetWindowRect(&rcPage);
    pEditor->GetWindowRect(&rcEditor);
    EXPECT_EQ(rcEditor.Size(), rcPage.Size());
    EXPECT_EQ(frame->GetWebPanel().m_hWnd, nullptr);
    EXPECT_EQ(frame->GetManualPanel().m_hWnd, nullptr);
}

TEST_F(SidePaneTest, ThePaneIsResizedFromItsLeftEdgeDownToFiftyPixels)
{
    frame->ShowHelpPage();
    CRect rc;
    Pane().GetWindowRect(&rc);
    const int y = rc.CenterPoint().y;
    EXPECT_EQ(Pane().SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.left, y)), HTLEFT);
    EXPECT_EQ(Pane().SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.left + 2, y)), HTLEFT);
    EXPECT_NE(Pane().SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rc.left + 3, y)), HTLEFT);
    MINMAXINFO mmi = {};
    Pane().SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, 50);

    const int right = InFrame(Pane()).right;
    for (int width : {320, 30, 180}) {
        SCOPED_TRACE(width);
        CRect rcDrag = InFrame(Pane());
        rcDrag.left = rcDrag.right - width;
        Pane().SendMessage(WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&rcDrag));
        const int expected = width < 50 ? 50 : width;
        EXPECT_EQ(rcDrag.Width(), expected);
        EXPECT_EQ(Pane().GetWidth(), expected);
        EXPECT_EQ(InFrame(Pane()).Width(), expected);
        EXPECT_EQ(InFrame(Pane()).right, right);
        EXPECT_EQ(InFrame(View()).right, InFrame(Pane()).left);
    }
    EXPECT_EQ(Pane().SendMessage(WM_EXITSIZEMOVE), 1);
}

// A drag of the pane's edge ends with the pane on top of its siblings:
// Wine's size loop raises the window it sized, after the loop's end. The
// next layout still gives the pane only the room between the bars, so the
// caption bar's buttons and the tab strip stay uncovered.
TEST_F(SidePaneTest, AfterADragOfItsEdgeTheNextLayoutKeepsThePaneBetweenTheBars)
{
    frame->ShowHelpPage();
    CRect rcDrag = InFrame(Pane());
    rcDrag.left -= 60;
    Pane().SendMessage(WM_ENTERSIZEMOVE);
    Pane().SendMessage(WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&rcDrag));
    Pane().SendMessage(WM_EXITSIZEMOVE);
    Pane().SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The next layout: the frame made a little smaller.
    CRect rcFrame;
    frame->GetWindowRect(&rcFrame);
    frame->SetWindowPos(nullptr, 0, 0, rcFrame.Width() - 20, rcFrame.Height() - 20,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    const CRect rcPane = InFrame(Pane());
    const CRect rcCaption = InFrame(frame->GetCaptionBar());
    const CRect rcTabs = InFrame(frame->GetTabStrip());
    EXPECT_EQ(rcPane.Width(), 310);
    EXPECT_EQ(rcPane.right, FrameClient().right);
    EXPECT_EQ(rcPane.top, rcCaption.bottom);
    EXPECT_EQ(rcPane.bottom, rcTabs.top);
    EXPECT_EQ(rcCaption.right, FrameClient().right) << "the caption bar spans the frame";
    EXPECT_EQ(rcTabs.right, FrameClient().right) << "so does the tab strip";
    EXPECT_EQ(InFrame(View()).right, rcPane.left);

    // On screen the close button's glyph, light on the bar's dark top, is
    // there to be clicked.
    SaveScreenshot("side-pane-after-drag.bmp");
    CRect rcBar;
    frame->GetCaptionBar().GetWindowRect(&rcBar);
    testing_support::PixelCanvas shot(rcBar.Width(), rcBar.Height());
    HDC hdc = ::GetDC(nullptr);
    ::BitBlt(shot.dc(), 0, 0, rcBar.Width(), rcBar.Height(), hdc, rcBar.left, rcBar.top, SRCCOPY);
    ::ReleaseDC(nullptr, hdc);
    // The brightest channel of the brightest pixel near a point.
    auto brightest = [&shot](int cx, int cy) {
        int best = 0;
        for (int y = cy - 3; y <= cy + 3; ++y)
            for (int x = cx - 3; x <= cx + 3; ++x) {
                const COLORREF c = shot.Pixel(x, y);
                best = std::max({best, int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c))});
            }
        return best;
    };
    const int close = rcBar.Width() - 17;
    EXPECT_LT(brightest(close - 10, 9), 100) << "the bar beside the button is dark";
    EXPECT_GT(brightest(close, 9), 180) << "the close button's glyph is light";
}

// The notebook keeps every byte of a long text, however long, and the map
// keeps it through its file; the cut used to fall inside a character.
TEST_F(SidePaneTest, TheNotebookHoldsTextsLongerThanFortyKilobytes)
{
    std::string text = "a";
    while (text.size() < 50000)
        text += "笔记第一行，中文与ASCII混排。\r\n";
    ASSERT_GT(text.size(), 40960u);
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 2, reinterpret_cast<LPARAM>(text.c_str()));
    EXPECT_EQ(std::string(frame->GetNotebookPanelText()), text);
    // The map reads it back through the frame, and its file keeps it.
    EXPECT_EQ(std::string(View().GetPaneText(1)), text);
    SaveAndReopen("notebook.qlmr");
    EXPECT_EQ(std::string(View().GetNotebookText()), text);
    EXPECT_EQ(std::string(frame->GetNotebookPanelText()), text);
}

TEST_F(SidePaneTest, ANoteTypedInTheNotePageReachesTheMapAndItsFile)
{
    frame->ShowNotePage();
    CHtmlEditor* pEditor = NoteEditor();
    ASSERT_NE(pEditor, nullptr);
    HWND hView = pEditor->GetView().GetSafeHwnd();
    for (char ch : std::string("Note 42 "))
        ::SendMessageW(hView, WM_CHAR, static_cast<WPARAM>(ch), 1);
    ::SendMessageA(hView, WM_CHAR, 0xD6, 1); // 中 as a GBK pair
    ::SendMessageA(hView, WM_CHAR, 0xD0, 1);
    ::SendMessageW(hView, WM_IME_CHAR, 0x6587, 1); // 文
    const CString strHtml = frame->GetNotePanelHtml();
    EXPECT_NE(strHtml.Find("Note 42 &#x4E2D;&#x6587;"), -1) << strHtml.GetString();
    // Every snapshot stores the page's note into the map; so does a save.
    View().PushSnapshot();
    EXPECT_NE(View().GetNoteHtml().Find("Note 42 &#x4E2D;&#x6587;"), -1);
    const std::string path = SaveAndReopen("note.qlmr");
    EXPECT_NE(View().GetNoteHtml().Find("Note 42 &#x4E2D;&#x6587;"), -1) << View().GetNoteHtml().GetString();
    EXPECT_NE(frame->GetNotePanelHtml().Find("Note 42"), -1);
    // The page shows it again.
    testing_support::PumpMessages();
    EXPECT_NE(frame->GetNotePanelHtml().Find("Note 42 &#x4E2D;&#x6587;"), -1);
}

// An address typed into the note page becomes a link as the blank after it
// is typed, and the map keeps the link through a save.
TEST_F(SidePaneTest, AnAddressTypedInTheNotePageIsSavedAsALink)
{
    frame->ShowNotePage();
    CHtmlEditor* pEditor = NoteEditor();
    ASSERT_NE(pEditor, nullptr);
    TypeIntoNote(pEditor, L"see www.example.com and");
    const char kLink[] = "see <A href=\"http://www.example.com\">www.example.com</A> and";
    EXPECT_NE(frame->GetNotePanelHtml().Find(kLink), -1) << frame->GetNotePanelHtml().GetString();
    SaveScreenshot("side-note-link.bmp");
    SaveAndReopen("link.qlmr");
    EXPECT_NE(View().GetNoteHtml().Find(kLink), -1) << View().GetNoteHtml().GetString();
}

// A note edit is an edit of the map: every close asks to save it.
TEST_F(SidePaneTest, ANoteEditAsksToBeSavedOnEveryClose)
{
    frame->ShowNotePage();
    CHtmlEditor* pEditor = NoteEditor();
    ASSERT_NE(pEditor, nullptr);
    ASSERT_FALSE(frame->IsMapChanged(&View()));
    const std::vector<std::function<void()>> closes = {
        [&] { Command(ID_FILE_CLOSE_MAP); },                     // 关闭
        [&] { frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }, // Alt+F4
        [&] { frame->SendMessage(WM_CLOSE); },
    };
    for (size_t i = 0; i < closes.size(); ++i) {
        SCOPED_TRACE(i);
        TypeIntoNote(pEditor, L"note " + std::to_wstring(i));
        dialogs.asked.clear();
        dialogs.answers = {IDCANCEL};
        closes[i]();
        ASSERT_TRUE(::IsWindow(frame->m_hWnd));
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, "当前文档未保存，是否保存?");
        EXPECT_TRUE(frame->IsMapChanged(&View()));
        EXPECT_NE(frame->GetNotePanelHtml().Find(("note " + std::to_string(i)).c_str()), -1)
            << frame->GetNotePanelHtml().GetString();
    }
}

// What the note page holds reaches the recovery file once the user leaves
// the note, and undo on the map takes a note edit back like any other.
TEST_F(SidePaneTest, ANoteEditReachesTheRecoveryFileAndTheMapsUndo)
{
    frame->ShowNotePage();
    CHtmlEditor* pEditor = NoteEditor();
    ASSERT_NE(pEditor, nullptr);
    ::SetFocus(pEditor->GetView().GetSafeHwnd());
    TypeIntoNote(pEditor, L"first words");
    View().SetFocus();
    EXPECT_NE(RecoveredNote().find("first words"), std::string::npos) << RecoveredNote();
    ::SetFocus(pEditor->GetView().GetSafeHwnd());
    TypeIntoNote(pEditor, L" second");
    View().SetFocus();
    EXPECT_NE(RecoveredNote().find("first words second"), std::string::npos) << RecoveredNote();

    Bar(PAGE_EDIT, 0); // undo
    EXPECT_NE(frame->GetNotePanelHtml().Find("first words"), -1);
    EXPECT_EQ(frame->GetNotePanelHtml().Find("second"), -1) << frame->GetNotePanelHtml().GetString();
    Bar(PAGE_EDIT, 0);
    EXPECT_STREQ(frame->GetNotePanelHtml(), "");
    Bar(PAGE_EDIT, 1); // redo
    Bar(PAGE_EDIT, 1);
    EXPECT_NE(frame->GetNotePanelHtml().Find("first words second"), -1)
        << frame->GetNotePanelHtml().GetString();
    // Typed and undone on the map before the note was stored: the edit is
    // the step that goes.
    ::SetFocus(pEditor->GetView().GetSafeHwnd());
    TypeIntoNote(pEditor, L" third");
    Bar(PAGE_EDIT, 0);
    EXPECT_NE(frame->GetNotePanelHtml().Find("first words second"), -1)
        << frame->GetNotePanelHtml().GetString();
    EXPECT_EQ(frame->GetNotePanelHtml().Find("third"), -1);
}

// The note editor's messages are owned by the frame's window tree: the
// user cannot type on while "Unsupported Tags" waits for an answer.
TEST_F(SidePaneTest, TheNoteEditorsMessagesAreModalInTheFrame)
{
    frame->ShowNotePage();
    CHtmlEditor* pEditor = NoteEditor();
    ASSERT_NE(pEditor, nullptr);
    dialogs.asked.clear();
    dialogs.answers = {IDOK};
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 3, reinterpret_cast<LPARAM>("<DIV>a</DIV><SCRIPT>x()</SCRIPT>"));
    ::SendMessageA(pEditor->m_hWnd, WM_TIMER, CHtmlEditor::TIMER_CLEANUP, 0);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].caption, "Unsupported Tags");
    ASSERT_NE(dialogs.asked[0].owner, nullptr);
    EXPECT_EQ(::GetAncestor(dialogs.asked[0].owner, GA_ROOT), frame->m_hWnd);
}

// A note typed and not yet stored goes with its map when another tab opens.
TEST_F(SidePaneTest, ANoteTypedBeforeANewTabStaysWithItsMap)
{
    frame->ShowNotePage();
    CHtmlEditor* pEditor = NoteEditor();
    ASSERT_NE(pEditor, nullptr);
    TypeIntoNote(pEditor, L"kept with the first map");
    frame->NewDraftTab();
    EXPECT_STREQ(frame->GetNotePanelHtml(), "");
    frame->ActivateView(0);
    EXPECT_NE(frame->GetNotePanelHtml().Find("kept with the first map"), -1);
    EXPECT_TRUE(frame->IsMapChanged(&View()));
}

// A map opened and saved keeps its own note: the pages are refilled from
// every map that comes on screen, never left with the previous one's.
TEST_F(SidePaneTest, ThePagesAreRefilledAfterLoadCloseNewAndImport)
{
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 3, reinterpret_cast<LPARAM>("<P>甲图的注释</P>"));
    frame->SendMessage(WM_MAP_FRAME_REQUEST, 2, reinterpret_cast<LPARAM>("甲图的笔记"));
    const std::string first = SaveAndReopen("first.qlmr");
    EXPECT_NE(frame->GetNotePanelHtml().Find("甲图的注释"), -1);
    // A map without a note: the page is empty, and saving it writes no note.
    Command(ID_FILE_CLOSE_MAP);
    EXPECT_STREQ(frame->GetNotePanelHtml(), "");
    EXPECT_STREQ(frame->GetNotebookPanelText(), "");
    AddTopics({"乙"});
    const std::string second = SaveAndReopen("second.qlmr");
    EXPECT_STREQ(View().GetNoteHtml(), "");
    EXPECT_STREQ(frame->GetNotePanelHtml(), "");
    EXPECT_STREQ(View().GetNotebookText(), "");
    // Opening the first again brings its texts back.
    frame->SendMessage(WM_OPEN_RECENT_FILE, 0, reinterpret_cast<LPARAM>(first.c_str()));
    EXPECT_NE(frame->GetNotePanelHtml().Find("甲图的注释"), -1);
    EXPECT_STREQ(frame->GetNotebookPanelText(), "甲图的笔记");
    // A new scratch map starts empty; back on the first tab the first map's texts return.
    frame->NewDraftTab();
    EXPECT_STREQ(frame->GetNotePanelHtml(), "");
    EXPECT_STREQ(frame->GetNotebookPanelText(), "");
    frame->ActivateView(0);
    EXPECT_STREQ(frame->GetNotebookPanelText(), "甲图的笔记");
    // An import replaces the texts with the imported map's (none).
    const std::string outline = dir.File("outline.txt");
    std::ofstream(outline) << "中心\n\t分支\n";
    dialogs.paths = {outline};
    Bar(PAGE_FILE, 18);
    EXPECT_STREQ(frame->GetNotePanelHtml(), "");
    EXPECT_STREQ(frame->GetNotebookPanelText(), "");
}

TEST_F(SidePaneTest, TheBrowserPageLoadsWhatIsTypedAndKeepsItsPageShown)
{
    const std::string page = dir.File("page.htm");
    std::ofstream(page) << "<HTML><BODY><P>local page</P></BODY></HTML>";
    frame->ShowBrowserPage();
    CWebPanel& web = frame->GetWebPanel();
    CRect rcPanel, rcBrowser;
    web.GetClientRect(&rcPanel);
    web.GetBrowser().GetWindowRect(&rcBrowser);
    web.ScreenToClient(&rcBrowser);
    EXPECT_EQ(rcBrowser, CRect(0, 22, rcPanel.right, rcPanel.bottom));
    // Enter in the address box and the Go button load alike.
    web.GetAddressBox().SetText(page.c_str());
    web.SendMessage(WM_PROMPTEDIT_ENTER);
    testing_support::PumpMessages();
    EXPECT_STREQ(web.GetBrowser().GetLocationURL(), page.c_str());
    web.GetBrowser().Navigate("about:blank");
    testing_support::PumpMessages();
    web.SendMessage(WM_COMMAND, MAKEWPARAM(CWebPanel::IDC_WEB_GO, BN_CLICKED),
                    reinterpret_cast<LPARAM>(web.GetGoButton().m_hWnd));
    testing_support::PumpMessages();
    EXPECT_STREQ(web.GetBrowser().GetLocationURL(), page.c_str());
    // A link shown while the page is shown: the address box shows it and
    // the page stays shown.
    frame->ShowUrlInBrowserPage("http://example.com/");
    testing_support::PumpMessages();
    CString strAddress;
    web.GetAddressBox().GetText(strAddress);
    EXPECT_STREQ(strAddress, "http://example.com/");
    EXPECT_TRUE(PaneShown());
    EXPECT_TRUE(web.GetBrowser().IsWindowVisible());
    EXPECT_STREQ(web.GetBrowser().GetLocationURL(), "http://example.com/");
    SaveScreenshot("side-web-link.bmp");
}

// A page's link to another machine's share is not followed there: the page
// says the program does not connect instead of the share being opened. A
// link beside the page still opens.
TEST_F(SidePaneTest, ThePagesLinksToAnotherMachineAreNotOpened)
{
    std::ofstream(dir.File("beside.htm")) << "<HTML><BODY><P>beside</P></BODY></HTML>";
    const char* const links[] = {"file://host/share/x.htm", "file:////host/share/x.htm",
                                 "\\\\host\\share\\x.htm", "//host/share/x.htm", "beside.htm"};
    const std::string page = dir.File("links.htm");
    {
        std::ofstream out(page);
        out << "<HTML><BODY>";
        for (const char* link : links)
            out << "<DIV><A href=\"" << link << "\">" << link << "</A></DIV>";
        out << "</BODY></HTML>";
    }
    frame->ShowBrowserPage();
    CWebPanel& web = frame->GetWebPanel();
    CNoteView& view = web.GetBrowser().GetView();
    for (const char* link : links) {
        web.GetAddressBox().SetText(page.c_str());
        web.SendMessage(WM_PROMPTEDIT_ENTER);
        testing_support::PumpMessages();
        ASSERT_STREQ(web.GetBrowser().GetLocationURL(), page.c_str());
        // a click in the middle of the link
        POINT at = {-1, -1};
        for (const CNoteLayout::Piece& piece : view.GetLayout().GetPieces()) {
            if (piece.href != nullptr && *piece.href == AnsiToWide(link)) {
                const CNoteLayout::Line& line = view.GetLayout().GetLines()[piece.line];
                at = {piece.x + piece.width / 2, line.y + line.height / 2 - view.GetScrollY()};
                break;
            }
        }
        ASSERT_GE(at.x, 0) << link;
        ::SendMessageW(view.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        ::SendMessageW(view.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        testing_support::PumpMessages();
        const std::wstring shown = web.GetBrowser().GetHtmlDocument()->GetBody()->GetTextContent();
        if (std::string(link) == "beside.htm") {
            EXPECT_EQ(shown, L"beside");
        } else {
            EXPECT_NE(shown.find(L"本程序不连接网络"), std::wstring::npos) << link << "\n"
                                                                           << WideToAnsi(shown).GetString();
            EXPECT_NE(std::string(web.GetBrowser().GetLocationURL()), page)
                << link << ": the link was followed";
        }
    }
}

TEST_F(SidePaneTest, TheHelpPageShowsTheManual)
{
    frame->ShowHelpPage();
    CNoteDocument* pDocument = frame->GetManualPanel().GetBrowser().GetHtmlDocument();
    ASSERT_NE(pDocument, nullptr);
    ASSERT_NE(pDocument->GetBody(), nullptr);
    EXPECT_FALSE(pDocument->GetBody()->GetTextContent().empty());
}

} // namespace

namespace {

// Start-up hosts every control through the program's own site, whose pages
// get the application's window.external object.
TEST_F(SidePaneTest, StartUpHostsControlsThroughTheProgramsSite)
{
    EXPECT_NE(dynamic_cast<CMapOccManager*>(AfxGetOccManager()), nullptr);
    ASSERT_NE(app->GetExternalDispatch(), nullptr);
    EXPECT_EQ(CCustomControlSite::GetExternalDispatch(), static_cast<IDispatch*>(app->GetExternalDispatch()));
}

} // namespace
