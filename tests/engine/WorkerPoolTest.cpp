#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "ListingCache.h"
#include "WorkerPool.h"

namespace zantrel::engine {
namespace {

// Folder jobs split their own work with parallelFor while other jobs keep the workers
// busy: every index must run exactly once, and nothing may wait forever.
TEST(WorkerPool, NestedParallelForRunsEveryIndexOnceWhetherWorkersAreIdleOrBusy) {
    for (unsigned threads : {1u, 2u, 4u}) {
        WorkerPool pool(threads);
        constexpr std::size_t kJobs = 200;
        constexpr std::size_t kIndices = 37;
        std::vector<std::atomic<int>> runs(kJobs * kIndices);
        for (std::size_t job = 0; job < kJobs; ++job) {
            pool.post([&pool, &runs, job] {
                pool.parallelFor(kIndices, [&runs, job](std::size_t i) {
                    runs[job * kIndices + i].fetch_add(1);
                });
            });
        }
        pool.waitIdle();
        // From outside the pool, with every worker idle.
        std::vector<std::atomic<int>> outside(kIndices);
        pool.parallelFor(kIndices, [&outside](std::size_t i) { outside[i].fetch_add(1); });
        for (const auto& count : runs) {
            ASSERT_EQ(count.load(), 1) << threads << " threads";
        }
        for (const auto& count : outside) {
            ASSERT_EQ(count.load(), 1) << threads << " threads";
        }
    }
}

TEST(ListingCache, HandsEachListingOutOnceAndKeepsNothingBeyondItsBudget) {
    auto listing = [](std::size_t entries) {
        std::vector<FileEntry> result(entries);
        for (std::size_t i = 0; i < entries; ++i) {
            result[i].name = "entry-with-a-long-name-" + std::to_string(i);
        }
        return result;
    };
    ListingCache cache(64 * 1024);
    cache.put("a", listing(10), listing(3));
    EXPECT_FALSE(cache.full());
    cache.put("big", listing(5000), {});  // far beyond the budget: read again later
    std::vector<FileEntry> sources;
    std::vector<FileEntry> dests;
    ASSERT_TRUE(cache.take("a", sources, dests));
    EXPECT_EQ(sources.size(), 10u);
    ASSERT_EQ(dests.size(), 3u);
    EXPECT_EQ(dests[2].name, "entry-with-a-long-name-2");
    EXPECT_FALSE(cache.take("a", sources, dests));
    EXPECT_FALSE(cache.take("big", sources, dests));
    EXPECT_TRUE(cache.full());
    EXPECT_FALSE(cache.take("missing", sources, dests));
}

}  // namespace
}  // namespace zantrel::engine
