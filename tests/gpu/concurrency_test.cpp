// Two host threads rendering at once, each on a queue borrowed from the
// device cache. Run under ThreadSanitizer in the sanitizer build.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "gpu/device/pipeline.h"
#include "gpu/device_cache.h"
#include "gpu/kernels/blend_kernel.h"
#include "gpu/kernels/pass_kernel.h"
#include "gpu/kernels/unary_kernel.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::Image;

// Borrows a queue, copies a picture through a half-float texture and back
// at another size and back, blurs and blends it in place, and checks the
// results; `rounds` times.
void render_on_borrowed_queues(gpu_device_cache& cache, int seed, int rounds, std::atomic<int>& failures) {
    // Values are multiples of an eighth from 0 to 1.25, which a half float holds exactly: x 63, y
    // 47, channel 3 and seed 1 sum to 208, which leaves 10 and gives 1.25. The seed gives each
    // thread a different picture, so mixed-up results show.
    const Image image = Image::from(
        64, 48, [&](std::size_t x, std::size_t y, int c) { return float((x + y * 3 + c + seed) % 11) * 0.125f; });
    for (int round = 0; round < rounds; ++round) {
        const void* queue = cache.get_default_command_queue();
        if (!queue) {
            ++failures;
            // Nothing was borrowed, so there is nothing to return.
            continue;
        }
        auto source = testing::upload(queue, image);
        auto half = testing::blank(queue, 64, 48, TextureDesc::PixelFormat::rgba16float);
        auto large = testing::blank(queue, 128, 96);
        auto back = testing::blank(queue, 64, 48);
        PassKernel(queue, source, half, false, "").process();
        PassKernel(queue, half, large, false, "").process();
        PassKernel pass(queue, true, "");
        pass.process(large, back);
        if (!testing::images_near(image, testing::download(half), 0.0f)) ++failures;
        // Only the amount of data is compared, because enlarging and reducing may change the
        // values.
        if (testing::download(back).pixels.size() != image.pixels.size()) ++failures;
        GaussianBlur(queue, back, back, 3.0f, ChannelsTransform{}, 0, 0.001f, false, "").process();
        // Blending the source over the blurred picture at full strength must bring the original
        // back, which the next check relies on.
        BlendKernel(queue, back, back, source, nullptr, 1.0f, 0, 1, true, "").process();
        if (!testing::images_near(image, testing::download(back), 1e-6f)) ++failures;
        cache.return_command_queue(queue);
    }
}

TEST(Concurrency, TwoThreadsRenderOnTwoBorrowedQueues) {
    // Set before either thread starts, so neither can read the path while it changes.
    device::set_default_library_path(testing::kernel_library());
    gpu_device_cache cache;
    std::atomic<int> failures{0};
    // Threads copy their arguments, so the cache and the counter are wrapped to be shared. The
    // workers only count failures; the test checks the total after both joins.
    std::thread first(render_on_borrowed_queues, std::ref(cache), 1, 20, std::ref(failures));
    std::thread second(render_on_borrowed_queues, std::ref(cache), 2, 20, std::ref(failures));
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(Concurrency, BorrowingFromManyThreadsNeverLendsOneQueueTwice) {
    gpu_device_cache cache;
    // One counter per queue, at the same index as in the list below, telling how many threads hold
    // it now.
    std::atomic<int> holders[16] = {};
    std::vector<const void*> queues;
    // All sixteen are borrowed before any is returned, so the list holds distinct queues. Four
    // threads with one queue each then stay well within that stock.
    for (int i = 0; i < 16; ++i) queues.push_back(cache.get_default_command_queue());
    for (const void* q : queues) cache.return_command_queue(q);
    std::atomic<int> doubles{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const void* queue = cache.get_default_command_queue();
                if (!queue) continue;
                const auto index = std::find(queues.begin(), queues.end(), queue) - queues.begin();
                // fetch_add gives the count from before: 0 for a sole holder, 1 if another thread
                // still has this queue.
                if (holders[index].fetch_add(1) != 0) ++doubles;
                // Must come before the return. In the other order the next borrower could find the
                // count still at 1 and report a double that never happened.
                holders[index].fetch_sub(1);
                cache.return_command_queue(queue);
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(doubles.load(), 0);
}

}  // namespace
}  // namespace velotone
