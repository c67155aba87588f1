// Renders of every instance look profiles up, and the profile fetcher's end
// clears the caches, on host threads of their own.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "clut/profile_luts.h"
#include "platform/profile_fixture.h"
#include "platform/profile_payload_key.h"
#include "stages/color/profile_cache.h"
#include "support/gpu_fixture.h"
#include "support/temp_dir.h"

namespace velotone {
namespace {

TEST(ProfileCacheConcurrency, LookUpsAndClearsOnManyThreads) {
    velotone::testing::TempDir dir;
    velotone::testing::GpuQueue queue;
    // The first decode initialises the image library before the threads.
    const auto table = velotone::testing::square_table_png(2, 0);
    const std::string path = velotone::testing::ProfilePacketWriter(velotone::testing::ProfileKind::film)
                                 .payload(table)
                                 .payload(table)
                                 .payload(table)
                                 .write(dir.file("stock.mlut"));
    auto& cache = impl::film_profile_cache::instance();
    ASSERT_TRUE(cache.get_or_load(queue, path, "", platform::profile_payload_key(), StreamSpace{}, 2));
    std::atomic<int> missing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                if (t == 0 && i % 5 == 0) cache.clear();
                const auto profile =
                    cache.get_or_load(queue, path, "", platform::profile_payload_key(), StreamSpace{}, 2);
                if (!profile || !profile->get_clut(2)) ++missing;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(missing, 0);
    cache.clear();
}

}  // namespace
}  // namespace velotone
