// Stream transforms on several threads at once share the cached tables:
// one upload per queue and table, the same cube input for every thread.
// Run under ThreadSanitizer in the sanitizer build.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "clut/clut_input.h"
#include "clut/stream_tables.h"
#include "clut/stream_transform.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

TEST(StreamLutCacheConcurrencyTest, ThreadsAskingAtOnceShareOneTablePerQueueAndDirection) {
    testing::GpuQueue queue;
    StreamLutCache::instance().clear();
    StreamSpace space;
    space.id = "aces_cct_ap1";
    space.transform_lut = named_table_pair(NamedTablePair::aces_cct);
    const testing::Image picture = testing::Image::pattern(32, 8);

    constexpr int threads = 6;
    std::vector<std::shared_ptr<CLutCubeInput>> tables(threads);
    std::vector<testing::Image> results(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            const int32_t direction = t % 2;
            tables[t] = StreamTransform::get_cached_lut(queue, space, direction);
            const auto destination = testing::blank(queue, picture.width, picture.height);
            StreamTransform(queue, testing::upload(queue, picture), destination, space, direction, 1.0f, true)
                .process();
            results[t] = testing::download(destination);
        });
    for (std::thread& worker : workers) worker.join();

    EXPECT_EQ(StreamLutCache::instance().size(), 2u);
    for (int t = 0; t < threads; ++t) {
        ASSERT_TRUE(tables[t]);
        EXPECT_EQ(tables[t], tables[t % 2]);
        EXPECT_TRUE(testing::images_near(results[t % 2], results[t], 0.0f));
    }
    EXPECT_NE(tables[0], tables[1]);
}

}  // namespace
}  // namespace velotone
