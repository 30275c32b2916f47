// What the note page shows of a map's note: its pictures (photographs too),
// found beside the map's file (at a drive's root too) and never on another
// machine, boxes while the editor's setting says so, a stored choice kept;
// tables wider than the page, scrolled across; and the word a double click
// selects.
#include "canvas/MapMessages.h"
#include "frame/CNotePanel.h"
#include "notes/CNotePictures.h"
#include "tests/frame/FrameFixture.h"
#include "tests/notes/NotePictureFiles.h"

#include <algorithm>
#include <string>

namespace {

using frame_test::FrameTest;
using namespace note_pictures;

const COLORREF kBox = RGB(236, 236, 236);

// The editor's "Display Inline Images" setting, given back when the test ends.
class InlineImagesSetting {
public:
    ~InlineImagesSetting() { Set("yes"); }
    static void Set(const char* value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, CHtmlEditor::kSettingsKey, 0, nullptr, 0,
                                    KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExA(key, "Display Inline Images", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                         static_cast<DWORD>(strlen(value) + 1));
        ::RegCloseKey(key);
    }
};

class NotePageTest : public FrameTest {
protected:
    // The note page showing the note of a map saved into the test's folder
    // and opened again, as a user's map comes back.
    CNoteView* OpenNote(const char* html) { return OpenNote(html, dir.File("map.qlmr")); }
    // The same with the map saved at the path.
    CNoteView* OpenNote(const char* html, const std::string& path)
    {
        frame->ShowNotePage();
        CHtmlEditor* pEditor = Editor();
        if (pEditor == nullptr)
            return nullptr;
        frame->SendMessage(WM_MAP_FRAME_REQUEST, 3, reinterpret_cast<LPARAM>(html));
        Reopen(path);
        CHtmlEditor* pReady = Editor();
        return pReady != nullptr ? &pReady->GetView() : nullptr;
    }
    void Reopen() { Reopen(dir.File("map.qlmr")); }
    void Reopen(const std::string& path)
    {
        dialogs.paths = {path};
        Command(ID_FILE_SAVE_MAP_AS);
        Command(ID_FILE_CLOSE_MAP);
        frame->SendMessage(WM_OPEN_RECENT_FILE, 0, reinterpret_cast<LPARAM>(path.c_str()));
        Editor();
    }
    // The ready editor, its clean-up after the last load run.
    CHtmlEditor* Editor()
    {
        testing_support::PumpMessagesButTimers();
        CHtmlEditor* pEditor = frame->GetNotePanel().GetEditor();
        if (pEditor != nullptr)
            ::SendMessageA(pEditor->m_hWnd, WM_TIMER, CHtmlEditor::TIMER_CLEANUP, 0);
        return pEditor != nullptr && pEditor->IsReady() ? pEditor : nullptr;
    }
    // Where the note's first picture is drawn, in the view's client area.
    static RECT PictureRect(const CNoteView& view, int height)
    {
        const CNoteLayout& layout = view.GetLayout();
        for (const CNoteLayout::Piece& p : layout.GetPieces()) {
            if (p.kind != CNoteLayout::ImagePiece)
                continue;
            const CNoteLayout::Line& line = layout.GetLines()[p.line];
            const int baseline = line.y + line.ascent - view.GetScrollY();
            const int left = p.x - view.GetScrollX();
            return RECT{left, baseline - height, left + p.width, baseline};
        }
        return RECT{};
    }
    // The colours at the middles of the left and right quarters of a rectangle.
    static std::pair<COLORREF, COLORREF> Halves(const testing_support::PixelCanvas& shot, const RECT& rc)
    {
        const int y = (rc.top + rc.bottom) / 2, w = rc.right - rc.left;
        return {shot.Pixel(rc.left + w / 4, y), shot.Pixel(rc.right - w / 4, y)};
    }
    static int CountOf(const testing_support::PixelCanvas& shot, COLORREF colour)
    {
        return shot.width() * shot.height() - shot.CountNot(colour);
    }
    // The whole note page as the screen shows it, scroll bars and all.
    void SavePageShot(const char* name)
    {
        CRect rc;
        frame->GetNotePanel().GetWindowRect(&rc);
        testing_support::PixelCanvas canvas(rc.Width(), rc.Height());
        HDC hdc = ::GetDC(nullptr);
        ::BitBlt(canvas.dc(), 0, 0, rc.Width(), rc.Height(), hdc, rc.left, rc.top, SRCCOPY);
        ::ReleaseDC(nullptr, hdc);
        canvas.SaveBmp(testing_support::OutputPath(name));
    }
};

} // namespace

