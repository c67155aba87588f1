#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "overlay/false_colors_kernel.h"
#include "overlay/overlay_images.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

class Cache : public overlay::image_cache {
public:
    Cache() : image_cache(2) {}
    const std::vector<overlay::image_entry>& get_image_table() const override { return overlay::scale_images(); }
};

// Renders on several host threads at once, each on a queue of its own,
// decode a picture once and share it; the first stages built together share
// one palette.
TEST(OverlayImagesConcurrency, ThreadsShareOneDecode) {
    Cache cache;
    constexpr int threads = 6;
    std::vector<std::shared_ptr<TextureHolder>> textures(threads);
    std::vector<int32_t> palette_sizes(threads);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&, i] {
            const testing::GpuQueue queue;
            textures[std::size_t(i)] = cache.get_texture(queue, 1);
            palette_sizes[std::size_t(i)] = FalseColorsKernel(queue, nullptr, nullptr).get_palette_size();
        });
    for (std::thread& worker : workers) worker.join();
    ASSERT_TRUE(textures[0]);
    for (int i = 0; i < threads; ++i) {
        EXPECT_EQ(textures[std::size_t(i)], textures[0]);
        EXPECT_EQ(palette_sizes[std::size_t(i)], 16);
    }
    EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace velotone
