// The image button: its looks in each state (drawn into a canvas), the
// derived idle icons, hover tracking, check box mode, its link and the
// setters' results.
#include "controls/ButtonLink.h"
#include "controls/CImageButton.h"
#include "support/TestSupport.h"
#include "tests/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using testing_support::PixelCanvas;

// Each image button test builds the button on a small parent and draws it by calling DrawItem with
// a hand-filled DRAWITEMSTRUCT into a PixelCanvas. It moves hover and check state with messages
// sent straight to the window and compares single pixels against the known colours of a made-up
// two-colour icon. The link opener is swapped for RecordOpen in the fixture, so clicks only add
// targets to g_opened, and the parent counts BN_CLICKED notifications. The remaining tests call
// the static icon and colour helpers, the link filter and the URL setter without a window.
const COLORREF kIconColour = RGB(200, 100, 50);
const int kIcon = 16;

// A 16 x 16 icon: its left half kIconColour, its right half black, all opaque.
HICON MakeTestIcon()
{
    // The canvas starts black, and the left 8 columns are then filled with the test colour.
    PixelCanvas colour(kIcon, kIcon, RGB(0, 0, 0));
    RECT left = {0, 0, kIcon / 2, kIcon};
    HBRUSH brush = ::CreateSolidBrush(kIconColour);
    ::FillRect(colour.dc(), &left, brush);
    ::DeleteObject(brush);
    HDC screen = ::GetDC(nullptr);
    // A screen-compatible colour bitmap receives the canvas pixels through a memory DC, because
    // the icon is built from that bitmap.
    HBITMAP hColour = ::CreateCompatibleBitmap(screen, kIcon, kIcon);
    ::ReleaseDC(nullptr, screen);
    HDC mem = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(mem, hColour);
    ::BitBlt(mem, 0, 0, kIcon, kIcon, colour.dc(), 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    // A 1-bit bitmap row is padded to 16 bits, so each 16-pixel row takes 2 bytes and 16 rows take
    // 32.
    std::vector<BYTE> maskBits(kIcon * 2, 0); // all zero: every pixel opaque
    HBITMAP hMask = ::CreateBitmap(kIcon, kIcon, 1, 1, maskBits.data());
    // TRUE makes an icon, not a cursor, so the hotspot values have no effect.
    ICONINFO info = {TRUE, kIcon / 2, kIcon / 2, hMask, hColour};
    HICON hIcon = ::CreateIconIndirect(&info);
    ::DeleteObject(hMask);
    ::DeleteObject(hColour);
    return hIcon;
}

// The icon's pixels drawn on white: (x, y) inside the icon.
COLORREF IconPixel(HICON hIcon, int x, int y)
{
    // A white background makes any transparent or undrawn pixel show as white.
    PixelCanvas canvas(kIcon, kIcon, RGB(255, 255, 255));
    ::DrawIconEx(canvas.dc(), 0, 0, hIcon, kIcon, kIcon, 0, nullptr, DI_NORMAL);
    return canvas.Pixel(x, y);
}

TEST(ImageButtonIconTest, GreyAndDarkerCopiesKeepBlackAndDeriveTheRest)
{
    HICON hIcon = MakeTestIcon();
    ASSERT_NE(hIcon, nullptr);
    // (2, 2) is in the left half, so it must read back as the test colour.
    ASSERT_EQ(IconPixel(hIcon, 2, 2), kIconColour);

    HICON hGrey = CImageButton::MakeGreyIcon(hIcon);
    HICON hDark = CImageButton::MakeDarkerIcon(hIcon);
    ASSERT_NE(hGrey, nullptr);
    ASSERT_NE(hDark, nullptr);
    // 0.587 * 100 + 0.114 * 50 + 0.299 * 200 = 124.2
    EXPECT_EQ(IconPixel(hGrey, 2, 2), RGB(124, 124, 124));
    // x - x * 0.25, truncated: 200 -> 150, 100 -> 75, 50 -> 37
    EXPECT_EQ(IconPixel(hDark, 2, 2), RGB(150, 75, 37));
    // Column 12 is in the black half. Both derived copies keep black unchanged.
    EXPECT_EQ(IconPixel(hGrey, 12, 2), RGB(0, 0, 0));
    EXPECT_EQ(IconPixel(hDark, 12, 2), RGB(0, 0, 0));
    EXPECT_EQ(CImageButton::MakeGreyIcon(nullptr), nullptr);

    struct {
        double factor;
        COLORREF want;
    } darken[] = {{0.25, RGB(150, 75, 37)},
                  {1.0, RGB(0, 0, 0)},
                  {0.0, kIconColour},
                  {1.5, kIconColour},
                  {-0.5, kIconColour}};
    for (const auto& d : darken)
        EXPECT_EQ(CImageButton::DarkenColour(kIconColour, d.factor), d.want) << d.factor;
    ::DestroyIcon(hGrey);
    ::DestroyIcon(hDark);
    ::DestroyIcon(hIcon);
}

// A parent that counts the clicks its buttons report.
class CClickParent : public CWnd {
public:
    int m_nClicks = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is handled first and then counted. BN_CLICKED is in the high word of wParam.
        LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
            ++m_nClicks;
        return lResult;
    }
};

