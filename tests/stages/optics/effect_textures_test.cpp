/*
 * Checks the helpers that size and fill the textures of effects: the reduced working description,
 * the fallback for an unusable basic size, and the one-pixel mask that stands for the whole frame.
 * The sizing is tested on descriptions alone; only the mask needs a GPU queue.
 */
#include "stages/optics/effect_textures.h"

#include <gtest/gtest.h>

#include <limits>

#include "gpu/texture_holder.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

struct WorkingCase {
    std::size_t width, height;
    float basic_size;
    std::size_t working_width, working_height;
};

class WorkingSize : public ::testing::TestWithParam<WorkingCase> {};

TEST_P(WorkingSize, ScalesToTheBasicSizeWithinOnePixelAndTheLimit) {
    const WorkingCase& c = GetParam();
    const TextureDesc desc = effects::working_desc(
        testing::image_desc(c.width, c.height, TextureDesc::PixelFormat::rgba16float), c.basic_size, 16384);
    EXPECT_EQ(desc.width, c.working_width);
    EXPECT_EQ(desc.height, c.working_height);
    EXPECT_EQ(desc.pixel_format, TextureDesc::PixelFormat::rgba16float);
    EXPECT_EQ(desc.mem_flags, 8u);
}

// The scale is basic size / height, and at most 1: 4096 x 2161 gives 4096 * 1080 / 2161 = 2047.05,
// hence 2047, while 1280 x 720 is not enlarged to 1080.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkingSize,
    ::testing::Values(WorkingCase{3840, 2160, 1080, 1920, 1080}, WorkingCase{4096, 2161, 1080, 2047, 1080},
                      WorkingCase{8192, 4320, 1080, 2048, 1080}, WorkingCase{1280, 720, 1080, 1280, 720},
                      WorkingCase{1920, 1080, 720, 1280, 720}, WorkingCase{3840, 2160, 720, 1280, 720},
                      // A size that truncates to nothing keeps one pixel.
                      WorkingCase{100, 50, 0.1f, 1, 1}));

TEST(WorkingSize, BasicSizeMustBeFiniteAndPositive) {
    // NaN compares false with everything, so a plain test for values <= 0 would let it through;
    // infinity is positive and needs its own check too.
    for (const float bad :
         {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_EQ(effects::checked_basic_size(bad, 1080.0f), 1080.0f) << bad;
    EXPECT_EQ(effects::checked_basic_size(540.0f, 1080.0f), 540.0f);
    // No side beyond the device limit.
    EXPECT_EQ(effects::working_desc(testing::image_desc(40000, 100), 1080.0f, 16384).width, 16384u);
}

TEST(WholeFrameMask, IsOnePixelOfOnes) {
    testing::GpuQueue queue;
    for (const auto format : {TextureDesc::PixelFormat::rgba32float, TextureDesc::PixelFormat::rgba16float}) {
        // Only the format is taken from the 64 x 32 description, not its size. Both formats hold 1
        // exactly, which allows the zero tolerance below.
        const auto mask = effects::make_whole_frame_mask(testing::image_desc(64, 32, format), queue);
        ASSERT_EQ(mask->get_width(), 1u);
        ASSERT_EQ(mask->get_height(), 1u);
        EXPECT_EQ(mask->get_pixel_format(), format);
        EXPECT_TRUE(testing::images_near(testing::Image(1, 1, 1.0f), testing::download(mask), 0.0f));
    }
}

}  // namespace
}  // namespace velotone
