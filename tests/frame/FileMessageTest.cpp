// The messages the frame shows for the statuses of file operations.
#include "document/ImportLimits.h"
#include "frame/CMainFrame.h"

#include <gtest/gtest.h>

#include <string>

TEST(FileMessageTest, DepthStatusesHaveTheirOwnMessages)
{
    const std::string depth = std::to_string(MAX_TOPIC_DEPTH);
    const std::string tooDeep = CMainFrame::FileFailureMessage(FileStatus::TooDeep, "导入", "C:\\a.mm").str();
    EXPECT_EQ(tooDeep, "导入失败：主题的层级超过了导图允许的 " + depth + " 层。\nC:\\a.mm");
    // A repaired import is no failure, and says so.
    const std::string repaired =
        CMainFrame::FileFailureMessage(FileStatus::LevelsRepaired, "导入", "C:\\b.txt").str();
    EXPECT_EQ(repaired.find("失败"), std::string::npos);
    EXPECT_NE(repaired.find("导入完成"), std::string::npos);
    EXPECT_NE(repaired.find(depth), std::string::npos);
    EXPECT_NE(repaired.find("C:\\b.txt"), std::string::npos);
}
