// A map file that does not read, on every road that loads one: the user is
// told once, in Chinese, why and which file.
#include "FrameFixture.h"
#include "UserInput.h"

#include <cctype>
#include <functional>
#include <sstream>

using namespace frame_test;

namespace {

class LoadFailureTest : public FrameTest {
protected:
    void SetUp() override { CreateDirectoryTree(RecoveryFolder().c_str()); }
};

// Whether the text says nothing in English: every line is Chinese, or one
// of the paths it names.
bool AllChinese(const std::string& text, const std::vector<std::string>& folders)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        bool path = false;
        for (const std::string& folder : folders)
            path = path || line.rfind(folder, 0) == 0;
        for (size_t i = 0; !path && i < line.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            if (c >= 0x80)
                ++i; // a double-byte character, whose second byte may look like a letter
            else if (isalpha(c))
                return false;
        }
    }
    return true;
}

} // namespace

TEST_F(LoadFailureTest, AFileThatDoesNotReadIsToldOnceInChineseOnEveryRoad)
{
    const char damaged[] = "<map>not a map\0journal";
    const std::string file = dir.File("读不了的图.qlmr");
    ASSERT_TRUE(testing_support::WriteFileBytes(file, damaged, sizeof(damaged)));
    const std::string leftover = RecoveryFolder() + "\\f1.qxx";
    const struct {
        const char* road;
        std::function<void()> load;
        size_t questions; // asked before the failure
        std::string named;
    } roads[] = {
        {"打开",
         [&] {
             StartProgram("");
             dialogs.paths = {file};
             user_input::OpenBarPage(frame->GetCaptionBar(), frame->GetCommandBar(), PAGE_FILE);
             user_input::ClickAt(frame->GetCommandBar(),
                                 user_input::BarItemCentre(PAGE_FILE, 1, frame->GetCommandBar()));
         },
         0, file},
        {"从模板新建",
         [&] {
             StartProgram("");
             dialogs.paths = {file};
             Command(ID_FILE_NEW_FROM_TEMPLATE);
         },
         0, file},
        {"命令行", [&] { StartProgram(("\"" + file + "\"").c_str()); }, 0, file},
        {"恢复",
         [&] {
             ASSERT_TRUE(testing_support::WriteFileBytes(leftover, damaged, sizeof(damaged)));
             dialogs.answers = {IDYES};
             StartProgram("");
         },
         1, leftover},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        dialogs.asked.clear();
        road.load();
        ASSERT_EQ(dialogs.asked.size(), road.questions + 1) << "one message";
        const std::string text = dialogs.asked.back().text;
        EXPECT_NE(text.find("失败："), std::string::npos) << text;
        EXPECT_NE(text.find("。\n" + road.named), std::string::npos) << "the file is named";
        EXPECT_TRUE(AllChinese(text, {dir.path()})) << text;
        StopProgram();
    }
}