TEST_F(NotePageTest, ANotesPictureBesideItsMapShowsItsPixels)
{
    ASSERT_TRUE(WriteHalves(dir.File("pic.png"), 48, 32));
    CNoteView* view =
        OpenNote("<HTML><BODY><DIV>图片：</DIV><IMG src=\"pic.png\"><DIV>之后</DIV></BODY></HTML>");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetDocument()->GetElementsByTagName(L"IMG").size(), 0u);
    const RECT rc = PictureRect(*view, 32);
    EXPECT_EQ(rc.right - rc.left, 48) << "the picture's own size";
    auto shot = testing_support::CaptureWindow(view->GetSafeHwnd());
    SavePageShot("note-picture.bmp");
    EXPECT_EQ(Halves(*shot, rc), std::make_pair(kLeft, kRight));
}

// Addresses that name the same file the way another machine's are named
// are never opened: the picture stays its box.
TEST_F(NotePageTest, APictureAddressOfAnotherMachineIsNeverOpened)
{
    ASSERT_TRUE(WriteHalves(dir.File("pic.png"), 48, 32));
    CNoteView* view = OpenNote("<HTML><BODY><IMG src=\"pic.png\" width=48 height=32></BODY></HTML>");
    ASSERT_NE(view, nullptr);
    CNoteNode* img = view->GetDocument()->GetElementsByTagName(L"IMG").at(0).get();
    const std::string path = dir.File("pic.png");
    const std::wstring file(path.begin(), path.end());
    std::wstring forward = file;
    std::replace(forward.begin(), forward.end(), L'\\', L'/');
    const std::wstring remote[] = {
        L"\\\\?\\" + file,
        L"\\\\.\\" + file,
        L"//?/" + forward,
        L"file://127.0.0.1/" + forward,
        L"\\\\127.0.0.1\\" + file.substr(0, 1) + L"$" + file.substr(2),
        L"http://127.0.0.1/pic.png",
        L"data:image/"
        L"png;base64,"
        L"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==",
    };
    const size_t read = CNotePictures::Shared()->GetFilesRead();
    for (const std::wstring& src : remote) {
        img->SetAttribute(L"src", src);
        view->DocumentChanged();
        auto shot = testing_support::CaptureWindow(view->GetSafeHwnd());
        const RECT rc = PictureRect(*view, 32);
        EXPECT_EQ(Halves(*shot, rc), std::make_pair(kBox, kBox)) << std::string(src.begin(), src.end());
    }
    EXPECT_EQ(CNotePictures::Shared()->GetFilesRead(), read);
    // The same picture by its local name shows.
    img->SetAttribute(L"src", L"file:///" + forward);
    view->DocumentChanged();
    auto shot = testing_support::CaptureWindow(view->GetSafeHwnd());
    EXPECT_EQ(Halves(*shot, PictureRect(*view, 32)), std::make_pair(kLeft, kRight));
}

// Photographs beside the map show their pixels too.
TEST_F(NotePageTest, JpegAndTiffPicturesShowTheirPixels)
{
    const struct {
        const char* name;
        bool (*write)(const std::string&, long, long);
    } kinds[] = {{"photo.jpg", &WriteHalvesJpeg}, {"scan.tif", &WriteHalvesTiff}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        if (&kind != kinds) { // each picture in a program of its own
            StopProgram();
            StartProgram("");
        }
        ASSERT_TRUE(kind.write(dir.File(kind.name), 48, 32));
        const std::string html = std::string("<HTML><BODY><DIV>照片</DIV><IMG src=\"") + kind.name +
                                 "\"><DIV>之后</DIV></BODY></HTML>";
        CNoteView* view = OpenNote(html.c_str());
        ASSERT_NE(view, nullptr);
        const RECT rc = PictureRect(*view, 32);
        EXPECT_EQ(rc.right - rc.left, 48) << "the picture's own size";
        auto shot = testing_support::CaptureWindow(view->GetSafeHwnd());
        const auto halves = Halves(*shot, rc);
        EXPECT_TRUE(NearColour(halves.first, kLeft)) << std::hex << halves.first;
        EXPECT_TRUE(NearColour(halves.second, kRight)) << std::hex << halves.second;
        SavePageShot((std::string("note-photo-") + kind.name + ".bmp").c_str());
    }
}

