// Every control the program draws, reached the way a user reaches it: each
// item of every command-bar page (clicked on the bar, drop-down entries
// chosen from the bar's own menus), every item of the program's menu and of
// the tray menu, and every item of the map's context menu (opened by a
// right click). The lists of controls come from the bar's and the menus'
// own data, so a control added without a row here fails; each row says
// what the control does and checks it on the running program: the map
// changed as named with one undo step, a dialog or a placing mode opened,
// a page of the frame shown, or nothing, with the reason.
#include "DialogCloser.h"
#include "FrameFixture.h"

#include "canvas/EditTestSupport.h"
#include "controls/CFullScreenBar.h"
#include "frame/ProcessLaunch.h"
#include "framework/CLinkOpener.h"
#include "framework/CMenu.h"
#include "resources/resource.h"

#include <functional>
#include <map>
#include <set>

using namespace frame_test;

namespace {

// Compared as text with the filter each recorded file dialog shows; the open and save rows for the
// program's own maps use it.
const char kMapFilter[] = "Quillmere Map(*.qlmr)";
// Compared with the question the dialog records say was asked; the rows that expect it set the
// answer to IDNO in their set-up.
const char kSaveQuestion[] = "当前文档未保存，是否保存?";

// One entry of a popup as read off the screen: its command id, and whether MF_GRAYED was clear.
struct MenuItem {
    UINT id;
    bool enabled;
};

// Reads the next popup menu tracked on this thread once its loop is idle,
// and closes it as a user who looked and pressed Esc would.
class MenuReader {
public:
    // Installs a WH_CALLWNDPROC hook for this thread only, so messages sent to this thread's
    // windows, the menu's owner among them, pass through Proc first. s_reader is one static
    // pointer, so only one reader may live at a time.
    MenuReader()
    {
        s_reader = this;
        m_hook = ::SetWindowsHookExA(WH_CALLWNDPROC, Proc, nullptr, ::GetCurrentThreadId());
    }
    // The items are read inside the reader's scope right after the click; they are only there if
    // the menu loop ran and was ended within that click. Leaving the scope unhooks and clears
    // s_reader.
    ~MenuReader()
    {
        ::UnhookWindowsHookEx(m_hook);
        s_reader = nullptr;
    }
    // Filled once, by the first idle menu loop seen; stays empty if no menu opened, which the
    // callers assert against.
    std::vector<MenuItem> items; // separators left out

private:
    // Acts only on WM_ENTERIDLE with MSGF_MENU, which a menu loop sends when it has no input left,
    // so the popup is fully built by then. The items.empty() guard keeps just the first menu;
    // later idles of the same or another menu are ignored.
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && s_reader != nullptr && sent->message == WM_ENTERIDLE &&
            sent->wParam == MSGF_MENU && s_reader->items.empty()) {
            // For a menu idle, lParam is the menu window's handle, and MN_GETHMENU asks that
            // window for the HMENU it shows.
            HMENU hMenu = reinterpret_cast<HMENU>(
                ::SendMessageA(reinterpret_cast<HWND>(sent->lParam), MN_GETHMENU, 0, 0));
            for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
                const UINT state = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
                // Separators are left out; an entry counts as enabled when MF_GRAYED is not set in
                // its state.
                if ((state & MF_SEPARATOR) == 0)
                    s_reader->items.push_back({::GetMenuItemID(hMenu, i), (state & MF_GRAYED) == 0});
            }
            ::EndMenu();
        }
        // EndMenu above closes the popup as Esc would; the message then goes on to any other hook
        // in the chain.
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // Handle that the destructor removes.
    HHOOK m_hook = nullptr;
    static MenuReader* s_reader;
};
// Null whenever no reader is alive, so Proc passes every message on untouched.
MenuReader* MenuReader::s_reader = nullptr;

// What a control does: the undo steps it adds to the map's history and
// the effect it must have had. prepare sets up what the control acts on.
struct Row {
    // Text printed with a failed check, so the trace names what the control was meant to do.
    std::string what;
    // How many entries the history must grow by: 1 for an edit, 0 for anything else, undo and redo
    // included, since they move the position and not the size.
    size_t steps;
    // Checked after the step count is taken, so a check that itself clicks or pastes adds nothing
    // to what is counted.
    std::function<bool()> done;
    // Run after Fresh and before the control, so its own edits are neither counted as steps nor
    // part of the topics noted before.
    std::function<void()> prepare;
};

} // namespace

