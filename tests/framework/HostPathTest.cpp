// Unix paths handed to the program under Wine, in their Windows form.
#include "framework/AfxHostPath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(HostPathTest, AUnixPathBecomesTheWindowsPathOfItsFile)
{
    testing_support::TempDir dir;
    const std::string path = dir.File("中文 名字.qlmr");
    ASSERT_TRUE(testing_support::WriteFileBytes(path, "x", 1));
    const std::string unixPath = testing_support::UnixPathOf(path);
    // UnixPathOf returns an empty string when there is no Wine to ask, and then the test is
    // skipped.
    if (unixPath.empty())
        GTEST_SKIP() << "no Wine to give a Unix path";
    ASSERT_EQ(unixPath[0], '/');
    // The name holds a space and non-ASCII characters, and it must still map back to the file's
    // full Windows path.
    EXPECT_STREQ(AfxWindowsPathOf(unixPath.c_str()), testing_support::FullPath(path).c_str());
}

TEST(HostPathTest, OtherPathsStayAsTheyAre)
{
    // None of these is treated as a Unix path, including "/" alone and "//server/share". Each one
    // comes back unchanged.
    for (const char* path : {"", "/", "C:\\导图\\a.qlmr", "\\\\server\\share\\a.qlmr",
                             "//server/share/a.qlmr", "a.qlmr", "maps\\a.qlmr", "Z:/home/me/a.qlmr"})
        EXPECT_STREQ(AfxWindowsPathOf(path), path) << path;
}
