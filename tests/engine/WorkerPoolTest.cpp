#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <tuple>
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
            result[i] = {"entry-with-a-long-name-" + std::to_string(i),
                         i % 2 ? EntryKind::Symlink : EntryKind::File,
                         i + 1,
                         -1'700'000'000'123'456'789 - static_cast<std::int64_t>(i),
                         1'700'000'000'000'000'001,
                         0640,
                         1000 + static_cast<std::uint32_t>(i),
                         2000,
                         (1ull << 40) + i};
        }
        return result;
    };
    ListingCache cache(64 * 1024);
    cache.put("a", listing(10), listing(3));
    cache.put("big", listing(5000), {});  // far beyond the budget: read again later
    std::vector<FileEntry> sources;
    std::vector<FileEntry> dests;
    ASSERT_TRUE(cache.take("a", sources, dests));
    EXPECT_EQ(sources.size(), 10u);
    ASSERT_EQ(dests.size(), 3u);
    // Everything the copy pass compares comes back as it went in.
    const auto expected = listing(3);
    for (std::size_t i = 0; i < 3; ++i) {
        const FileEntry& got = dests[i];
        const FileEntry& want = expected[i];
        EXPECT_EQ(std::tie(got.name, got.kind, got.size, got.mtimeNs, got.atimeNs, got.mode,
                           got.uid, got.gid, got.inode),
                  std::tie(want.name, want.kind, want.size, want.mtimeNs, want.atimeNs, want.mode,
                           want.uid, want.gid, want.inode));
    }
    EXPECT_FALSE(cache.take("a", sources, dests));
    EXPECT_FALSE(cache.take("big", sources, dests));
    EXPECT_FALSE(cache.take("missing", sources, dests));
}

}  // namespace
}  // namespace zantrel::engine