// Rows are keyed "bar page,item" for bar buttons, "bar page menu id" for bar menu entries, and
// "menu id", "tray id" or "context id" for the menus; used collects each key that ran.
class EveryControlTest : public FrameTest {
protected:
    // File launches and the print dialog are replaced so no process or real dialog appears: the
    // launch hook only records the command line and returns 0, and the print dialog is counted and
    // returns FALSE with no error. MakeRows comes last because its lambdas capture this.
    void SetUp() override
    {
        FrameTest::SetUp();
        SetModifiers(false, false);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        m_oldLaunch = SetLaunchHook([this](const std::string& commandLine) {
            launches.push_back(commandLine);
            return 0;
        });
        CMapView::SetPrintDialog([this](PRINTDLGA&, DWORD& dwError) {
            ++printDialogs;
            dwError = 0;
            return FALSE;
        });
        MakeRows();
    }
    void TearDown() override
    {
        // Puts back the launch hook that was in place before SetUp and the default print dialog.
        SetLaunchHook(std::move(m_oldLaunch));
        CMapView::SetPrintDialog(nullptr);
        FrameTest::TearDown();
    }

    CCommandBar& Bar() { return frame->GetCommandBar(); }
    // The total size of the history, not the undo position, so undo and redo leave it unchanged.
    size_t Steps() const { return View().GetHistory().GetSize(); }

    // The map every row starts from: the centre, "甲" (selected) with its
    // child "乙", and one edit (the text "甲"), so the map counts as changed;
    // the frame as it starts. Laid out, not painted: paints are slow.
    void Fresh()
    {
        // Each step here undoes what some row may have left on: full screen, recorded dialogs and
        // answers, launches, prints, the side pane, translucency, apply-to-branch and zoom.
        if (View().IsFullScreen())
            View().ExitFullScreen();
        dialogs.asked.clear();
        dialogs.filterIndex = 1;
        dialogs.dialogs.clear();
        dialogs.answers.clear();
        dialogs.paths.clear();
        launches.clear();
        printDialogs = 0;
        if (frame->GetSidePane().IsWindowVisible()) {
            frame->GetSidePane().ShowWindow(SW_HIDE);
            // Lays the frame out again with the side pane gone, before the map is rebuilt.
            frame->RecalcLayout();
        }
        if (frame->IsTranslucent())
            frame->ToggleTransparency();
        if (frame->IsApplyToBranch())
            frame->ToggleApplyToBranch();
        // The zoom rows expect 120, 100 and 80 after one click, so every row starts from 100.
        if (View().GetZoom() != 100)
            View().Zoom(2);
        View().ResetMap();
        // a first gets the text a newly inserted topic gets, then is renamed to "甲", so after the
        // rename only a topic added by a row carries that text, as the parent-topic row checks.
        a = View().AppendChild(View().GetRightRoot(), "新的思考分支", 0, FALSE);
        b = View().AppendChild(a, "乙", 0, FALSE);
        // The history is cleared, the map pushed as the base, and the rename pushed as one edit,
        // so undo has exactly one step to take back and removes "甲".
        View().ClearHistory();
        View().PushSnapshot();
        View().SetTopicText(a, "甲", CMapBase::EncodeTopicText("甲", a->m_crText));
        View().PushSnapshot();
        View().SelectTopic(a);
        // Positions are computed without painting; the rows that click a topic call SettlePlaces
        // before reading its box.
        View().LayOutWindow();
    }

    // Runs the row of the control: the map made fresh, the row's set-up,
    // the control's own message, then the checks.
    void Run(const std::string& key, const std::function<void()>& send)
    {
        // A control with no row fails here and is not run, so a new control cannot pass unnoticed.
        SCOPED_TRACE(key);
        const auto it = rows.find(key);
        if (it == rows.end()) {
            ADD_FAILURE() << "no row says what " << key << " does";
            return;
        }
        used.insert(key);
        const Row& row = it->second;
        Fresh();
        if (row.prepare)
            row.prepare();
        // Taken after prepare, so Unchanged and OneMore compare with the map the control acts on.
        before = Topics();
        const size_t steps = Steps();
        send();
        const size_t after = Steps();
        EXPECT_TRUE(row.done()) << row.what;
        EXPECT_EQ(after, steps + row.steps) << row.what;
    }