// A map saved at a drive's root finds the pictures beside it by their
// relative addresses.
TEST_F(NotePageTest, APictureBesideAMapAtADrivesRootShows)
{
    const std::string stem = "C:\\quillmere-note-" + std::to_string(::GetCurrentProcessId());
    const std::string map = stem + ".qlmr", picture = stem + ".png";
    ASSERT_TRUE(WriteHalves(picture, 48, 32));
    const std::string html = "<HTML><BODY><IMG src=\"" + picture.substr(3) + "\"></BODY></HTML>";
    CNoteView* view = OpenNote(html.c_str(), map);
    ::DeleteFileA(map.c_str());
    ASSERT_NE(view, nullptr);
    auto shot = testing_support::CaptureWindow(view->GetSafeHwnd());
    const auto halves = Halves(*shot, PictureRect(*view, 32));
    ::DeleteFileA(picture.c_str());
    EXPECT_EQ(halves, std::make_pair(kLeft, kRight));
}

// A choice not to show pictures, stored before the program starts, holds
// when the note page is made, and stays stored.
TEST_F(NotePageTest, AStoredChoiceNotToShowPicturesHolds)
{
    InlineImagesSetting setting;
    StopProgram();
    InlineImagesSetting::Set("no");
    StartProgram("");
    ASSERT_TRUE(WriteHalves(dir.File("pic.png"), 48, 32));
    CNoteView* view = OpenNote("<HTML><BODY><IMG src=\"pic.png\"></BODY></HTML>");
    ASSERT_NE(view, nullptr);
    auto shot = testing_support::CaptureWindow(view->GetSafeHwnd());
    EXPECT_EQ(Halves(*shot, PictureRect(*view, 32)), std::make_pair(kBox, kBox));
    char value[16] = {};
    DWORD bytes = sizeof(value);
    ASSERT_EQ(::RegGetValueA(HKEY_CURRENT_USER, CHtmlEditor::kSettingsKey, "Display Inline Images",
                             RRF_RT_REG_SZ, nullptr, value, &bytes),
              ERROR_SUCCESS);
    EXPECT_STREQ(value, "no");
}

TEST_F(NotePageTest, WithInlineImagesOffEveryPictureIsItsBox)
{
    InlineImagesSetting setting;
    ASSERT_TRUE(WriteHalves(dir.File("pic.png"), 48, 32));
    CNoteView* view = OpenNote("<HTML><BODY><IMG src=\"pic.png\"></BODY></HTML>");
    ASSERT_NE(view, nullptr);
    InlineImagesSetting::Set("no");
    Reopen();
    auto shot = testing_support::CaptureWindow(view->GetSafeHwnd());
    EXPECT_EQ(Halves(*shot, PictureRect(*view, 32)), std::make_pair(kBox, kBox));
    InlineImagesSetting::Set("yes");
    Reopen();
    shot = testing_support::CaptureWindow(view->GetSafeHwnd());
    EXPECT_EQ(Halves(*shot, PictureRect(*view, 32)), std::make_pair(kLeft, kRight));
}