// The link shell takes a plain function, so the targets it is given are kept in a global.
std::vector<std::string> g_opened;
BOOL RecordOpen(LPCSTR lpszTarget)
{
    g_opened.push_back(lpszTarget);
    // Returning TRUE tells the caller the open succeeded.
    return TRUE;
}

class ImageButtonWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(controls_test::MakeParentWindow(m_parent, 200, 100));
        g_opened.clear();
        // Installing RecordOpen means a click only records the target, and TearDown puts the
        // default back by passing nullptr.
        SetButtonLinkShell(&RecordOpen);
    }
    void TearDown() override
    {
        SetButtonLinkShell(nullptr);
        m_parent.DestroyWindow();
        AfxDeleteTempMaps();
    }
    void Make(CImageButton& button, DWORD style, LPCSTR text = "")
    {
        // Each button is 50 x 30 at (10, 10) with ID 1.
        ASSERT_TRUE(button.Create(text, WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 60, 40), &m_parent, 1));
    }
    // Draws the button as it paints for the owner-draw state, into the canvas at x.
    static void Draw(CImageButton& button, PixelCanvas& canvas, int x, UINT state)
    {
        // Zeroed first so that fields not set here, such as itemID, are 0.
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_BUTTON;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.hwndItem = button;
        dis.hDC = canvas.dc();
        ::SetRect(&dis.rcItem, x, 0, x + 50, 30);
        button.DrawItem(&dis);
    }
    // Hover by a mouse move over the button (client point 5, 5).
    static void Hover(CImageButton& button, UINT flags = 0)
    {
        // wParam carries the MK_ flags. MK_LBUTTON acts as a drag that started elsewhere.
        button.SendMessage(WM_MOUSEMOVE, flags, MAKELPARAM(5, 5));
    }

    CClickParent m_parent;
};