    // The buttons are where the last paint of their page put them.
    void ShowPage(int nPage)
    {
        // Returns early when the page is already up, so the entries of one menu run without
        // repainting the bar each time.
        if (Bar().GetPage() == nPage && Bar().IsWindowVisible())
            return;
        frame->SendMessage(WM_SELECT_BAR_PAGE, nPage, -1);
        // Painting now places the buttons, and GetButtonRect reports where that paint put them.
        Bar().RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    }
    void ClickBar(int nRect)
    {
        // The press and release go straight to the bar at the button's centre in client
        // coordinates, not through real input.
        const CPoint pt = CRect(Bar().GetButtonRect(nRect)).CenterPoint();
        Bar().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        Bar().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }
    // A click on a part of a bar button: a command, or a menu whose every
    // entry is then chosen in turn.
    void DriveBarPart(int nPage, const CCommandBar::Button& button, bool bArrow)
    {
        using K = CCommandBar::Kind;
        // The arrow of a split button has its own item and rectangle, so it gets its own key.
        const int item = bArrow ? button.arrowItem : button.item;
        const int rect = bArrow ? button.arrowRect : button.rect;
        // Drop-down and category buttons open a menu wherever they are clicked; split buttons do
        // so only on their arrow.
        const bool menu = button.kind == K::DROP_DOWN || button.kind == K::CATEGORY ||
                          (bArrow && (button.kind == K::SPLIT_WIDE || button.kind == K::SPLIT_NARROW));
        const std::string key = "bar " + std::to_string(nPage) + "," + std::to_string(item);
        if (!menu) {
            Run(key, [&] {
                ShowPage(nPage);
                ClickBar(rect);
            });
            return;
        }
        // The menu is read from the start map, so its entries are listed as a fresh row would see
        // them.
        Fresh();
        ShowPage(nPage);
        std::vector<MenuItem> entries;
        {
            MenuReader reader;
            ClickBar(rect);
            entries = reader.items;
        }
        // Stops only this button; the loop in the test goes on with the next one.
        ASSERT_FALSE(entries.empty()) << key << " opened no menu";
        for (const MenuItem& entry : entries) {
            // Each entry is chosen by sending its id to the bar, each from a fresh map, rather
            // than by clicking the open menu.
            Run("bar " + std::to_string(nPage) + " menu " + std::to_string(entry.id), [&] {
                ShowPage(nPage);
                Bar().SendMessage(WM_COMMAND, entry.id, 0);
            });
        }
    }

    // A relationship line from "甲" to "乙", made by a Ctrl press, selected.
    CMapLink& MakeLine()
    {
        // With "甲" selected, a Ctrl press on "乙" draws a line between them; the box is moved by
        // the view's origin to get client coordinates.
        View().SelectTopic(a);
        View().SettlePlaces();
        const CPoint pt = (View().FindTopicEntry(b)->GetBox() + View().GetOrigin()).CenterPoint();
        View().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(pt.x, pt.y));
        View().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        // Returns the first line in use; the map was fresh, so that is the one the press made.
        for (CMapLink& link : View().GetLinks()) {
            if (link.m_bInUse) {
                View().SelectLink(&link);
                return link;
            }
        }
        ADD_FAILURE() << "no line was made";
        // A reference is still needed after the failure, so the first slot is returned.
        return View().GetLinks()[0];
    }

    // The line the pending placement makes: a plain press on "乙" with "甲"
    // selected ends it; the style of the line it made (0 curved, 1 with
    // corners), or -1 when none is pending or none was made.
    int PlacedLineStyle()
    {
        // This click happens inside a row's check, after the step count was taken, which is why
        // the two line rows expect 0 steps.
        if (!View().IsPlacingRelationLine())
            return -1;
        View().SettlePlaces();
        const CPoint pt = (View().FindTopicEntry(b)->GetBox() + View().GetOrigin()).CenterPoint();
        View().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        View().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        for (const CMapLink& link : View().GetLinks()) {
            // Only a line from "甲" to "乙" counts, so a line in the other direction gives -1.
            if (link.m_bInUse && link.m_pStart == a && link.m_pEnd == b)
                return link.m_nStyle;
        }
        return -1;
    }

    bool OpenDialog(const char* filter) const
    {
        // Exactly one file dialog, of the open kind, whose filter text is equal to the given one.
        return dialogs.dialogs.size() == 1 && dialogs.dialogs[0].bOpen && dialogs.dialogs[0].filter == filter;
    }
    bool SaveDialog(const char* filter) const
    {
        return dialogs.dialogs.size() == 1 && !dialogs.dialogs[0].bOpen &&
               dialogs.dialogs[0].filter == filter;
    }
    bool AskedOnly(const char* text) const
    {
        // Exactly one question, with exactly this text.
        return dialogs.asked.size() == 1 && dialogs.asked[0].text == text;
    }
    // No topic text changed and no question or file dialog came up.
    bool Unchanged() const { return Topics() == before && dialogs.asked.empty() && dialogs.dialogs.empty(); }
    bool PageShown(int nPage) const
    {
        // The frame numbers its pages from 1, so page 0 of the side pane is nav page 1.
        return frame->GetNavPage() == nPage + 1 && frame->GetSidePane().IsWindowVisible();
    }
    // Each popup is opened by its own row only, and stays open after it
    // (hiding a top-level window costs seconds under Wine without a window
    // manager).
    bool PopupShown(CWnd& popup) const { return popup.m_hWnd != nullptr && popup.IsWindowVisible(); }
    // Exactly one topic more than before the control, whatever its text.
    bool OneMore() const { return Topics().size() == before.size() + 1; }
    bool Has(const char* text) const
    {
        const std::vector<std::string> now = Topics();
        return std::find(now.begin(), now.end(), text) != now.end();
    }

    void MakeRows();
    // Two keys for one control's row: the same command on another road.
    void Alias(const std::string& key, const std::string& same) { rows[key] = rows.at(same); }

    std::map<std::string, Row> rows;
    // Filled by Run; the bar test checks it for the two line rows.
    std::set<std::string> used;
    std::vector<std::string> before;
    std::vector<std::string> launches;
    int printDialogs = 0;
    // Set anew by every Fresh, since ResetMap rebuilds the map and earlier pointers no longer name
    // its topics.
    CMapTreeNode* a = nullptr;
    CMapTreeNode* b = nullptr;
    // What a row's set-up noted for its check.
    BOOL wasOn = FALSE;
    // The expand state the expand row's set-up predicts.
    int expected = 0;

