// The layout's crew: each job runs once on every thread, numbered from the
// caller's 0, and ends before Run returns, so the next job and the caller
// see everything it wrote.
#include "canvas/CLayoutCrew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

TEST(LayoutCrewTest, EachJobRunsOnceOnEveryThreadAndEndsBeforeRunReturns)
{
    for (unsigned threads : {1u, 2u, 5u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        CLayoutCrew crew(threads);
        ASSERT_EQ(crew.GetSize(), threads);
        std::unique_ptr<std::atomic<int>[]> counts(new std::atomic<int>[threads]());
        std::vector<long> sums(threads, 0);
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> callerWasZero{false};
        for (int job = 1; job <= 50; ++job) {
            crew.Run([&](unsigned i) {
                ++counts[i];
                // what the job before wrote on other threads is there
                for (unsigned j = 0; j < threads; ++j)
                    sums[i] += counts[j] >= job - 1 ? 1 : 0;
                if (i == 0)
                    callerWasZero = std::this_thread::get_id() == caller;
            });
            for (unsigned i = 0; i < threads; ++i)
                ASSERT_EQ(counts[i].load(), job) << "thread " << i;
        }
        for (unsigned i = 0; i < threads; ++i)
            EXPECT_EQ(sums[i], 50L * threads) << "thread " << i;
        EXPECT_TRUE(callerWasZero);
    }
}
