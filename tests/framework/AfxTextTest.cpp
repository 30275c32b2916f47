/*
 * Checks AfxCopyText against buffers of given sizes: the copy is always zero-terminated, a
 * double-byte character that would not fit whole is left out, a null source gives an empty string,
 * and the return is the copied length.
 */
#include "framework/AfxText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(AfxTextTest, CopyFitsTheBufferWithoutSplittingACharacter)
{
    struct {
        const char* source;
        size_t size;
        const char* want;
    } cases[] = {
        {"abc", 8, "abc"},   {"abcdef", 4, "abc"}, // three bytes and the zero
        {"ab中", 4, "ab"},                         // the double-byte character would not fit whole
        {"a中文", 4, "a中"}, {"中文", 5, "中文"},  {"", 4, ""}, {nullptr, 4, ""}, {"abc", 1, ""},
    };
    for (const auto& c : cases) {
        char buffer[16];
        // Filled with 'x' so that buffer[c.size] shows any byte written past the given size.
        std::memset(buffer, 'x', sizeof(buffer));
        size_t n = AfxCopyText(buffer, c.size, c.source);
        EXPECT_STREQ(buffer, c.want) << (c.source ? c.source : "null") << " into " << c.size;
        EXPECT_EQ(n, std::strlen(c.want));
        EXPECT_EQ(buffer[c.size], 'x') << "nothing written past the buffer";
    }
}
