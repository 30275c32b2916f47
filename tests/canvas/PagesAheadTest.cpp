// The pages of a block gone through on a thread: every page written once,
// nothing of the block changed, and the next start or the end waiting for
// the last one.
#include "canvas/CPagesAhead.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> Pattern(std::size_t nBytes)
{
    std::vector<unsigned char> block(nBytes);
    for (std::size_t i = 0; i < nBytes; ++i)
        block[i] = static_cast<unsigned char>(i * 7 + i / 4096);
    return block;
}

} // namespace

TEST(PagesAheadTest, LeavesEveryByteAsItWas)
{
    // within a page, its edges, and blocks that end inside their last page
    for (std::size_t nBytes : {std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097},
                               std::size_t{3 * 4096 + 5}, std::size_t{940 * 600 * 4}}) {
        SCOPED_TRACE(std::to_string(nBytes) + " bytes");
        const std::vector<unsigned char> expected = Pattern(nBytes);
        std::vector<unsigned char> block = expected;
        CPagesAhead ahead;
        ahead.Start(block.data(), block.size());
        ahead.Wait();
        EXPECT_EQ(block, expected);
    }
}

TEST(PagesAheadTest, AStartWaitsForTheBlockBeforeAndTheEndForTheLast)
{
    std::vector<unsigned char> first = Pattern(64 * 4096), second = Pattern(5 * 4096 + 1);
    const std::vector<unsigned char> firstExpected = first, secondExpected = second;
    {
        CPagesAhead ahead;
        ahead.Start(first.data(), first.size());
        ahead.Start(second.data(), second.size());
        // (the first block is done with once the second has started)
        EXPECT_EQ(first, firstExpected);
        ahead.Start(nullptr, 0); // an empty block: nothing to go through
        ahead.Wait();
        ahead.Start(second.data(), second.size());
    }
    EXPECT_EQ(second, secondExpected);
}