TEST_F(ImageButtonWindowTest, EachStateShowsItsIconColoursAndBorder)
{
    CImageButton button;
    Make(button, BS_PUSHBUTTON);
    // Whatever type is asked for, the low button-type bits read back as owner-draw.
    ASSERT_EQ(button.GetStyle() & 0x1F, static_cast<DWORD>(BS_OWNERDRAW));
    // SetIcon returns 0 on success. The setter test shows nonzero codes for bad arguments.
    ASSERT_EQ(button.SetIcon(MakeTestIcon(), CImageButton::GreyIcon()), 0u);
    EXPECT_EQ(button.GetIconSize(0), CSize(16, 16));
    // Slot 1 holds the derived copy used for the idle look.
    ASSERT_NE(button.GetIcon(1), nullptr);
    button.SetColor(CImageButton::COLOR_BK_IN, RGB(250, 240, 200));

    // Normal, hovered, pressed, disabled side by side; the icon's top-left
    // is at ((50 - 16) / 2, (30 - 16) / 2) = (17, 7) in each cell.
    PixelCanvas canvas(200, 30, RGB(0, 0, 255));
    Draw(button, canvas, 0, 0);
    // Cell 2 is drawn while hovered, and cell 3 is drawn pressed while still hovered. The leave
    // comes before the disabled cell.
    Hover(button);
    ASSERT_TRUE(button.IsHovered());
    Draw(button, canvas, 50, 0);
    Draw(button, canvas, 100, ODS_SELECTED);
    button.SendMessage(WM_MOUSELEAVE);
    Draw(button, canvas, 150, ODS_DISABLED);
    canvas.SaveBmp(testing_support::OutputPath("image-button-states.bmp"));

    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // (19, 9) is (17 + 2, 7 + 2), inside the icon's coloured left half.
    EXPECT_EQ(canvas.Pixel(19, 9), RGB(124, 124, 124)) << "idle: the grey copy";
    EXPECT_EQ(canvas.Pixel(2, 2), face);
    EXPECT_EQ(canvas.Pixel(0, 0), face) << "no border while idle";
    EXPECT_EQ(canvas.Pixel(50 + 19, 9), kIconColour) << "hovered: the icon itself";
    EXPECT_EQ(canvas.Pixel(50 + 2, 2), RGB(250, 240, 200)) << "hovered background";
    EXPECT_EQ(canvas.Pixel(50, 0), ::GetSysColor(COLOR_BTNHIGHLIGHT)) << "raised border";
    // A 1-pixel shift leaves (17, 7) as background and moves the icon's top-left corner to (18,
    // 8).
    EXPECT_EQ(canvas.Pixel(100 + 17, 7), RGB(250, 240, 200)) << "pressed: the image moved by (1, 1)";
    EXPECT_EQ(canvas.Pixel(100 + 18, 8), kIconColour);
    EXPECT_EQ(canvas.Pixel(100, 0), ::GetSysColor(COLOR_BTNSHADOW)) << "sunken border";
    EXPECT_NE(canvas.Pixel(150 + 19, 9), kIconColour) << "disabled look";
    EXPECT_NE(canvas.Pixel(150 + 19, 9), RGB(124, 124, 124));
}

TEST_F(ImageButtonWindowTest, TheDarkerIdleLookAndTheSameIconEverywhere)
{
    CImageButton button;
    Make(button, BS_PUSHBUTTON);
    // The idle copy is darker: RGB(200, 100, 50) becomes RGB(150, 75, 37) in the idle cell.
    button.SetIcon(MakeTestIcon(), CImageButton::DarkerIcon());
    PixelCanvas canvas(100, 30);
    Draw(button, canvas, 0, 0);
    EXPECT_EQ(canvas.Pixel(19, 9), RGB(150, 75, 37));

    // With no second icon, slot 1 stays empty and the idle and hovered cells both show the icon
    // itself.
    button.SetIcon(MakeTestIcon(), nullptr);
    EXPECT_EQ(button.GetIcon(1), nullptr);
    Draw(button, canvas, 0, 0);
    Hover(button);
    Draw(button, canvas, 50, 0);
    EXPECT_EQ(canvas.Pixel(19, 9), kIconColour);
    EXPECT_EQ(canvas.Pixel(50 + 19, 9), kIconColour);
}

TEST_F(ImageButtonWindowTest, HoverEndsOnLeaveDeactivationAndDisablingNotOnADragIn)
{
    CImageButton button;
    Make(button, BS_PUSHBUTTON);
    // A mouse move with the left button already held does not start a hover.
    Hover(button, MK_LBUTTON);
    EXPECT_FALSE(button.IsHovered()) << "pressed elsewhere and dragged in";

    struct {
        UINT message;
        WPARAM wParam;
    } enders[] = {{WM_MOUSELEAVE, 0}, {WM_ACTIVATE, WA_INACTIVE}, {WM_CANCELMODE, 0}, {WM_KILLFOCUS, 0}};
    for (const auto& e : enders) {
        Hover(button);
        ASSERT_TRUE(button.IsHovered());
        // Once the hover has started, a held button does not end it.
        Hover(button, MK_LBUTTON);
        EXPECT_TRUE(button.IsHovered()) << "a held button keeps the hover it has";
        button.SendMessage(e.message, e.wParam);
        EXPECT_FALSE(button.IsHovered()) << std::hex << e.message;
    }
    Hover(button);
    button.EnableWindow(FALSE);
    EXPECT_FALSE(button.IsHovered()) << "disabled";
    // Disabling ends the hover without moving the focus to the button.
    EXPECT_EQ(::GetFocus() == button.m_hWnd, false);
}

