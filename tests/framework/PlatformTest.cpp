// The harness runs every test with code page 936, as the program expects.
#include "framework/CString.h"

#include <gtest/gtest.h>

TEST(PlatformTest, AnsiCodePageIsGbk)
{
    EXPECT_EQ(GetACP(), 936u);
}

TEST(PlatformTest, SourceLiteralsAreGbkBytes)
{
    const unsigned char want[] = {0xCE, 0xD2, 0xB5, 0xC4, 0xCB, 0xBC, 0xCE, 0xAC, 0xB5, 0xBC, 0xCD, 0xBC};
    const char* text = "我的思维导图";
    ASSERT_EQ(strlen(text), sizeof(want));
    EXPECT_EQ(memcmp(text, want, sizeof(want)), 0);
    EXPECT_TRUE(AfxIsLeadByte(0xCE));
    EXPECT_FALSE(AfxIsLeadByte('A'));
}