private:
    // Restored in TearDown.
    LaunchHook m_oldLaunch;
};

void EveryControlTest::MakeRows()
{
    // step expects one undo step, show none; nothing expects none and an unchanged map, with the
    // reason as its text.
    const auto step = [](const char* what, std::function<bool()> done, std::function<void()> prepare = {}) {
        return Row{what, 1, std::move(done), std::move(prepare)};
    };
    const auto show = [](const char* what, std::function<bool()> done, std::function<void()> prepare = {}) {
        return Row{what, 0, std::move(done), std::move(prepare)};
    };
    const auto nothing = [this](const char* why) { return Row{why, 0, [this] { return Unchanged(); }, {}}; };
    // The set-up answers IDNO, so when the save question comes the map is not saved and the open
    // dialog follows; bAskFirst says whether that question must come or must not.
    const auto openDialog = [this, show](const char* filter, bool bAskFirst) {
        return show(
            filter,
            [this, filter, bAskFirst] {
                return OpenDialog(filter) && (bAskFirst ? AskedOnly(kSaveQuestion) : dialogs.asked.empty());
            },
            [this] { dialogs.answers = {IDNO}; });
    };
    const auto saveDialog = [this, show](const char* filter) {
        return show(filter, [this, filter] { return SaveDialog(filter) && dialogs.asked.empty(); });
    };
    const auto sidePage = [this, show](int nPage) {
        return show("a page of the side pane", [this, nPage] { return PageShown(nPage); });
    };

    // ---- File
    rows["bar 0,0"] = show("a second program with no map", [this] {
        // The command line is the program's own path in quotes, with nothing after it.
        return launches.size() == 1 && launches[0] == "\"" + ModulePath() + "\"";
    });
    rows["bar 0,1"] = openDialog(kMapFilter, false);
    // The answer list is empty here, and the check wants the map unchanged after the question.
    rows["bar 0,2"] = show("close: the save question first",
                           [this] { return AskedOnly(kSaveQuestion) && Topics() == before; });
    rows["bar 0,3"] = saveDialog(kMapFilter);
    rows["bar 0 menu 1622"] = saveDialog(kMapFilter);
    rows["bar 0 menu 2629"] = openDialog("TAB TXT格式文件(*.)", true);
    rows["bar 0 menu 1631"] = openDialog("FreeMind格式文件(*.mm)", true);
    rows["bar 0 menu 1632"] = openDialog("MindManager格式文件(*.mmap)", true);
    rows["bar 0 menu 1633"] = openDialog("MPX格式文件(*.mpx)", true);
    rows["bar 0 menu 1634"] = saveDialog("文本文件 (*.txt)");
    rows["bar 0 menu 1635"] = saveDialog("PDF文档(*.pdf)");
    rows["bar 0 menu 1636"] = saveDialog("JPEG图象文件(*.jpg)");
    rows["bar 0 menu 1637"] = saveDialog("MPX 格式文件 (*.mpx)");
    rows["bar 0 menu 1638"] = saveDialog("mmap 格式文件 (*.mmap)");
    rows["bar 0 menu 1639"] = saveDialog("freemind 格式文件 (*.mm)");
    // The set-up empties the clipboard, so a picture found there was put by the control.
    rows["bar 0 menu 1640"] = show(
        "the map as a picture on the clipboard", [] { return ::IsClipboardFormatAvailable(CF_DIB) != FALSE; },
        [this] {
            ASSERT_TRUE(::OpenClipboard(frame->m_hWnd));
            ::EmptyClipboard();
            ::CloseClipboard();
        });
    rows["bar 0,7"] = show("the print dialog", [this] { return printDialogs == 1; });

    // ---- Edit
    rows["bar 1,0"] = show("undo", [this] { return View().CanRedo() && !Has("甲"); });
    // The set-up undoes the rename, so redo has a step to take again.
    rows["bar 1,1"] = show(
        "redo", [this] { return !View().CanRedo() && Has("甲"); }, [this] { Command(ID_EDIT_UNDO_MAP); });
    // The set-up empties the shared clip, so any content was put there by the control.
    const auto clipped = [this, show](const char* what) {
        return show(
            what, [this] { return !frame->GetSharedClip().IsEmpty() && Topics() == before; },
            [this] { frame->SetSharedClip(CString()); });
    };
    rows["bar 1,2"] = step("cut the branch", [this] {
        return !frame->GetSharedClip().IsEmpty() && Topics() == std::vector<std::string>{"我的思维导图"};
    });
    rows["bar 1 menu 1623"] = step("cut the topic alone", [this] {
        return !frame->GetSharedClip().IsEmpty() &&
               Topics() == std::vector<std::string>{"我的思维导图", "乙"};
    });
    rows["bar 1,4"] = clipped("copy the branch");
    rows["bar 1 menu 1624"] = clipped("copy the topic");
    rows["bar 1 menu 2624"] = show(
        "copy the format",
        [this] {
            // what was copied is what a paste gives
            View().SelectTopic(a);
            View().PasteFormat();
            return a->m_nSize == 160;
        },
        [this] {
            b->m_nSize = 160;
            View().SelectTopic(b);
        });
    rows["bar 1,6"] = step(
        "paste the copied branch", [this] { return OneMore(); },
        [this] {
            View().SelectTopic(b);
            Command(ID_EDIT_COPY_TOPIC);
            View().SelectTopic(a);
        });
    // The clipboard holds the set-up's text, and that text must appear as a topic.
    rows["bar 1 menu 1625"] = step(
        "paste the clipboard's text as topics", [this] { return Has("外来的文字"); },
        [this] { ASSERT_TRUE(PutOnClipboard(frame->m_hWnd, "外来的文字")); });
    rows["bar 1 menu 2625"] = step(
        "paste the copied format", [this] { return a->m_nSize == 160; },
        [this] {
            b->m_nSize = 160;
            View().SelectTopic(b);
            View().CopyFormat();
            View().SelectTopic(a);
        });
    rows["bar 1,8"] =
        step("delete the branch", [this] { return Topics() == std::vector<std::string>{"我的思维导图"}; });
    // Each remove row first adds the item in its set-up, then expects the control to take it off
    // "甲".
    rows["bar 1 menu 1626"] = step(
        "remove the link mark", [this] { return a->m_attachment.m_nFlag == 0; },
        [this] { View().AddLinkMarker(); });
    rows["bar 1 menu 1627"] = step(
        "remove the marker", [this] { return a->m_icon.m_nFlag == 0; }, [this] { View().SetMarkerIcon(3); });
    rows["bar 1 menu 1628"] = step(
        "delete the note", [this] { return !a->m_pMemo; }, [this] { View().AddNote(); });
    rows["bar 1 menu 1641"] = step(
        "remove the decoration", [this] { return a->m_nDecorated == 0; }, [this] { View().AddDecoration(); });
    rows["bar 1,12"] = rows["bar 0,2"];

    // ---- Insert
    rows["bar 2,0"] = step("a parent topic", [this] { return OneMore() && Has("新的思考分支"); });
    // The new child must be first under "甲", ahead of "乙".
    rows["bar 2,1"] = step("a child topic", [this] { return OneMore() && a->m_pFirstChild != b; });
    // The new topic above must be first under the parent, ahead of "甲".
    rows["bar 2,2"] = step("a topic above", [this] { return OneMore() && a->m_pParent->m_pFirstChild != a; });
    rows["bar 2,3"] = step("a topic below", [this] { return OneMore() && a->m_pNextSibling != nullptr; });
    rows["bar 2,4"] =
        show("placing a floating topic", [this] { return View().IsPlacingFloatingTopic() != FALSE; });
    rows["bar 2,5"] = step("a note", [this] { return a->m_pMemo && a->m_pMemo->GetText() == "新备注"; });
    rows["bar 2,6"] = step("the boundary", [this] { return a->m_nBoundary != 0; });
    rows["bar 2,7"] = show("placing a curved line", [this] { return PlacedLineStyle() == 0; });
    rows["bar 2,8"] = show("placing an elbow line", [this] { return PlacedLineStyle() == 1; });
    rows["bar 2,9"] = show("placing a picture", [this] { return View().IsPlacingPicture() != FALSE; });
    rows["bar 2,10"] = step("a decoration", [this] { return a->m_nDecorated != 0; });
    rows["bar 2,11"] = step("the link mark", [this] { return a->m_attachment.m_nFlag == 1; });

    // ---- Format
    rows["bar 3,13"] = step(
        "the font box's face", [this] { return a->m_strFont == Bar().GetFontBoxFace(); },
        [this] { View().SetFontFace("楷体", FALSE); });
    // The set-up asserts the popup is still closed, so it is this row that opens it.
    rows["bar 3,14"] = show(
        "the font popup", [this] { return PopupShown(Bar().GetFontPopup()); },
        [this] { ASSERT_FALSE(PopupShown(Bar().GetFontPopup())); });
    rows["bar 3,0"] = step(
        "the text colour", [this] { return a->m_crText == Bar().GetPickerColor1(); },
        [this] { View().SetTextColor(RGB(200, 0, 0), FALSE); });
    rows["bar 3,1"] = show(
        "the text colour popup", [this] { return PopupShown(Bar().GetColorPopup(1)); },
        [this] { ASSERT_FALSE(PopupShown(Bar().GetColorPopup(1))); });
    rows["bar 3,2"] = step(
        "the line colour",
        [this] {
            const CMapLink* link = View().GetSelectedLink();
            return link != nullptr && link->m_crColor == Bar().GetPickerColor2();
        },
        [this] {
            // MakeLine leaves the line selected; the colour set here differs from what the check
            // then compares with the picker.
            MakeLine();
            View().SetRelationLineColor(RGB(0, 200, 0));
        });
    rows["bar 3,3"] = show(
        "the line colour popup", [this] { return PopupShown(Bar().GetColorPopup(2)); },
        [this] { ASSERT_FALSE(PopupShown(Bar().GetColorPopup(2))); });
    rows["bar 3,4"] = step(
        "the branch colour", [this] { return a->m_crBranch == Bar().GetPickerColor3(); },
        [this] { View().SetBranchColor(RGB(0, 0, 200), FALSE); });
    rows["bar 3,5"] = show(
        "the branch colour popup", [this] { return PopupShown(Bar().GetColorPopup(3)); },
        [this] { ASSERT_FALSE(PopupShown(Bar().GetColorPopup(3))); });
    // Sizes expected after one step of larger or smaller text from the start map.
    rows["bar 3,6"] = step("larger text", [this] { return a->m_nSize == 130; });
    rows["bar 3,7"] = step("smaller text", [this] { return a->m_nSize == 70; });
    rows["bar 3,8"] = step("framed", [this] { return a->m_nBranchStyle == 2; });
    rows["bar 3,9"] = step(
        "underlined", [this] { return a->m_nBranchStyle == 1; }, [this] { View().SetBranchStyle(2, FALSE); });
    rows["bar 3,10"] = step("blinking", [this] { return a->m_nBlink != 0; });
    rows["bar 3,11"] =
        show("formats take the whole branch", [this] { return frame->IsApplyToBranch() != FALSE; });
    rows["bar 3,12"] = step("the password", [this] { return a->m_nPassword != 0; });

    // ---- Markers: the categories choose the cells' markers and the group
    // of Ctrl+digit.
    const std::pair<UINT, int> categories[] = {{2633, 1}, {2632, 2}, {2631, 4}, {2634, 3}, {2630, 5}};
    for (const auto& category : categories) {
        const int group = category.second;
        rows["bar 4 menu " + std::to_string(category.first)] = show(
            "a marker category",
            [this, group] {
                return Bar().GetMarkerCategory() == group && frame->GetMarkerGroup() == group &&
                       View().GetMarkerGroup() == group;
            },
            [this, group] { frame->SendMessage(WM_BAR_COMMAND, 2630 + group % 5 + 1, PAGE_MARKERS); });
    }
    rows["bar 4 menu 1629"] = sidePage(0);
    for (int cell = 1; cell <= 10; ++cell) {
        // The marker value is the cell's index within the current category's ten: cell 3 in
        // category 2 gives 3 - 1 + 10 * (2 - 1) = 12.
        rows["bar 4," + std::to_string(cell)] = step("the cell's marker", [this, cell] {
            return a->m_icon.m_nFlag == 1 &&
                   a->m_icon.m_nValue == cell - 1 + 10 * (Bar().GetMarkerCategory() - 1);
        });
    }

    // ---- View
    rows["bar 5,0"] = show("translucent", [this] { return frame->IsTranslucent() != FALSE; });
    rows["bar 5,1"] = show("full screen with its bar", [this] {
        // The full-screen bar is a child of the map's window with a known id, and it must be
        // visible.
        HWND hBar = ::GetDlgItem(View().m_hWnd, CFullScreenBar::BAR_ID);
        return View().IsFullScreen() && hBar != nullptr && ::IsWindowVisible(hBar);
    });
    // Both lambdas, and every copy Alias makes of them, share this one holder; the set-up makes a
    // closer before the control, and the check destroys it after reading it.
    auto excerpt = std::make_shared<std::unique_ptr<DialogCloser>>();
    rows["bar 5,6"] = show(
        "the excerpt window, the frame hidden meanwhile",
        [this, excerpt] {
            // The closer saw one window, and the frame was hidden while it was open and is visible
            // again now.
            const bool shown = (*excerpt)->opened == 1 && (*excerpt)->frameHidden && frame->IsWindowVisible();
            excerpt->reset();
            return shown;
        },
        [excerpt] { *excerpt = std::make_unique<DialogCloser>(); });
    rows["bar 5,2"] = show("zoom in", [this] { return View().GetZoom() == 120; });
    rows["bar 5,3"] = show(
        "zoom back to 100", [this] { return View().GetZoom() == 100; }, [this] { View().Zoom(1); });
    rows["bar 5,4"] = show("zoom out", [this] { return View().GetZoom() == 80; });
    rows["bar 5,5"] = step(
        "expand (or collapse, every other time)", [this] { return a->m_bExpanded == expected; },
        [this] {
            // The next action is asked for first, and "甲" is set to the opposite, so the check
            // sees a change either way.
            expected = frame->GetNextExpand();
            a->m_bExpanded = !expected;
        });
    rows["bar 5,7"] = sidePage(1);
    rows["bar 5,13"] = show(
        "the map's blinking on or off", [this] { return View().IsBlinking() != wasOn; },
        [this] { wasOn = View().IsBlinking(); });
    rows["bar 5,8"] = step(
        "the manual offsets dropped", [this] { return a->m_nHgap == 0; }, [this] { a->m_nHgap = 40; });
    rows["bar 5,9"] = show(
        "the map repainted", [this] { return ::GetUpdateRect(View().m_hWnd, nullptr, FALSE) != FALSE; },
        [this] {
            ShowPage(PAGE_VIEW);
            View().UpdateWindow();
            View().ValidateRect(nullptr);
        });
    rows["bar 5 menu 1642"] = sidePage(2);
    rows["bar 5 menu 1643"] = sidePage(3);

    // ---- Help
    rows["bar 6,0"] = sidePage(4);

    // ---- The program's menu: the same commands by id.
    Alias("menu 32771", "bar 0,0");
    // This open asks the save question first, unlike the bar's open button.
    rows["menu 32833"] = openDialog(kMapFilter, true);
    Alias("menu 32772", "bar 0,1");
    Alias("menu 32773", "bar 0,3");
    Alias("menu 32800", "bar 0 menu 1622");
    Alias("menu 32802", "bar 0,2");
    Alias("menu 32829", "bar 0 menu 1631");
    Alias("menu 32830", "bar 0 menu 1632");
    Alias("menu 32831", "bar 0 menu 1633");
    Alias("menu 32824", "bar 0 menu 1634");
    Alias("menu 32832", "bar 0 menu 1637");
    Alias("menu 32837", "bar 0 menu 1635");
    Alias("menu 32801", "bar 0 menu 1636");
    Alias("menu 32783", "bar 0,7");
    // With no answer set, the frame must still be a window and the map unchanged after the
    // question.
    rows["menu 57665"] = show("exit: the save question first", [this] {
        return AskedOnly(kSaveQuestion) && ::IsWindow(frame->m_hWnd) && Topics() == before;
    });
    Alias("menu 32826", "bar 1,0");
    Alias("menu 32827", "bar 1,1");
    Alias("menu 32841", "bar 1,2");
    Alias("menu 32840", "bar 1 menu 1623");
    Alias("menu 32839", "bar 1,4");
    Alias("menu 32838", "bar 1 menu 1624");
    Alias("menu 32843", "bar 1,6");
    Alias("menu 32842", "bar 1 menu 1625");
    Alias("menu 57637", "bar 1,6");
    Alias("menu 32789", "bar 1,8");
    rows["menu 32791"] = step(
        "the selected line deleted",
        [this] {
            // No line may be left in use at all, and none selected.
            bool inUse = false;
            for (const CMapLink& link : View().GetLinks())
                inUse = inUse || link.m_bInUse;
            return View().GetSelectedLink() == nullptr && !inUse;
        },
        [this] { MakeLine(); });
    Alias("menu 32793", "bar 1 menu 1626");
    Alias("menu 32794", "bar 1 menu 1627");
    Alias("menu 32875", "bar 1 menu 1641");
    Alias("menu 32846", "bar 2,1");
    Alias("menu 32847", "bar 2,0");
    Alias("menu 32848", "bar 2,2");
    Alias("menu 32849", "bar 2,3");
    Alias("menu 32854", "bar 2,4");
    Alias("menu 32855", "bar 2,5");
    Alias("menu 32834", "bar 2,9");
    rows["menu 32851"] =
        nothing("nothing: the menu is never shown, and lines come from the Insert page's two 关联 buttons");
    rows["menu 32845"] = openDialog("Windows ICO文件(*.ico)", false);
    Alias("menu 32792", "bar 5,6");
    Alias("menu 32822", "bar 5,2");
    Alias("menu 32823", "bar 5,4");
    Alias("menu 32852", "bar 5,3");
    Alias("menu 32828", "bar 5,9");
    // These ids only need the map unchanged and no dialog or question.
    for (const char* id : {"32779", "32780", "32781", "32799", "32860", "32861", "32862", "32863"})
        rows[std::string("menu ") + id] =
            nothing("nothing: the menu is never shown, and the command has no handler in the program");
    Alias("menu 32858", "bar 5,5");
    rows["menu 32859"] = step("collapse", [this] { return a->m_bExpanded == FALSE; });
    rows["menu 32864"] =
        show("the topic's text opened as a link (here: the question before an unknown target)",
             [this] { return AskedOnly(CLinkOpener::Question(CString("甲")).GetString()); });
    rows["tray 32874"] = show(
        "the frame back from the tray", [this] { return frame->IsWindowVisible() && !frame->IsIconic(); },
        [this] { frame->SendMessage(WM_MINIMIZE_TO_TRAY); });
    Alias("tray 57665", "menu 57665");

    // ---- The map's context menu: the keys' commands.
    rows["context 1622"] = rows["bar 2,1"];
    rows["context 1624"] = rows["bar 2,3"];
    rows["context 1625"] = rows["bar 2,4"];
    rows["context 1626"] = rows["bar 1,8"];
    // Only "甲" goes; its child "乙" moves up under the centre.
    rows["context 1627"] = step("delete the topic alone", [this] {
        return Topics() == std::vector<std::string>{"我的思维导图", "乙"};
    });
    rows["context 1628"] = rows["bar 1,4"];
    rows["context 1629"] = rows["bar 1 menu 1624"];
    rows["context 1630"] = rows["bar 1,2"];
    rows["context 1631"] = rows["bar 1 menu 1623"];
    rows["context 1632"] = rows["bar 1,6"];
    rows["context 1633"] = rows["bar 1 menu 1625"];
}