TEST_F(ImageButtonWindowTest, SettersReportBadArgumentsAndChangeNothing)
{
    CImageButton button;
    Make(button, BS_PUSHBUTTON);
    button.SetColor(CImageButton::COLOR_BK_OUT, RGB(1, 2, 3));
    // Slots 6 and -1 are out of range. Both return 3 and leave the stored colour unchanged.
    EXPECT_EQ(button.SetColor(6, RGB(9, 9, 9)), 3u);
    EXPECT_EQ(button.SetColor(-1, RGB(9, 9, 9)), 3u);
    EXPECT_EQ(button.GetColor(CImageButton::COLOR_BK_OUT), RGB(1, 2, 3));
    // A shift of 2 is refused with 6, and 1 is accepted.
    EXPECT_EQ(button.SetPressedShift(2), 6u);
    EXPECT_EQ(button.SetPressedShift(1), 0u);
    // A handle that is not an icon returns 1 and also clears slot 0.
    EXPECT_EQ(button.SetIcon(reinterpret_cast<HICON>(static_cast<INT_PTR>(0x1234)), nullptr), 1u);
    EXPECT_EQ(button.GetIcon(0), nullptr) << "a bad icon leaves none";
    // A null icon is accepted with 0.
    EXPECT_EQ(button.SetIcon(nullptr, nullptr), 0u);

    // A system colour change brings back the system's button colours.
    button.SendMessage(WM_SYSCOLORCHANGE);
    for (int slot = 0; slot < CImageButton::COLOR_SLOTS; ++slot)
        EXPECT_EQ(button.GetColor(slot), ::GetSysColor(slot % 2 ? COLOR_BTNTEXT : COLOR_BTNFACE)) << slot;
}

TEST_F(ImageButtonWindowTest, DefaultButtonStylesAndDialogCodes)
{
    CImageButton plain, def;
    Make(plain, BS_PUSHBUTTON);
    // A second button with ID 2, created without WS_VISIBLE, with the default push style.
    ASSERT_TRUE(def.Create("", WS_CHILD | BS_DEFPUSHBUTTON, CRect(70, 10, 120, 40), &m_parent, 2));
    EXPECT_FALSE(plain.IsDefault());
    EXPECT_TRUE(def.IsDefault());
    // Dialog codes follow the default-ness, so dialog keyboard handling treats the buttons as push
    // buttons.
    EXPECT_TRUE(plain.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON);
    EXPECT_TRUE(def.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);

    // BM_SETSTYLE changes only whether the button is the default; the type stays owner-draw.
    plain.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_TRUE(plain.IsDefault());
    EXPECT_EQ(plain.GetStyle() & 0x1F, static_cast<DWORD>(BS_OWNERDRAW)) << "stays owner-drawn";
    plain.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_FALSE(plain.IsDefault());

    // A double click is rewritten to a second press.
    MSG msg = {plain.m_hWnd, WM_LBUTTONDBLCLK, 0, 0, 0, {0, 0}};
    // PreTranslateMessage edits the MSG in place, so the message then reads as a press.
    plain.PreTranslateMessage(&msg);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONDOWN));
}

TEST_F(ImageButtonWindowTest, CheckBoxModeTogglesOnClickAndDrawsPressed)
{
    CImageButton box;
    // Creating it with BS_CHECKBOX puts the button in check box mode.
    Make(box, BS_CHECKBOX);
    ASSERT_TRUE(box.IsCheckBox());
    box.SetIcon(MakeTestIcon(), CImageButton::GreyIcon());
    // The link is set, but in check box mode a click only toggles the check.
    box.SetURL("http://example.com/");
    box.SendMessage(BM_CLICK);
    EXPECT_EQ(box.GetCheck(), 1);
    EXPECT_EQ(m_parent.m_nClicks, 1) << "the parent still sees the click";
    EXPECT_TRUE(g_opened.empty()) << "a check box opens nothing";

    PixelCanvas canvas(100, 30);
    Draw(box, canvas, 0, 0);
    // Checked is drawn like a press, with the active icon and a sunken border, but (17, 7) already
    // shows the icon, so there is no shift.
    EXPECT_EQ(canvas.Pixel(19, 9), kIconColour) << "checked shows the active icon";
    EXPECT_EQ(canvas.Pixel(0, 0), ::GetSysColor(COLOR_BTNSHADOW)) << "and the sunken border";
    EXPECT_EQ(canvas.Pixel(17, 7), kIconColour) << "the image does not shift in check box mode";

    box.SendMessage(BM_CLICK);
    EXPECT_EQ(box.GetCheck(), 0);
    struct {
        WPARAM wParam;
        int check;
    } setChecks[] = {{BST_CHECKED, 1}, {BST_UNCHECKED, 0}, {BST_INDETERMINATE, 1}, {7, 0}};
    for (const auto& s : setChecks) {
        EXPECT_EQ(box.SendMessage(BM_SETCHECK, s.wParam), 0);
        EXPECT_EQ(box.SendMessage(BM_GETCHECK), s.check) << s.wParam;
    }
    CImageButton push;
    // A plain push button ignores SetCheck.
    ASSERT_TRUE(push.Create("", WS_CHILD | BS_PUSHBUTTON, CRect(70, 10, 120, 40), &m_parent, 2));
    push.SetCheck(1);
    EXPECT_EQ(push.GetCheck(), 0) << "SetCheck only in check box mode";
}

