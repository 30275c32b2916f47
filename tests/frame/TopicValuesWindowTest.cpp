// Every value a user gives a topic comes back as it was: after an undo of a
// later edit and a redo, after a save and a reopen, and from the recovery
// file at the start after a crash.
#include "FrameFixture.h"
#include "canvas/EditTestSupport.h"

#include "document/ColorText.h"
#include "document/MapFormatSupport.h"

#include <ostream>
#include <vector>

using namespace frame_test;

namespace {

const COLORREF kRed = RGB(220, 20, 30);

class TopicValuesTest;

// A value a user gives the selected topic (or the map), set as the user does.
struct TopicValue {
    const char* name;
    void (*set)(TopicValuesTest&);
};

// Named in the test's list by its name, not its bytes.
void PrintTo(const TopicValue& value, std::ostream* os)
{
    *os << value.name;
}

class TopicValuesTest : public FrameTest, public ::testing::WithParamInterface<TopicValue> {
public:
    static std::vector<TopicValue> Values();

protected:
    // Each value is set in a program started for it.
    void SetUp() override { CreateDirectoryTree(RecoveryFolder().c_str()); }

    // F2 on the selected topic, the mouse dragged over the editor's columns
    // [first, last), the format page's text colour chosen, Enter.
    void ColourInEditor(int nFirst, int nLast, COLORREF color)
    {
        View().SendMessage(WM_KEYDOWN, VK_F2, 1);
        CBasicEdit* pEdit = View().GetEditor();
        ASSERT_NE(pEdit, nullptr);
        const int cell = pEdit->GetCharWidth();
        const int y = CBasicEdit::TEXT_OFFSET + pEdit->GetLineHeight() / 2;
        pEdit->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                           MAKELPARAM(CBasicEdit::TEXT_OFFSET + nFirst * cell + 1, y));
        pEdit->SendMessage(WM_MOUSEMOVE, MK_LBUTTON,
                           MAKELPARAM(CBasicEdit::TEXT_OFFSET + nLast * cell + 1, y));
        pEdit->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(CBasicEdit::TEXT_OFFSET + nLast * cell + 1, y));
        frame->SendMessage(WM_APPLY_FORMAT, FORMAT_TEXT_COLOR, color);
        pEdit->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
        ASSERT_EQ(View().GetEditor(), nullptr);
    }
    // A click on the map at a free place, after a command that places an
    // object with the next click.
    void ClickMap()
    {
        View().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
        View().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
    }
};

// Each value set in a program of its own, on a map of two typed topics.
std::vector<TopicValue> TopicValuesTest::Values()
{
    return {
        {"font face",
         [](TopicValuesTest& t) {
             t.frame->SendMessage(WM_APPLY_FORMAT, FORMAT_FONT_FACE, (LPARAM) "黑体");
         }},
        {"font size", [](TopicValuesTest& t) { t.Bar(PAGE_FORMAT, 6); }},
        {"branch colour",
         [](TopicValuesTest& t) {
             t.frame->SendMessage(WM_BAR_APPLY_FORMAT, FORMAT_BRANCH_COLOR, RGB(40, 50, 60));
         }},
        {"framed branch", [](TopicValuesTest& t) { t.Bar(PAGE_FORMAT, 8); }},
        {"marker", [](TopicValuesTest& t) { t.Bar(PAGE_MARKERS, 5); }},
        {"boundary", [](TopicValuesTest& t) { t.Bar(PAGE_INSERT, 6); }},
        {"blink", [](TopicValuesTest& t) { t.Bar(PAGE_FORMAT, 10); }},
        {"password", [](TopicValuesTest& t) { t.Bar(PAGE_FORMAT, 12); }},
        {"decoration", [](TopicValuesTest& t) { t.View().AddDecoration(); }},
        {"link mark", [](TopicValuesTest& t) { t.View().AddLinkMarker(); }},
        {"memo", [](TopicValuesTest& t) { t.View().AddNote(); }},
        {"text colour",
         [](TopicValuesTest& t) { t.frame->SendMessage(WM_APPLY_FORMAT, FORMAT_TEXT_COLOR, kRed); }},
        {"text colour of the central topic",
         [](TopicValuesTest& t) {
             t.View().SelectTopic(t.View().GetRightRoot());
             t.frame->SendMessage(WM_BAR_APPLY_FORMAT, FORMAT_TEXT_COLOR, kRed);
         }},
        {"colours typed in the editor", [](TopicValuesTest& t) { t.ColourInEditor(0, 4, kRed); }},
        {"colours typed over a coloured text",
         [](TopicValuesTest& t) {
             t.frame->SendMessage(WM_APPLY_FORMAT, FORMAT_TEXT_COLOR, RGB(0, 0, 200));
             t.ColourInEditor(4, 6, kRed);
         }},
        {"picture",
         [](TopicValuesTest& t) {
             const std::string picture = t.dir.File("图片.bmp");
             const std::vector<BYTE> bytes = BmpFile(6, 4);
             FILE* f = fopen(picture.c_str(), "wb");
             ASSERT_NE(f, nullptr);
             fwrite(bytes.data(), 1, bytes.size(), f);
             fclose(f);
             t.dialogs.paths = {picture};
             t.dialogs.filterIndex = 3; // BMP
             t.View().BeginPlacePicture();
             t.ClickMap();
         }},
        {"floating topic",
         [](TopicValuesTest& t) {
             t.View().BeginPlaceFloatingTopic();
             t.ClickMap();
         }},
    };
}

} // namespace

TEST_P(TopicValuesTest, ComesBackAfterUndoReopenAndRecovery)
{
    StartProgram("");
    AddTopics({"第一个", "红色和蓝色"});
    const std::string before = DescribeMap(View());
    GetParam().set(*this);
    ASSERT_FALSE(HasFatalFailure());
    const std::string expected = DescribeMap(View());
    ASSERT_NE(expected, before) << "the value was set";

    // What the recovery file holds now.
    testing_support::PumpMessages();
    const std::string leftover = RecoveryFolder() + "\\fvalue.qxx";
    ASSERT_TRUE(::CopyFileA(View().GetRecoveryPath(), leftover.c_str(), FALSE));

    View().SelectTopic(View().GetLeftRoot());
    Command(ID_INSERT_CHILD_TOPIC);
    Command(ID_EDIT_UNDO_MAP);
    EXPECT_EQ(DescribeMap(View()), expected) << "undo of a later edit";
    Command(ID_EDIT_UNDO_MAP);
    EXPECT_NE(DescribeMap(View()), expected);
    Command(ID_EDIT_REDO_MAP);
    EXPECT_EQ(DescribeMap(View()), expected) << "redo";

    const std::string path = dir.File("values.qlmr");
    dialogs.paths = {path};
    Command(ID_FILE_SAVE_MAP_AS);
    frame->SendMessage(WM_OPEN_RECENT_FILE, 0, reinterpret_cast<LPARAM>(path.c_str()));
    EXPECT_EQ(DescribeMap(View()), expected) << "save and reopen";

    StopProgram();
    dialogs.answers = {IDYES};
    StartProgram("");
    EXPECT_EQ(dialogs.answers.size(), 0u) << "the leftover was offered";
    EXPECT_EQ(DescribeMap(View()), expected) << "recovery";
    StopProgram();
    ::DeleteFileA(leftover.c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryValue, TopicValuesTest, ::testing::ValuesIn(TopicValuesTest::Values()),
                         NameFromRow());