TEST_F(EveryControlTest, EveryCommandBarItemDoesWhatItShows)
{
    // Every page and button is driven; the arrow part only where arrowRect is not negative.
    for (int nPage = 0; nPage < CCommandBar::PAGES; ++nPage) {
        const CCommandBar::Page& page = CCommandBar::s_pages[nPage];
        for (int i = 0; i < page.count; ++i) {
            DriveBarPart(nPage, page.buttons[i], false);
            if (page.buttons[i].arrowRect >= 0)
                DriveBarPart(nPage, page.buttons[i], true);
        }
    }
    // Both line rows must have run, as their own check places and measures a line.
    EXPECT_EQ(used.count("bar 2,7") + used.count("bar 2,8"), 2u);
}

TEST_F(EveryControlTest, EveryMenuItemDoesWhatItNames)
{
    struct {
        UINT nMenu;
        const char* prefix;
    } const menus[] = {{IDR_MAINFRAME, "menu "}, {IDR_TRAY_MENU, "tray "}};
    for (const auto& m : menus) {
        CMenu menu;
        // The menus come from the resources, not from the frame's menu bar, so every item is
        // reached even if it is never shown.
        ASSERT_TRUE(menu.LoadMenu(m.nMenu));
        std::vector<UINT> ids;
        // Walks submenus depth-first and keeps the leaf ids; id 0 is skipped.
        std::function<void(HMENU)> collect = [&](HMENU hMenu) {
            for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
                if (HMENU hSub = ::GetSubMenu(hMenu, i))
                    collect(hSub);
                else if (::GetMenuItemID(hMenu, i) != 0)
                    ids.push_back(::GetMenuItemID(hMenu, i));
            }
        };
        collect(menu.GetSafeHmenu());
        ASSERT_FALSE(ids.empty());
        for (UINT nId : ids)
            Run(m.prefix + std::to_string(nId), [&] { Command(nId); });
    }
}

TEST_F(EveryControlTest, EveryContextMenuItemDoesWhatItSays)
{
    // Something to paste, both kinds, so that no item is greyed.
    Fresh();
    // A copied branch and text on the clipboard make both paste items available, so none is
    // greyed.
    Command(ID_EDIT_COPY_BRANCH);
    View().SettlePlaces();
    ASSERT_TRUE(PutOnClipboard(frame->m_hWnd, "外来的文字"));
    std::vector<MenuItem> items;
    {
        MenuReader reader;
        // A right press in the middle of "甲" opens the map's context menu; the reader closes it
        // again at once.
        const CPoint pt = (View().FindTopicEntry(a)->GetBox() + View().GetOrigin()).CenterPoint();
        View().SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
        items = reader.items;
    }
    // At least 11 entries, every one enabled, each run as a row by sending its id to the map's
    // window.
    ASSERT_GE(items.size(), 11u);
    for (const MenuItem& item : items) {
        EXPECT_TRUE(item.enabled) << item.id;
        Run("context " + std::to_string(item.id), [&] { View().SendMessage(WM_COMMAND, item.id, 0); });
    }
}