TEST_F(ImageButtonWindowTest, AClickOpensTheLinkThroughTheLinkOpener)
{
    CImageButton button;
    Make(button, BS_PUSHBUTTON, "转到");
    button.SendMessage(BM_CLICK);
    EXPECT_TRUE(g_opened.empty()) << "no link";
    button.SetURL("http://www.example.com/地图");
    button.SendMessage(BM_CLICK);
    ASSERT_EQ(g_opened.size(), 1u);
    EXPECT_EQ(g_opened[0], "http://www.example.com/地图");
    EXPECT_EQ(m_parent.m_nClicks, 2);
    // The click also moves the focus to the button.
    EXPECT_EQ(::GetFocus(), button.m_hWnd) << "the button takes the focus";

    // A program path fails the link filter, so nothing reaches RecordOpen.
    button.SetURL("C:\\Windows\\system32\\calc.exe");
    button.SendMessage(BM_CLICK);
    EXPECT_EQ(g_opened.size(), 1u) << "a program is not opened";
}

TEST(ImageButtonTest, TheLinkIsCutAt259BytesWithoutSplittingACharacter)
{
    CImageButton button;
    // 258 single bytes and then a double-byte character: it does not fit whole.
    std::string url = "http://" + std::string(251, 'a') + "地图";
    ASSERT_EQ(url.size(), 262u);
    button.SetURL(url.c_str());
    EXPECT_EQ(std::strlen(button.GetURL()), 258u);
    EXPECT_EQ(std::string(button.GetURL()), url.substr(0, 258));

    // Exactly 259 single bytes fit with the terminating zero, and the four extra letters are
    // dropped.
    std::string exact(259, 'b');
    button.SetURL((exact + "cdef").c_str());
    EXPECT_EQ(std::string(button.GetURL()), exact) << "259 bytes and the terminating zero";
    // Null clears the link to an empty string.
    button.SetURL(nullptr);
    EXPECT_STREQ(button.GetURL(), "");
}

TEST(ButtonLinkTest, OnlyWebMailAndDocumentsAreOpenable)
{
    struct {
        const char* target;
        BOOL openable;
    } cases[] = {
        {"http://www.example.com/", TRUE},
        {"HTTPS://example.com/a?b=c", TRUE},
        {"mailto:someone@example.com", TRUE},
        {"C:\\地图\\计划.qlmr", TRUE},
        {"\\\\server\\share\\notes.txt", TRUE},
        {"docs\\readme.pdf", TRUE},
        {"C:\\Windows\\notepad.exe", FALSE},
        {"C:\\tools\\run.BAT", FALSE},
        {"C:\\tools\\run.cmd.", FALSE},
        {"C:\\tools\\script.vbs  ", FALSE},
        {"C:\\tools\\program", FALSE},
        {"file:///C:/Windows/notepad.exe", FALSE},
        {"javascript:alert(1)", FALSE},
        {"ms-settings:", FALSE},
        {"", FALSE},
        {nullptr, FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOpenableLink(c.target), c.openable) << (c.target ? c.target : "null");
    // OpenButtonLink refuses a program path that IsOpenableLink rejects.
    EXPECT_FALSE(OpenButtonLink("C:\\Windows\\notepad.exe"));
}

} // namespace