// A table wider than the page gets the horizontal scroll bar; scrolled to
// the right, its right part shows. A note that fits has no such bar.
TEST_F(NotePageTest, ATableWiderThanThePageScrollsAcross)
{
    const COLORREF kGreen = RGB(0, 192, 0);
    CNoteView* view = OpenNote("<HTML><BODY><TABLE width=900 border=1><TR><TD>左边</TD>"
                               "<TD bgcolor=#00c000>右边</TD></TR></TABLE></BODY></HTML>");
    ASSERT_NE(view, nullptr);
    HWND hView = view->GetSafeHwnd();
    EXPECT_NE(::GetWindowLongW(hView, GWL_STYLE) & WS_HSCROLL, 0);
    EXPECT_GE(view->GetLayout().GetWidth(), 900);
    auto shot = testing_support::CaptureWindow(hView);
    EXPECT_EQ(CountOf(*shot, kGreen), 0) << "the right half lies past the page";

    ::SendMessageW(hView, WM_HSCROLL, SB_RIGHT, 0);
    RECT client;
    ::GetClientRect(hView, &client);
    EXPECT_EQ(view->GetScrollX(), view->GetLayout().GetWidth() - client.right);
    EXPECT_EQ(::GetScrollPos(hView, SB_HORZ), view->GetScrollX());
    shot = testing_support::CaptureWindow(hView);
    SavePageShot("note-wide-table.bmp");
    EXPECT_GT(CountOf(*shot, kGreen), client.right * 5) << "the right cell shows";

    // The wheel with Shift held scrolls back across.
    ::SendMessageW(hView, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, WHEEL_DELTA * 100), MAKELPARAM(10, 10));
    EXPECT_EQ(view->GetScrollX(), 0);

    frame->SendMessage(WM_MAP_FRAME_REQUEST, 3,
                       reinterpret_cast<LPARAM>("<HTML><BODY><DIV>短</DIV></BODY></HTML>"));
    Editor();
    EXPECT_EQ(::GetWindowLongW(hView, GWL_STYLE) & WS_HSCROLL, 0);
    EXPECT_EQ(view->GetScrollX(), 0);
}

// A double click selects the word under the pointer: letters and digits, a
// run of Chinese characters, of hiragana or of katakana, as editors do.
TEST_F(NotePageTest, ADoubleClickSelectsTheWordUnderThePointer)
{
    CNoteView* view = OpenNote("<HTML><BODY><DIV>hello world_2 again</DIV><DIV>思维导图很好用</DIV>"
                               "<DIV>中文English混合</DIV><DIV>日本語のテキストです</DIV>"
                               "<DIV>a <B>bold</B>er b</DIV><DIV>价格：100元</DIV></BODY></HTML>");
    ASSERT_NE(view, nullptr);
    const struct {
        const wchar_t* text; // of the text node clicked
        size_t offset;       // the character clicked in it
        const wchar_t* word;
    } cases[] = {
        {L"hello world_2 again", 8, L"world_2"},
        {L"hello world_2 again", 0, L"hello"},
        {L"hello world_2 again", 5, L" "},
        {L"思维导图很好用", 2, L"思维导图很好用"},
        {L"中文English混合", 1, L"中文"},
        {L"中文English混合", 5, L"English"},
        {L"中文English混合", 10, L"混合"},
        {L"日本語のテキストです", 1, L"日本語"},
        {L"日本語のテキストです", 3, L"の"},
        {L"日本語のテキストです", 6, L"テキスト"},
        {L"日本語のテキストです", 9, L"です"},
        {L"bold", 2, L"bolder"},
        {L"价格：100元", 2, L"："},
        {L"价格：100元", 4, L"100"},
    };
    HWND hView = view->GetSafeHwnd();
    const CNoteLayout& layout = view->GetLayout();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // the middle of the character, in client coordinates
        POINT pt{};
        bool found = false;
        for (size_t i = 0; i < layout.GetPieces().size() && !found; ++i) {
            const CNoteLayout::Piece& p = layout.GetPieces()[i];
            if (p.kind != CNoteLayout::TextPiece || p.node->GetText() != c.text || c.offset < p.start ||
                c.offset >= p.end)
                continue;
            const CNoteLayout::Line& line = layout.GetLines()[p.line];
            const int x0 = layout.StopX({i, c.offset}), x1 = layout.StopX({i, c.offset + 1});
            pt = {(x0 + x1) / 2 - view->GetScrollX(), line.y + line.height / 2 - view->GetScrollY()};
            found = true;
        }
        ASSERT_TRUE(found);
        const LPARAM at = MAKELPARAM(pt.x, pt.y);
        ::SendMessageW(hView, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(hView, WM_LBUTTONUP, 0, at);
        ::SendMessageW(hView, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        ::SendMessageW(hView, WM_LBUTTONUP, 0, at);
        NoteStop anchor, caret;
        ASSERT_TRUE(view->GetStops(anchor, caret));
        EXPECT_EQ(layout.TextBetween(anchor, caret), c.word) << "clicked at " << c.offset;
    }
    SavePageShot("note-double-click.bmp");
}
